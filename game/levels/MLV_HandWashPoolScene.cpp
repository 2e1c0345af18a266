#include "MLV_HandWashPoolScene.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "LevelKit.h"
#include "app/GameConstants.h"
#include "app/GameKeys.h"
#include "app/GameSharedService.h"
#include "app/PNServices.h"
#include "app/SceneRoutes.h"
#include "app/ZRUtilities.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Animation.h"
#include "engine/stage/Director.h"
#include "engine/store/UserDefaults.h"

using namespace engine;

namespace {
// The fixed frame the level is laid out in; each layer but the pool is fitted from it.
constexpr float W = 320, H = 480;
const Size kFrame(W, H);

constexpr Color3B kGrey(50, 50, 50);
constexpr ToolPulse kPulse{1.0f, 0.7f};

// Authored on the 640 x 960 art grid.
constexpr Vec2 art(float x, float y) {
    return Vec2(x * sizeScale, y * sizeScale);
}

constexpr const char* kSinkPicture = "ui_bg_3.png";
constexpr int kSinkPartZ = 3;
constexpr Vec2 kWaterAt = art(204, 370);
constexpr Vec2 kTapAt = art(22, 536);
constexpr int kHandleZ = 4;

struct PartSpec {
    const char* picture;
    int tag;
    Vec2 position;  // sink coordinates, anchor (0, 1)
};
constexpr PartSpec kPaperBalls[] = {
    {"xsc_wt_zt_1.png", 3010, {0.038125f * W, 0.35625f * H}},
    {"xsc_wt_zt_1.png", 3011, {0.596875f * W, 0.502083f * H}},
};
constexpr int kPaperTagsChecked[] = {3010, 3011, 3012};
constexpr PartSpec kStains[] = {
    {"xsc_wt_wz_1.png", 3030, art(169, 904)},
    {"xsc_wt_wz_2.png", 3031, art(19, 838)},
    {"xsc_wt_wz_3.png", 3032, art(198, 742)},
};
constexpr int kStainCount = 3, kBallCount = 2;
constexpr int kFoamTagOffset = 20;  // foam of stain tag t is t + 20 (3050-3052)
constexpr int kFoamZ = 12;

struct ToolSpec {
    const char* picture;
    Vec2 anchor;
    float homeX;       // of the 320 frame
    float homeHeight;  // fraction of the window's height
    float dragScale;
};
constexpr ToolSpec kTools[MLV_HandWashPoolScene::kToolCount] = {
    {"xmt_tool_pw_1.png", {0.51f, 0.8261f}, 0.05f * W, 0.13f, 1.0f},
    {"xmt_tool_mb.png", {0.3f, 0.7942f}, 0.25f * W, 0.11f, 0.8f},
    {"xmt_tool_st_1.png", {0.5f, 1}, 0.49f * W, 0.13f, 0.6f},
    {"xsc_tool_bs_1.png", {0.5f, 0.9397f}, 0.72f * W, 0.11f, 0.6f},
    {"xsc_tool_scj_1.png", {0.7059f, 0.837f}, 0.9f * W, 0.13f, 1.0f},
};
constexpr float kHomeScale = 0.6f;
constexpr int kToolZ = 3;
constexpr float kBackHome = 0.3f;

constexpr const char* kGlovePicture = "xmt_tool_st_1.png";
constexpr const char* kGloveHoldingPicture = "xmt_tool_zt.png";
constexpr int kGloveCarryingZ = 11;

constexpr const char* kBinPicture = "xsc_tool_ljt_2.png";
constexpr const char* kBinFrontPicture = "xsc_tool_ljt_1.png";
constexpr int kBinZ = 10;
constexpr Vec2 kBinWaits(-0.5f * W, 0.2f * H);
constexpr Vec2 kBinLeaves(-0.5f * W, 0.5f * H);

constexpr int kSpannerOnSinkZ = 3;
constexpr int kSpannerBackZ = 2;

constexpr const char* kArrowPicture = "ui_jt.png";
constexpr int kStainArrowTag = 3040;  // + slot - 1
constexpr int kStainArrowZ = 30;
constexpr float kStainArrowRotation[] = {180, 100, 0};
constexpr int kTapArrowTag = 3044;
constexpr int kBinArrowTag = 3045, kBinArrowZ = 11;
// Not 3040 and 3041, which the first two stain arrows already have.
constexpr int kPaperArrowTags[] = {3046, 3047};
constexpr float kPaperArrowRotation[] = {0, 100};

constexpr const char* kSpraySound = "penwu.mp3";
constexpr const char* kWaterSound = "shower.mp3";

Animation* animationOf(std::initializer_list<const char*> frames, float delay, unsigned loops) {
    Animation* animation = Animation::create();
    for (const char* f : frames) animation->addSpriteFrameWithFileName(f);
    animation->setDelayPerUnit(delay);
    animation->setLoops(loops);
    return animation;
}

// Moves a node under a new parent; `keepPlace` keeps its place on screen, else its position
// values. Held meanwhile, so the old parent's release does not free it.
void reparent(Node* node, Node* parent, int z, bool keepPlace) {
    if (!node || !parent || !node->getParent()) return;
    RefPtr<Node> hold(node);
    Vec2 world = node->getParent()->convertToWorldSpace(node->getPosition());
    node->removeFromParentAndCleanup(false);
    if (keepPlace) node->setPosition(parent->convertToNodeSpace(world));
    parent->addChild(node, z, node->getTag());
}

Vec2 centreOf(const Node* node) {
    Vec2 at = node->getPosition();
    Size s = node->getContentSize();
    return Vec2(at.x + s.width / 2, at.y - s.height / 2);  // top-left anchored parts
}

AudioEngine& audio() {
    return AudioEngine::instance();
}
// A tool's home height: a fraction of the window height. On a landscape or square window the
// fitted tool layer is scaled down, so the fraction is taken of the window's height in the
// layer's own space; otherwise the homes would sink below the bottom edge.
float homeY(float fraction) {
    Size win = Director::instance().winSize();
    float h = win.height;
    if (win.width >= win.height) h /= ZRUtilities::calculateFitScaleTimes(kFrame);
    return fraction * h;
}

}  // namespace

Scene* MLV_HandWashPoolScene::scene() {
    MLV_HandWashPoolScene* level = create();
    if (!level) {
        ENGINE_WARN("MLV_HandWashPoolScene: the level could not be built");
        return Scene::create();
    }
    return assembleLevelScene("ui_bgd.jpg", level,
                              {{level->poolLayer_.get(), 2},
                               {level->toolLayer_.get(), 3},
                               {level->topLayer_.get(), 5},
                               {level->celebrationLayer_.get(), 10}});
}

bool MLV_HandWashPoolScene::init() {
    if (!ZRSceneBase::init()) return false;
    PNAD::logFlurryEvent("MLV_HandWashPoolScene");

    poolLayer_ = Layer::create();
    toolLayer_ = Layer::create();
    topLayer_ = Layer::create();
    celebrationLayer_ = Layer::create();
    ZRUtilities::scaleLayerToLeftbottom(toolLayer_.get(), kFrame);
    ZRUtilities::scaleLayerToLeftTop(topLayer_.get(), kFrame);
    ZRUtilities::scaleLayerToLeftbottom(celebrationLayer_.get(), kFrame);

    addTopStrip(topLayer_.get());
    initPoolNode();
    initSoil();
    initTool();
    initMenu();
    initWogs();

    showerId_ = audio().playEffect(kWaterSound);
    schedule(&MLV_HandWashPoolScene::scheduleShowerMusic, 4.0f);
    return true;
}

void MLV_HandWashPoolScene::initPoolNode() {
    sink_ = Sprite::create(kSinkPicture);
    // Without its picture the sink still holds its parts, so the level stays playable.
    if (!sink_) {
        sink_ = Sprite::create();
        sink_->setContentSize(kFrame);
    }
    sink_->setAnchorPoint({0, 0});
    sink_->setPosition(0, 0);
    poolLayer_->addChild(sink_);

    // The pool is stretched to the window, not fitted.
    Size win = Director::instance().winSize();
    Size s = sink_->getContentSize();
    poolLayer_->setAnchorPoint({0, 0});
    poolLayer_->setPosition(0, 0);
    poolLayer_->setScale(win.width / s.width, win.height / s.height);

    water_ = MLV_Element::spriteWithFileName("xsc_wt_sl_1.png");
    if (water_) {
        water_->setAnchorPoint({0, 1});
        water_->setPosition(kWaterAt);
        sink_->addChild(water_, kSinkPartZ);
        water_->runAction(RepeatForever::create(
            Animate::create(animationOf({"xsc_wt_sl_2.png", "xsc_wt_sl_3.png"}, 0.3f, 1))));
    }
    tapBody_ = Sprite::create("xsc_wt_slt_3.png");
    if (tapBody_) {
        tapBody_->setAnchorPoint({0, 1});
        tapBody_->setPosition(kTapAt);
        sink_->addChild(tapBody_, kSinkPartZ);
    }
    tapHandle_ = Sprite::create("xsc_wt_slt_2.png");
    if (tapHandle_) {
        tapHandle_->setAnchorPoint({0, 1});
        tapHandle_->setPosition(kTapAt);
        sink_->addChild(tapHandle_, kHandleZ);
    }
}

void MLV_HandWashPoolScene::initSoil() {
    for (const PartSpec& s : kPaperBalls) {
        MLV_Element* ball = MLV_Element::spriteWithFileName(s.picture);
        if (!ball) continue;  // a missing picture only logs
        ball->setAnchorPoint({0, 1});
        ball->setPosition(s.position);
        sink_->addChild(ball, kSinkPartZ, s.tag);
    }
    for (const PartSpec& s : kStains) {
        MLV_Element* stain = MLV_Element::spriteWithFileName(s.picture);
        if (!stain) continue;
        stain->setAnchorPoint({0, 1});
        stain->setPosition(s.position);
        sink_->addChild(stain, kSinkPartZ, s.tag);
    }
}

KVTouchableSprite* MLV_HandWashPoolScene::makeTool(int index) {
    const ToolSpec& t = kTools[index];
    KVTouchableSprite* tool = KVTouchableSprite::spriteWithFileName(t.picture);
    if (!tool) return nullptr;  // logged by the texture cache
    tool->setAnchorPoint(t.anchor);
    tool->setPosition(t.homeX, homeY(t.homeHeight));
    tool->setScale(kHomeScale);
    tool->setDelegate(this);
    toolLayer_->addChild(tool, kToolZ);
    return tool;
}

void MLV_HandWashPoolScene::initTool() {
    for (int i = 0; i < kToolCount; ++i) {
        KVTouchableSprite* tool = makeTool(i);
        tools_[i] = tool;
        toolUsed_[i] = false;
        if (!tool || i == kSpray) continue;
        tool->setTouchEnabled(false);
        tool->setColor(kGrey);
    }
}

void MLV_HandWashPoolScene::initMenu() {
    MenuItem* item = addMiniGameButton(topLayer_.get());
    if (!item || !item->getParent()) return;
    Size b = item->getContentSize();
    float stripHeight = 0, nextHeight = 0;
    if (Texture* strip = TextureCache::instance().addImage("ui_ad.png"))
        stripHeight = strip->contentSize().height;
    if (Texture* next = TextureCache::instance().addImage("ui_next_1.png"))
        nextHeight = next->contentSize().height;
    Vec2 centre(W - b.width / 2, H - stripHeight - nextHeight - b.height / 2);
    item->getParent()->setPosition(centre - item->getPosition());
}

MLV_Element* MLV_HandWashPoolScene::elementByTag(int tag) const {
    return sink_ ? dynamic_cast<MLV_Element*>(sink_->getChildByTag(tag)) : nullptr;
}

MLV_Element* MLV_HandWashPoolScene::getStain(int i) const {
    return i >= 0 && i < kStainCount ? elementByTag(kStains[i].tag) : nullptr;
}

MLV_Element* MLV_HandWashPoolScene::getFoam(int i) const {
    return i >= 0 && i < kStainCount ? elementByTag(kStains[i].tag + kFoamTagOffset) : nullptr;
}

MLV_Element* MLV_HandWashPoolScene::getPaperBall(int i) const {
    if (i < 0 || i >= kBallCount) return nullptr;
    int tag = kPaperBalls[i].tag;
    for (Node* holder :
         {static_cast<Node*>(sink_), static_cast<Node*>(tools_[kGlove]), static_cast<Node*>(bin_)})
        if (holder)
            if (auto* ball = dynamic_cast<MLV_Element*>(holder->getChildByTag(tag))) return ball;
    return nullptr;
}

Vec2 MLV_HandWashPoolScene::toolLayerToSink(Vec2 p) const {
    return sink_->convertToNodeSpace(toolLayer_->convertToWorldSpace(p));
}

int MLV_HandWashPoolScene::indexOf(const KVTouchableSprite* tool) const {
    if (!tool) return -1;
    for (int i = 0; i < kToolCount; ++i)
        if (tools_[i] == tool) return i;
    return -1;
}

// --- the tools' delegate ---

void MLV_HandWashPoolScene::didStartMovingSprite(KVTouchableSprite* sprite) {
    int index = indexOf(sprite);
    if (index < 0) return;
    sprite->stopAllActions();  // ends its pulse
    switch (index) {
        case kSpray:
            for (int n = 1; n <= kStainCount; ++n) {
                MLV_Element* stain = getStain(n - 1);
                if (stain && !stain->getHaveChild()) showPrompt(n);
            }
            penwuEffect(0);
            schedule(&MLV_HandWashPoolScene::penwuEffect, 0.5f);
            sprayId_ = audio().playEffect(kSpraySound);
            schedule(&MLV_HandWashPoolScene::soundPenShuiSchedule, 1.0f);
            break;
        case kTowel:
            for (int n = 1; n <= kStainCount; ++n) {
                MLV_Element* foam = getFoam(n - 1);
                if (foam && foam->getShow()) showPrompt(n);
            }
            break;
        case kGlove:
            if (carrying_) break;
            for (int n = 1; n <= kBallCount; ++n) {
                MLV_Element* ball = elementByTag(kPaperBalls[n - 1].tag);
                if (ball && ball->getShow()) showPaperPrompt(n);
            }
            break;
        case kSpanner:
            sprite->removeAllChildren();  // its sparkle
            break;
        case kInsectSpray:
            sprayId_ = audio().playEffect(kSpraySound);
            schedule(&MLV_HandWashPoolScene::soundPenShuiSchedule, 1.0f);
            penYaoEffect();
            break;
        default:
            break;
    }
    sprite->setScale(kTools[index].dragScale);
}

void MLV_HandWashPoolScene::didMoveSprite(KVTouchableSprite* sprite) {
    switch (indexOf(sprite)) {
        case kSpray:
            moveDetergent(sprite);
            break;
        case kTowel:
            moveWipe(sprite);
            break;
        case kGlove:
            moveGlove(sprite);
            break;
        case kSpanner:
            moveSpanner(sprite);
            break;
        case kInsectSpray:
            moveInsecticide(sprite);
            break;
        default:
            break;
    }
}

void MLV_HandWashPoolScene::didEndMovingSprite(KVTouchableSprite* sprite) {
    int index = indexOf(sprite);
    if (index < 0) return;
    if (index == kSpray) {
        unschedule(&MLV_HandWashPoolScene::penwuEffect);
        if (mist_ && mist_->getParent()) mist_->removeFromParent();
        mist_ = nullptr;
        stopSpraySound();
    } else if (index == kInsectSpray) {
        stopSpraySound();
        if (cloud_) cloud_->removeFromParent();
        cloud_ = nullptr;
    }
    // A paper ball held by the glove goes home with it.
    sprite->setScale(kHomeScale);
    const ToolSpec& t = kTools[index];
    sprite->runAction(MoveTo::create(kBackHome, Vec2(t.homeX, homeY(t.homeHeight))));
}

// --- effects and sounds ---

void MLV_HandWashPoolScene::penwuEffect(float) {
    KVTouchableSprite* spray = tools_[kSpray];
    if (!spray) return;
    ParticleSystem* mist = ParticleSystem::create("penwu.plist");
    if (!mist) return;
    Size s = spray->getContentSize();
    mist->setPosition(0.51f * s.width, 0.8261f * s.height);
    spray->addChild(mist, 1);
    mist->setAutoRemoveOnFinish(true);
    mist->setVisible(true);
    mist_ = mist;  // older mists finish by themselves
}

void MLV_HandWashPoolScene::penYaoEffect() {
    KVTouchableSprite* can = tools_[kInsectSpray];
    if (!can) return;
    if (!cloud_) {
        cloud_ = Sprite::create("xsc_tool_scj_2.png");
        if (!cloud_) return;
        Size s = can->getContentSize();
        cloud_->setPosition(s.width / 2, s.height / 2);
        can->addChild(cloud_, -1);
    }
    cloud_->stopAllActions();
    cloud_->runAction(RepeatForever::create(
        Animate::create(animationOf({"xsc_tool_scj_2.png", "xsc_tool_scj_3.png"}, 0.2f, 1))));
}

void MLV_HandWashPoolScene::soundPenShuiSchedule(float) {
    sprayId_ = audio().playEffect(kSpraySound);
}

void MLV_HandWashPoolScene::scheduleShowerMusic(float) {
    showerId_ = audio().playEffect(kWaterSound);
}

void MLV_HandWashPoolScene::stopSpraySound() {
    unschedule(&MLV_HandWashPoolScene::soundPenShuiSchedule);
    audio().stopEffect(sprayId_);
    sprayId_ = 0;
}

// --- step 1: detergent spray ---

void MLV_HandWashPoolScene::moveDetergent(KVTouchableSprite* spray) {
    Vec2 p = toolLayerToSink(spray->getPosition());
    for (int i = 0; i < kStainCount; ++i) {
        MLV_Element* stain = getStain(i);
        if (!stain || stain->getHaveChild() || !stain->boundingBox().containsPoint(p)) continue;
        changePrompt(i + 1);
        long k = lrand48() % 3 + 1;
        stain->setHaveChild(true);
        char picture[32];
        std::snprintf(picture, sizeof picture, "xmt_wt_yt_%ld.png", k);
        if (MLV_Element* foam = MLV_Element::spriteWithFileName(picture)) {
            foam->setAnchorPoint({0.5f, 0.5f});
            foam->setPosition(centreOf(stain));
            foam->setOpacity(0);
            sink_->addChild(foam, kFoamZ, kStains[i].tag + kFoamTagOffset);
            foam->runAction(FadeIn::create(0.3f));
        }
        afterMovetooTarget(nullptr, kSpray);
    }
}

// --- step 2: towel ---

void MLV_HandWashPoolScene::wipe(MLV_Element* element) {
    element->setShow(false);
    element->runAction(Sequence::create(
        {FadeOut::create(0.5f), CallFunc::create([this] { afterMoveWipeCallBack(); })}));
}

void MLV_HandWashPoolScene::moveWipe(KVTouchableSprite* towel) {
    Vec2 p = toolLayerToSink(towel->getPosition());
    for (int i = 0; i < kStainCount; ++i) {
        for (MLV_Element* spot : {getFoam(i), getStain(i)}) {
            if (!spot || !spot->getShow() || !spot->boundingBox().containsPoint(p)) continue;
            changePrompt(i + 1);
            wipe(spot);
        }
    }
}

void MLV_HandWashPoolScene::afterMoveWipeCallBack() {
    afterMovetooTarget(nullptr, kTowel);
}

// --- step 3: glove and rubbish bin ---

void MLV_HandWashPoolScene::moveGlove(KVTouchableSprite* glove) {
    Vec2 p = toolLayerToSink(glove->getPosition());
    Size g = glove->getContentSize();
    Rect hand(p.x - g.width / 2, p.y - g.height, g.width, g.height);  // its anchor: top centre

    if (!carrying_) {
        for (const PartSpec& s : kPaperBalls) {
            MLV_Element* ball = elementByTag(s.tag);
            if (!ball || !ball->getShow() || !ball->boundingBox().intersectsRect(hand)) continue;
            changePrompt(6);
            ball->setShow(false);
            carrying_ = true;
            if (Texture* holding = TextureCache::instance().addImage(kGloveHoldingPicture))
                glove->setTexture(holding);
            toolLayer_->reorderChild(glove, kGloveCarryingZ);
            reparent(ball, glove, -1, true);
            Size b = ball->getContentSize();
            ball->runAction(MoveTo::create(
                0.3f, Vec2(0.25f * g.width - 0.5f * b.width, 0.85f * g.height + 0.5f * b.height)));
            moveInRubbish();
            return;  // one ball at a time
        }
        return;
    }
    if (!binReady_) return;  // the bin is still on its way
    changePrompt(6);
    for (const PartSpec& s : kPaperBalls) {
        auto* ball = dynamic_cast<MLV_Element*>(glove->getChildByTag(s.tag));
        if (!ball || ball->getShow()) continue;
        if (!bin_ || !bin_->boundingBox().intersectsRect(glove->boundingBox())) continue;
        binReady_ = false;
        changePrompt(5);
        if (Texture* empty = TextureCache::instance().addImage(kGlovePicture))
            glove->setTexture(empty);
        reparent(ball, bin_, 1, true);
        Size n = bin_->getContentSize();
        ball->runAction(Sequence::create(
            {JumpTo::create(0.5f, Vec2(0.5f * n.width, 0.3f * n.height), 0.8f * n.height, 1),
             CallFunc::create([this] {
                 // Removes the ball this runs on; nothing here touches it afterwards.
                 moveOutRubbish();
                 afterMoveGloveCallBack();
             })}));
        return;
    }
}

void MLV_HandWashPoolScene::moveInRubbish() {
    if (!bin_) {
        bin_ = Sprite::create(kBinPicture);
        if (!bin_) return;  // logged; no ball can be dropped
        bin_->setAnchorPoint({0.5f, 1});
        bin_->setScale(0.5f);
        bin_->setPosition(kBinWaits);
        toolLayer_->addChild(bin_, kBinZ);
        if (Sprite* front = Sprite::create(kBinFrontPicture)) {
            Size s = bin_->getContentSize();
            front->setPosition(s.width / 2, s.height / 2);
            bin_->addChild(front, 3);
        }
    }
    // A bin still leaving turns round: one move on it at a time.
    bin_->stopAllActions();
    Size n = bin_->getContentSize();
    // Ready only once it has arrived, so no ball is dropped into a moving bin.
    bin_->runAction(Sequence::create(
        {MoveTo::create(0.5f, Vec2(0.25f * n.width, 0.35f * n.height)), CallFunc::create([this] {
             showRubbishPrompt();
             binReady_ = true;
         })}));
}

void MLV_HandWashPoolScene::moveOutRubbish() {
    if (bin_) {
        bin_->stopAllActions();
        bin_->runAction(MoveTo::create(0.3f, kBinLeaves));
        for (const PartSpec& s : kPaperBalls)
            if (Node* ball = bin_->getChildByTag(s.tag)) ball->removeFromParent();
    }
    binReady_ = false;
    carrying_ = false;
    changePrompt(5);
}

void MLV_HandWashPoolScene::afterMoveGloveCallBack() {
    afterMovetooTarget(nullptr, kGlove);
}

// --- step 4: spanner on the tap ---

void MLV_HandWashPoolScene::moveSpanner(KVTouchableSprite* spanner) {
    if (!water_ || !water_->getShow()) return;
    Vec2 p = toolLayerToSink(spanner->getPosition());
    bool onTap = (tapBody_ && tapBody_->boundingBox().containsPoint(p)) ||
                 (tapHandle_ && tapHandle_->boundingBox().containsPoint(p));
    if (!onTap) return;
    changePrompt(4);
    water_->setShow(false);
    spanner->setTouchEnabled(false);  // ends the drag: no end call, it does not go home yet
    spanner->setRotation(-90);
    reparent(spanner, sink_, kSpannerOnSinkZ, false);  // it keeps its position values

    Vec2 tap = tapBody_ ? tapBody_->getPosition() : kTapAt;
    Size t = tapBody_ ? tapBody_->getContentSize() : Size();
    FiniteTimeAction* turn = Sequence::create(
        {RotateTo::create(0.3f, -120), RotateTo::create(0.3f, -90), RotateTo::create(0.3f, -60)});
    spanner->runAction(Sequence::create(
        {MoveTo::create(0.3f, Vec2(tap.x + 0.331f * t.width, tap.y - 0.41f * t.height)),
         Repeat::create(turn, 3), CallFunc::create([this] { afterMoveSpannerCallBack(); })}));
    if (tapHandle_)
        tapHandle_->runAction(Sequence::create(
            {DelayTime::create(0.3f),
             Animate::create(animationOf(
                 {"xsc_wt_slt_1.png", "xsc_wt_slt_2.png", "xsc_wt_slt_1.png"}, 0.3f, 3))}));
}

void MLV_HandWashPoolScene::afterMoveSpannerCallBack() {
    if (water_) {
        water_->stopAllActions();
        water_->removeFromParent();
        water_ = nullptr;
    }
    unschedule(&MLV_HandWashPoolScene::scheduleShowerMusic);
    audio().stopEffect(showerId_);
    showerId_ = 0;

    KVTouchableSprite* spanner = tools_[kSpanner];
    if (!spanner) return;
    reparent(spanner, toolLayer_.get(), kSpannerBackZ, true);
    const ToolSpec& t = kTools[kSpanner];
    spanner->runAction(
        Sequence::create({MoveTo::create(kBackHome, Vec2(t.homeX, homeY(t.homeHeight))),
                          CallFunc::create([this] { afterSpannerMoveToTarget(); })}));
}

void MLV_HandWashPoolScene::afterSpannerMoveToTarget() {
    if (KVTouchableSprite* spanner = tools_[kSpanner]) {
        spanner->setTouchEnabled(true);
        spanner->setRotation(0);
    }
    afterMovetooTarget(nullptr, kSpanner);
}

// --- step 5: insect spray ---

void MLV_HandWashPoolScene::moveInsecticide(KVTouchableSprite* can) {
    if (!cloud_) return;  // its picture is missing: nothing sprays
    Vec2 at = can->getPosition();
    Size c = cloud_->getContentSize();
    Vec2 q = toolLayerToSink(Vec2(at.x - 0.631f * c.width, at.y));
    Rect spray(q.x, q.y - 0.2826f * c.height, 0.531f * c.width, 0.2826f * 1.6f * c.height);
    for (const RefPtr<MLV_SpriteBugs>& held : bugs_) {
        MLV_SpriteBugs* bug = held.get();
        if (isKilled(bug) || !bug->getShow() || !bug->boundingBox().intersectsRect(spray)) continue;
        bug->setShow(false);
        bug->runAction(
            Sequence::create({DelayTime::create(0.3f), CallFuncN::create([this](Node* n) {
                                  displayXiJunYe(static_cast<MLV_SpriteBugs*>(n));
                              })}));
    }
}

// --- prompts ---

Sprite* MLV_HandWashPoolScene::makeArrow(Node* parent, Vec2 position, float rotation, int z,
                                         int tag) {
    Sprite* arrow = Sprite::create(kArrowPicture);
    if (!arrow || !parent) return nullptr;
    arrow->setAnchorPoint({0, 0});
    arrow->setRotation(rotation);
    arrow->setPosition(position);
    arrow->setOpacity(0);
    parent->addChild(arrow, z, tag);
    arrow->runAction(RepeatForever::create(
        Sequence::create({FadeIn::create(0.3f), FadeOut::create(0.5f), DelayTime::create(0.1f)})));
    return arrow;
}

void MLV_HandWashPoolScene::showPrompt(int slot) {
    if (slot < 1 || slot > kStainCount || prompts_[slot]) return;
    if (MLV_Element* stain = getStain(slot - 1))
        prompts_[slot] = makeArrow(sink_, centreOf(stain), kStainArrowRotation[slot - 1],
                                   kStainArrowZ, kStainArrowTag + slot - 1);
}

void MLV_HandWashPoolScene::showPaperPrompt(int ball) {
    if (ball < 1 || ball > kBallCount || paperPrompts_[ball - 1]) return;
    if (MLV_Element* b = elementByTag(kPaperBalls[ball - 1].tag))
        paperPrompts_[ball - 1] = makeArrow(sink_, centreOf(b), kPaperArrowRotation[ball - 1],
                                            kStainArrowZ, kPaperArrowTags[ball - 1]);
}

void MLV_HandWashPoolScene::showTopTapSpPrompt() {
    if (prompts_[4] || !tapHandle_) return;
    Vec2 at = tapHandle_->getPosition();
    Size s = tapHandle_->getContentSize();
    prompts_[4] =
        makeArrow(sink_, {at.x + s.width / 2, at.y - 0.2f * s.height}, 0, kHandleZ, kTapArrowTag);
}

void MLV_HandWashPoolScene::showRubbishPrompt() {
    if (prompts_[5] || !bin_) return;
    prompts_[5] = makeArrow(toolLayer_.get(), bin_->getPosition(), 0, kBinArrowZ, kBinArrowTag);
}

void MLV_HandWashPoolScene::changePrompt(int slot) {
    if (slot == 6) {
        for (Sprite*& arrow : paperPrompts_) {
            if (arrow) arrow->removeFromParent();
            arrow = nullptr;
        }
        return;
    }
    if (slot < 1 || slot >= kPromptSlots || !prompts_[slot]) return;
    prompts_[slot]->removeFromParent();
    prompts_[slot] = nullptr;
}

// --- steps and the pass ---

bool MLV_HandWashPoolScene::checkToolUsedFinish() const {
    for (bool used : toolUsed_)
        if (!used) return false;
    return true;
}

bool MLV_HandWashPoolScene::isStepComplete(int toolIndex) const {
    switch (toolIndex) {
        case kSpray:
            return !prompts_[1] && !prompts_[2] && !prompts_[3];
        case kTowel:
            for (int i = 0; i < kStainCount; ++i) {
                MLV_Element* stain = getStain(i);
                MLV_Element* foam = getFoam(i);
                if ((stain && stain->getShow()) || (foam && foam->getShow())) return false;
            }
            return true;
        case kGlove:
            for (int tag : kPaperTagsChecked)
                if (sink_->getChildByTag(tag)) return false;
            return true;
        case kSpanner:
            return !water_;
        case kInsectSpray:
            return allBugsKilled();
        default:
            return false;
    }
}

void MLV_HandWashPoolScene::afterMovetooTarget(Node* element, int toolIndex) {
    if (checkToolUsedFinish()) return;
    if (element) element->removeFromParent();
    if (toolUsed_[toolIndex] || !isStepComplete(toolIndex)) return;
    toolUsed_[toolIndex] = true;
    if (toolIndex == kInsectSpray) {
        if (!passed_) isPassTheLevel();
        return;
    }
    setToolStatus(true, toolIndex);
    if (toolIndex == kGlove) showTopTapSpPrompt();
}

void MLV_HandWashPoolScene::setToolStatus(bool finished, int toolIndex) {
    if (!finished || toolIndex < 0 || toolIndex >= kInsectSpray) return;
    if (KVTouchableSprite* next = tools_[toolIndex + 1]) playToolAnimation(next);
}

void MLV_HandWashPoolScene::playToolAnimation(KVTouchableSprite* sprite) {
    handOverTool(sprite, kPulse);
}

void MLV_HandWashPoolScene::isPassTheLevel() {
    if (!checkToolUsedFinish()) return;
    setTouchEnabled(false);
    passed_ = true;
    playBalloonCelebration(celebrationLayer_.get(),
                           [this](int finished) { isPassTheLevelCallback(finished); });
}

void MLV_HandWashPoolScene::isPassTheLevelCallback(int finished) {
    balloons_ = finished;
    if (balloons_ != 4) return;
    UserDefaults& store = UserDefaults::instance();
    store.setBoolForKey(GameKeys::kLevelPassed[1], true);
    store.flush();
    GameSharedService::getGameInstance()->finishedScene = 2;
    Scene* display = routes::displayScene(poolLayer_.get(), nullptr, nullptr);
    if (!display) {
        ENGINE_WARN("MLV_HandWashPoolScene: no display scene to show the sink");
        return;
    }
    Director::instance().replaceScene(display);
}
