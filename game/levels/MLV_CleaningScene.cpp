/*
 * Runs a level in which a girl's hair and face are washed, rinsed, dried and towelled by dragging
 * tools over stacked pictures. A move that brings a tool's anchor point into the right box sets a
 * done flag and starts the fades. For the shampoo, face wash and dryer it also starts a scripted
 * rub, whose end sends the tool home and lights the next one through step_. The shower has no rub:
 * letting go of it with hair and face both rinsed brings in the dryer and towel. The towel's hit
 * starts the balloons, and the first one up stores the pass and changes the scene.
 */
#include "game/levels/MLV_CleaningScene.h"

#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Animation.h"
#include "engine/stage/Director.h"
#include "engine/store/UserDefaults.h"
#include "game/app/GameConstants.h"
#include "game/app/GameKeys.h"
#include "game/app/GameSharedService.h"
#include "game/app/PNServices.h"
#include "game/app/SceneRoutes.h"
#include "game/app/ZRUtilities.h"
#include "game/levels/LevelKit.h"

using namespace engine;

namespace {
using levelframe::H;
using levelframe::W;
const Size kFrame(W, H);

constexpr Color3B kGrey(50, 50, 50);
// Twice up and back, no pause: the tool is due at once.
constexpr ToolPulse kPulse{0.7f, 1.0f, 0, 2};

constexpr Vec2 art(float x, float y) {
    return Vec2(x * sizeScale, y * sizeScale);
}

struct PictureSpec {
    const char* picture;
    int z;
    Vec2 position;  // girl layer, anchor (0, 1)
    bool shown;
};
// Rows are read by picture index and the sprites are stored under the same index, so the order
// must match the constants such as kHead and kHair.
constexpr PictureSpec kPictures[MLV_CleaningScene::kPictureCount] = {
    {"my_tool_yg.png", 1, art(0, 502), true},      {"body_body_4.png", 2, art(42, 456), true},
    {"body_head.png", 3, art(150, 813), true},     {"my_tool_xmn1.png", 4, art(208, 668), false},
    {"body_hair_2.png", 6, art(132, 822), true},   {"my_tool_xfl_2.png", 7, art(156, 776), false},
    {"body_hair_3.png", 8, art(132, 822), false},  {"my_tool_xfl_1.png", 9, art(156, 776), false},
    {"body_hair_4.png", 10, art(132, 822), false},
};
constexpr float kHeadScale = 0.66f;

// Each rectangle is the picture's own box lifted by a fraction of its height.
constexpr float kHairBottom = 0.23f;
constexpr float kHeadBottom = 0.1f;
constexpr float kDriedBottom = 0.1f;

struct ToolSpec {
    const char* picture;
    Vec2 anchor;
    Vec2 home;
    bool parked;  // waits off screen until both hair and face are rinsed
    bool litAtStart;
};
// Rows go by tool index. The dryer is lit from the start though parked, because no hand-over
// lights it: it can be used as soon as it slides in.
constexpr ToolSpec kTools[MLV_CleaningScene::kToolCount] = {
    {"my_tool_xtg.png", {0.33f, 0.94f}, {0.14f * W, 0.21f * H}, false, true},
    {"my_tool_xmn.png", {0.5f, 0}, {0.5f * W, 0.01f * H}, false, false},
    {"my_tool_pt_1.png", {0.146f, 0.903f}, {0.72f * W, 0.12f * H}, false, false},
    {"my_tool_cfj.png", {0.068f, 0.6f}, {0.2f * W, 0.12f * H}, true, true},
    {"my_tool_mj.png", {0.5f, 0.5f}, {0.7f * W, 0.12f * H}, true, false},
};
constexpr float kParkedX = 2 * W;
constexpr float kGoneX = -2 * W;
constexpr int kToolZ = 3;
constexpr float kBackHome = 0.3f;
constexpr float kRubMove = 0.5f;

constexpr const char* kShowerSound = "shower.mp3";
constexpr const char* kDryerSound = "chuifeng.mp3";

}  // namespace

// If the level cannot be built the caller gets an empty scene instead.
Scene* MLV_CleaningScene::scene() {
    MLV_CleaningScene* level = create();
    if (!level) {
        ENGINE_WARN("MLV_CleaningScene: the scene could not be built");
        return Scene::create();
    }
    return assembleLevelScene("ui_bg_5.jpg", level,
                              {{level->girlLayer_.get(), 2},
                               {level->toolLayer_.get(), 3},
                               {level->topLayer_.get(), 5},
                               {level->celebrationLayer_.get(), 10}});
}

bool MLV_CleaningScene::init() {
    if (!ZRSceneBase::init()) return false;
    PNAD::logFlurryEvent("MLV_CleaningScene");

    // The layers are made first because the init calls below add their children to them.
    girlLayer_ = Layer::create();
    toolLayer_ = Layer::create();
    topLayer_ = Layer::create();
    celebrationLayer_ = Layer::create();
    ZRUtilities::scaleLayerToLeftbottom(girlLayer_.get(), kFrame);
    ZRUtilities::scaleLayerToLeftbottom(toolLayer_.get(), kFrame);
    ZRUtilities::scaleLayerToLeftTop(topLayer_.get(), kFrame);
    ZRUtilities::scaleLayerToLeftbottom(celebrationLayer_.get(), kFrame);

    addTopStrip(topLayer_.get());
    initGirl();
    initTool();
    initMenu();
    return true;
}

void MLV_CleaningScene::initGirl() {
    for (int i = 0; i < kPictureCount; ++i) {
        const PictureSpec& p = kPictures[i];
        Sprite* picture = Sprite::create(p.picture);
        // The slot stays null, which is why the later steps test a picture before they use it.
        if (!picture) continue;  // a missing picture only logs
        picture->setAnchorPoint({0, 1});
        picture->setPosition(p.position);
        if (i == kHead) picture->setScale(kHeadScale);
        // Hidden by opacity, not by visibility, so that a FadeIn can bring the picture up later.
        if (!p.shown) picture->setOpacity(0);
        girlLayer_->addChild(picture, p.z);
        pictures_[i] = picture;
    }
}

void MLV_CleaningScene::initTool() {
    if (Sprite* tray = Sprite::create("ui_zz_1.png")) {
        tray->setAnchorPoint({0, 0});
        tray->setPosition(0, 0);
        toolLayer_->addChild(tray, 0);
    }
    for (int i = 0; i < kToolCount; ++i) {
        const ToolSpec& t = kTools[i];
        KVTouchableSprite* tool = KVTouchableSprite::spriteWithFileName(t.picture);
        if (!tool) continue;
        tool->setAnchorPoint(t.anchor);
        // A parked tool already has its home height, so it comes in along a level line.
        tool->setPosition(t.parked ? Vec2(kParkedX, t.home.y) : t.home);
        tool->setDelegate(this);
        if (!t.litAtStart) {
            tool->setTouchEnabled(false);
            tool->setColor(kGrey);
        }
        if (i == kShower) {
            Size s = tool->getContentSize();
            // For a picture 200 wide this is the strip from x = 20 to 76, over the full height.
            tool->setRect(Rect(0.1f * s.width, 0, 0.28f * s.width, s.height));  // the head end
        }
        toolLayer_->addChild(tool, kToolZ);
        tools_[i] = tool;
    }
}

void MLV_CleaningScene::initMenu() {
    MenuItem* item = addMiniGameButton(topLayer_.get());
    if (!item || !item->getParent()) return;
    Size b = item->getContentSize();
    float stripHeight = 0;
    if (Texture* strip = TextureCache::instance().addImage("ui_ad.png"))
        stripHeight = strip->contentSize().height;
    Vec2 centre(b.width / 2, H - stripHeight - b.height / 2 - 5);
    // The item's parent is moved, not the item, so the item's own offset is taken off: with the
    // item at (10, 20) and a centre of (60, 900) the parent goes to (50, 880).
    item->getParent()->setPosition(centre - item->getPosition());
}

void MLV_CleaningScene::onEnter() {
    ZRSceneBase::onEnter();
    // Picks up the dryer loop that showMiniGames paused. The flag keeps an ordinary first entry
    // from resuming anything.
    if (dryerPausedForHub_) {
        dryerPausedForHub_ = false;
        if (dryerId_) AudioEngine::instance().resumeEffect(dryerId_);
    }
}

void MLV_CleaningScene::showMiniGames() {
    ZRSceneBase::showMiniGames();
    if (dryerId_) {
        AudioEngine::instance().pauseEffect(dryerId_);
        dryerPausedForHub_ = true;
    }
}

// --- geometry ---

Vec2 MLV_CleaningScene::pointIn(const KVTouchableSprite* tool, int picture) const {
    // Tools and girl sit in layers that are fitted separately, so the point goes through world
    // space. The picture and the tool's parent must exist; inRect checks both.
    Vec2 world = tool->getParent()->convertToWorldSpace(tool->getPosition());
    return pictures_[picture]->convertToNodeSpace(world);
}

bool MLV_CleaningScene::inRect(const KVTouchableSprite* tool, int picture, float bottom) const {
    if (!pictures_[picture] || !tool->getParent()) return false;
    Size s = pictures_[picture]->getContentSize();
    // The box keeps its full height but starts higher: with a bottom of 0.23 a picture 200 high
    // accepts y from 46 to 246, so its lowest part does not count and a band above it does.
    return Rect(0, bottom * s.height, s.width, s.height).containsPoint(pointIn(tool, picture));
}

// Slides a tool in 0.3 seconds and then runs the optional action. If the tool is missing, that
// action does not run either.
void MLV_CleaningScene::moveTo(int tool, Vec2 to, FiniteTimeAction* then) {
    KVTouchableSprite* t = tools_[tool];
    if (!t) return;
    FiniteTimeAction* move = MoveTo::create(kBackHome, to);
    t->runAction(then ? static_cast<Action*>(Sequence::create({move, then})) : move);
}

// --- hand-overs ---

void MLV_CleaningScene::handOver(int next, Vec2 sparkleAt, int alsoTouchable) {
    // The tool just used gets its touch back here, since rub switched it off. It can be played
    // with again while the next one is due.
    if (KVTouchableSprite* other = tools_[alsoTouchable]) other->setTouchEnabled(true);
    handOverTool(tools_[next], kPulse, sparkleAt);
}

void MLV_CleaningScene::showMianShuangAction() {
    step_ = 2;
    handOver(kFaceWash, {0.5f, 0.4f}, kShampoo);
}

void MLV_CleaningScene::showshowerAction() {
    step_ = 3;
    handOver(kShower, {0.2f, 0.9f}, kFaceWash);
}

void MLV_CleaningScene::showTouJinAction() {
    step_ = 4;
    if (tools_[kDryer]) tools_[kDryer]->removeAllChildren();  // its wind
    handOver(kTowel, {0.5f, 0.5f}, kDryer);
}

// Called at the end of a rub, while step_ still names the tool that was rubbed; it goes up only
// once that tool is home. Case 3 is the dryer's, as the shower has no rub.
void MLV_CleaningScene::setToolPosition() {
    switch (step_) {
        case 1:
            moveTo(kShampoo, kTools[kShampoo].home,
                   CallFunc::create([this] { showMianShuangAction(); }));
            break;
        case 2:
            moveTo(kFaceWash, kTools[kFaceWash].home,
                   CallFunc::create([this] { showshowerAction(); }));
            break;
        case 3:
            moveTo(kDryer, kTools[kDryer].home, CallFunc::create([this] { showTouJinAction(); }));
            stopDryerSound();
            break;
        default:
            break;
    }
}

// --- automatic rubs ---

void MLV_CleaningScene::rub(KVTouchableSprite* tool, int target,
                            std::initializer_list<Vec2> points) {
    tool->setTouchEnabled(false);  // out of the child's hand, with no end-of-drag call
    // Ends a slide home that may still be running, which would pull against the rub.
    tool->stopAllActions();
    Sprite* picture = pictures_[target];
    std::vector<FiniteTimeAction*> steps;
    bool first = true;
    for (Vec2 ab : points) {
        // Without the target picture the tool stays where it is, but the steps still run through
        // to setToolPosition.
        Vec2 at = tool->getPosition();
        if (picture) {
            Vec2 p = picture->getPosition();
            Size s = picture->getContentSize();
            // Fractions count right and down from the upper left corner: on a 200 x 300 picture at
            // (100, 800) the pair (0.2, 0.3) gives (140, 710).
            Vec2 local(p.x + ab.x * s.width, p.y - ab.y * s.height);
            at = toolLayer_->convertToNodeSpace(girlLayer_->convertToWorldSpace(local));
        }
        // The tool jumps to the first point and glides to the others at 0.5 seconds each, so four
        // points take 1.5 seconds, as long as the foam's fade in.
        steps.push_back(first ? static_cast<FiniteTimeAction*>(Place::create(at))
                              : MoveTo::create(kRubMove, at));
        first = false;
    }
    steps.push_back(CallFunc::create([this] { setToolPosition(); }));
    tool->runAction(Sequence::create(steps));
}

// --- the tools' delegate ---

void MLV_CleaningScene::didStartMovingSprite(KVTouchableSprite* sprite) {
    if (sprite == tools_[kShower]) {
        showerId_ = AudioEngine::instance().playEffect(kShowerSound);
        schedule(&MLV_CleaningScene::soundLinYuSchedule, 5.0f);
        // Run as an action, not directly, so that waterEffect can see whether the touch was a tap
        // that is already over.
        sprite->runAction(CallFunc::create([this] { waterEffect(); }));
    } else if (sprite == tools_[kDryer]) {
        // A drag cut short (the hub opened over it) left its loop running: stop it first.
        stopDryerSound();
        dryerId_ = AudioEngine::instance().playEffect(kDryerSound, true);
    }
}

void MLV_CleaningScene::waterEffect() {
    KVTouchableSprite* shower = tools_[kShower];
    // A tap that has already ended leaves no water on the head at rest.
    if (!shower || !shower->getIsMoving()) return;
    Size s = shower->getContentSize();
    if (ParticleSystem* water = ParticleSystem::create("water.plist")) {
        water->setPosition(0.11f * s.width, 0.91f * s.height);
        water->setAutoRemoveOnFinish(true);
        water->setVisible(true);
        shower->addChild(water);
    }
    // The head drawn again over its water.
    if (Sprite* head = Sprite::create(kTools[kShower].picture)) {
        head->setPosition(s.width / 2, s.height / 2);
        shower->addChild(head);
    }
}

void MLV_CleaningScene::soundLinYuSchedule(float) {
    showerId_ = AudioEngine::instance().playEffect(kShowerSound);
}

void MLV_CleaningScene::addChuiFengAnimation(KVTouchableSprite* dryer) {
    // didMoveSprite calls this on each move of the dryer, so the old wind goes first or the
    // sprites would pile up.
    dryer->removeAllChildren();
    Sprite* wind = Sprite::create("feng1.png");
    if (!wind) return;
    Size s = dryer->getContentSize();
    // The wind hangs by the middle of its right edge, so it stretches leftwards from the dryer.
    wind->setAnchorPoint({1, 0.5f});
    wind->setRotation(-30);
    wind->setPosition(0.2f * s.width, 0.7f * s.height);
    dryer->addChild(wind, -1);
    Animation* blow = Animation::create();
    blow->addSpriteFrameWithFileName("feng1.png");
    blow->addSpriteFrameWithFileName("feng2.png");
    blow->setDelayPerUnit(0.1f);
    wind->runAction(RepeatForever::create(Animate::create(blow)));
}

// The done flags are tested before the boxes and set on the first hit, so the moves that follow
// cannot start the same fades or rub again.
void MLV_CleaningScene::didMoveSprite(KVTouchableSprite* sprite) {
    if (sprite == tools_[kShampoo]) {
        if (shampooDone_ || !inRect(sprite, kHair, kHairBottom)) return;
        shampooDone_ = true;
        rub(sprite, kHair, {{0.2f, 0.3f}, {0.8f, 0.3f}, {0.2f, 0.4f}, {0.8f, 0.4f}});
        if (Sprite* foam = pictures_[kHairFoam]) foam->runAction(FadeIn::create(1.5f));
    } else if (sprite == tools_[kFaceWash]) {
        if (faceWashDone_ || !inRect(sprite, kHead, kHeadBottom)) return;
        faceWashDone_ = true;
        rub(sprite, kHead, {{0.2f, 0.3f}, {0.2f, 0.45f}, {0.6f, 0.45f}, {0.2f, 0.45f}});
        if (Sprite* foam = pictures_[kFaceFoam]) foam->runAction(FadeIn::create(1.5f));
    } else if (sprite == tools_[kShower]) {
        // Hair and face are tested separately and in any order, and one move may rinse both.
        // Nothing is handed over here; didEndMovingSprite acts on the two flags when the shower is
        // let go.
        if (!hairRinsed_ && inRect(sprite, kHair, kHairBottom)) {
            hairRinsed_ = true;
            if (Sprite* foam = pictures_[kHairFoam]) foam->runAction(FadeOut::create(0.2f));
            if (Sprite* hair = pictures_[kHair]) hair->runAction(FadeOut::create(2));
            if (Sprite* wet = pictures_[kWetHair]) wet->runAction(FadeIn::create(2));
        }
        if (!faceRinsed_ && inRect(sprite, kHead, kHeadBottom)) {
            faceRinsed_ = true;
            if (Sprite* foam = pictures_[kFaceFoam]) foam->runAction(FadeOut::create(0.2f));
        }
    } else if (sprite == tools_[kDryer]) {
        // Comes before the hit test, so the wind blows wherever the dryer is dragged.
        addChuiFengAnimation(sprite);
        if (hairDried_ || !inRect(sprite, kDriedHair, kDriedBottom)) return;
        hairDried_ = true;
        rub(sprite, kHead, {{0.2f, 0.3f}, {0.2f, 0.45f}, {0.6f, 0.45f}});
        // These fades last 3 seconds, but the rub takes 1 and the way home 0.3, so the towel can
        // be lit while the hair is still changing.
        if (Sprite* dried = pictures_[kDriedHair]) dried->runAction(FadeIn::create(3));
        if (Sprite* wet = pictures_[kWetHair]) wet->runAction(FadeOut::create(3));
        if (Sprite* overlay = pictures_[kWetOverlay]) overlay->runAction(FadeOut::create(3));
    } else if (sprite == tools_[kTowel]) {
        if (towelDone_ || !inRect(sprite, kDriedHair, kDriedBottom)) return;
        towelDone_ = true;
        // The same sprite takes the new picture, so a fade in still running on it carries on.
        if (Sprite* dried = pictures_[kDriedHair])
            if (Texture* done = TextureCache::instance().addImage("body_hair_5.png"))
                dried->setTexture(done);
        sprite->setVisible(false);
        playBalloonCelebration(
            celebrationLayer_.get(), [this](int) { isPassTheLevelCallback(); }, false);
    }
}

void MLV_CleaningScene::didEndMovingSprite(KVTouchableSprite* sprite) {
    if (sprite == tools_[kShampoo]) {
        // A drag that missed ends here and goes home, as does one made again in a later step. With
        // the shampoo done and step_ still 1, setToolPosition brings it back instead, and a second
        // move would clash with that.
        if (!shampooDone_ || step_ != 1) moveTo(kShampoo, kTools[kShampoo].home);
    } else if (sprite == tools_[kFaceWash]) {
        if (!faceWashDone_ || step_ != 2) moveTo(kFaceWash, kTools[kFaceWash].home);
    } else if (sprite == tools_[kShower]) {
        // The repeat is cancelled before the sound is stopped, so no further shower sound follows
        // the drag.
        unschedule(&MLV_CleaningScene::soundLinYuSchedule);
        AudioEngine::instance().stopEffect(showerId_);
        showerId_ = 0;
        sprite->removeAllChildren();  // water, the second head, any sparkle
        // The flags outlast the drag, so hair and face may be rinsed in separate goes, with the
        // shower returning home in between.
        bool rinsed = hairRinsed_ && faceRinsed_;
        if (!rinsed) moveTo(kShower, kTools[kShower].home);
        // The wet overlay waits for the first release after the hair is rinsed, and its flag keeps
        // later releases from fading it in again.
        if (hairRinsed_ && !overlayShown_) {
            overlayShown_ = true;
            if (Sprite* overlay = pictures_[kWetOverlay]) overlay->runAction(FadeIn::create(0.2f));
        }
        if (rinsed) {
            // The wash tools leave the screen and the dryer and towel come in.
            moveTo(kShampoo, {kGoneX, kTools[kShampoo].home.y});
            moveTo(kFaceWash, {kGoneX, kTools[kFaceWash].home.y});
            moveTo(kShower, {kGoneX, kTools[kFaceWash].home.y});
            moveTo(kDryer, kTools[kDryer].home);
            moveTo(kTowel, kTools[kTowel].home);
        }
    } else if (sprite == tools_[kDryer]) {
        stopDryerSound();
        sprite->removeAllChildren();  // the wind
        moveTo(kDryer, kTools[kDryer].home);
    }
}

// An id of 0 means no loop is held. The pause flag is cleared too, or onEnter could act on a loop
// that has already been stopped.
void MLV_CleaningScene::stopDryerSound() {
    if (dryerId_) AudioEngine::instance().stopEffect(dryerId_);
    dryerId_ = 0;
    dryerPausedForHub_ = false;
}

void MLV_CleaningScene::isPassTheLevelCallback() {
    // The first balloon up ends the scene; the scene is gone before the others finish.
    if (finished_) return;
    finished_ = true;
    // The dryer stays touchable during the towel's step, so its loop may still be playing when the
    // level ends.
    stopDryerSound();
    UserDefaults& store = UserDefaults::instance();
    store.setBoolForKey(GameKeys::kLevelPassed[2], true);
    // The pass is written out before the scene is replaced.
    store.flush();
    GameSharedService::getGameInstance()->finishedScene = 4;
    AudioEngine::instance().playEffect("main_button.wav");
    Director::instance().replaceScene(routes::displayScene(girlLayer_.get(), nullptr, nullptr));
}
