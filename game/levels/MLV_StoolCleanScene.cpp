#include "MLV_StoolCleanScene.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "LevelKit.h"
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
// The fixed frame the level is laid out in; each layer is fitted to the screen from it.
constexpr float W = 320, H = 480;
const Size kFrame(W, H);

constexpr Color3B kGrey(50, 50, 50);
constexpr Color3B kWhite(255, 255, 255);
constexpr ToolPulse kPulse{1.0f, 0.7f};

struct StainSpec {
    const char* picture;
    int tag;
    Vec2 position;  // toilet coordinates, anchor (0, 1)
    Vec2 foamAt;    // foam at (x + fx w, y - fy h) of the stain
    float arrowRotation;
};
// The five stains, their foam places and the rotations of the arrows that point at them.
constexpr StainSpec kStains[] = {
    {"xmt_wt_wz_1.png", 2011, {105.5f, 451.0f}, {0.2f, 0.7f}, 120},
    {"xmt_wt_wz_2.png", 2012, {185.0f, 505.0f}, {0.5f, 0.5f}, -100},
    {"xmt_wt_wz_3.png", 2013, {143.5f, 300.0f}, {0.5f, 0.5f}, -60},
    {"xmt_wt_wz_4.png", 2014, {160.0f, 248.5f}, {0.5f, 0.7f}, 0},
    {"xmt_wt_wz_5.png", 2015, {270.5f, 314.5f}, {0.5f, 0.5f}, 180},
};
constexpr int kStainCount = 5;
constexpr int kStainZ = 5;
constexpr int kFoamTagOffset = 20;  // foam of stain tag t is t + 20 (2031-2035)
constexpr int kFoamZ = 12;
constexpr int kStainArrowTag = 2021;  // + slot - 1
constexpr int kArrowZ = 30;

constexpr Vec2 kLimescaleAt(165, 318);
constexpr float kWaterLeft = 162, kWaterTop = 281;
constexpr Vec2 kDecorationAt(92, 290);
constexpr Vec2 kOpenSeatAt(76, 557.5f);
constexpr Vec2 kClosedSeatAt(134.5f, 337.5f);
constexpr Vec2 kHandleAt(40, 446);

struct ToolSpec {
    const char* picture;
    Vec2 anchor;
    Vec2 home;
    float homeScale;
    float dragScale;
    bool litAtStart;
    bool parked;  // waits off screen until the seat is opened
};
constexpr ToolSpec kTools[MLV_StoolCleanScene::kToolCount] = {
    {"xmt_tool_pw_1.png", {0.51f, 0.8261f}, {32, 72}, 0.6f, 1.0f, true, false},
    {"xmt_tool_mts_01.png", {0.3f, 0.7942f}, {112, 57.6f}, 0.4f, 0.6f, false, false},
    {"xmt_tool_pt.png", {0.03586f, 0.95926f}, {176, 62.4f}, 0.6f, 1.0f, false, false},
    {"xmt_tool_wsz_1.png", {0.5f, 0.7942f}, {265.6f, 62.4f}, 0.6f, 0.6f, false, false},
    {"xmt_tool_mtb_1.png", {0.5f, 0.1636f}, {64, 9.6f}, 0.6f, 0.8f, true, true},
    {"xmt_tool_jcj_1.png", {0.7951f, 0.978f}, {160, 86.4f}, 0.6f, 0.6f, false, true},
    {"xmt_tool_mts.png", {0.5f, 0.1528f}, {249.6f, 9.6f}, 0.6f, 0.6f, false, true},
};
constexpr int kToolZ = 3;
constexpr Vec2 kParked(1.5f * W, 0.13f * H);
constexpr Vec2 kScrubBrushReturn(0.35f * W, 0.13f * H);
constexpr Vec2 kPlungerRest(0.12f * W, 0.02f * H);
constexpr float kGoneX = -1.5f * W;  // where the first tool set goes when the seat opens
constexpr float kShowerMinX = 0.1f * W;

// The cleaner's three squeeze points: arrow slots 7-9 (tags 2027-2029), placed on the toilet
// picture at (xt + fx wt, yt - fy ht).
struct CleanerPointSpec {
    Vec2 at;
    float rotation;
    const char* patch;
    int patchTag;
    float dropX;  // the drops leave the cleaner at (dropX wc, 0.978 hc)
};
constexpr CleanerPointSpec kCleanerPoints[] = {
    {{0.45f, 0.31f}, 100, "xmt_tool_jcj_2.png", 2051, 0.7751f},
    {{0.6f, 0.3f}, 130, "xmt_tool_jcj_4.png", 2052, 0.7551f},
    {{0.73f, 0.35f}, 180, "xmt_tool_jcj_3.png", 2053, 0.7751f},
};
constexpr int kFirstCleanerSlot = 7;
constexpr int kCleanerDropTag = 2040;  // + 3 per squeeze point + drop index
constexpr int kFlushSlot = 10;
constexpr int kFlushArrowTag = 2030;  // not 2029, which slot 9 already has
constexpr int kTouchArrowTag = 2020;
constexpr int kPlungerArrowTag = 2026;

// Drop tags climb by 10 per batch; they wrap before reaching the stain and arrow tags.
constexpr int kDropTagStep = 10;
constexpr int kDropTagLimit = 2000;
// Bubble placement gives up redrawing after this many tries and keeps the last point.
constexpr int kBubbleTries = 100;

constexpr const char* kSpraySound = "penwu.mp3";
constexpr const char* kBrushSound = "shuaya.mp3";
constexpr const char* kShowerSound = "shower.mp3";
constexpr const char* kFlushSound = "flush.wav";

Animation* animationOf(std::initializer_list<const char*> frames, float delay, unsigned loops) {
    Animation* animation = Animation::create();
    for (const char* f : frames) animation->addSpriteFrameWithFileName(f);
    animation->setDelayPerUnit(delay);
    animation->setLoops(loops);
    return animation;
}

// Moves a node under a new parent keeping its actions and its place on screen.
void reparentKeepingPlace(Node* node, Node* parent, int z, int tag = Node::kInvalidTag) {
    if (!node || !parent || !node->getParent()) return;
    RefPtr<Node> hold(node);
    Vec2 world = node->getParent()->convertToWorldSpace(node->getPosition());
    node->removeFromParentAndCleanup(false);
    node->setPosition(parent->convertToNodeSpace(world));
    parent->addChild(node, z, tag == Node::kInvalidTag ? node->getTag() : tag);
}

MLV_Element* element(Node* node) {
    return dynamic_cast<MLV_Element*>(node);
}

AudioEngine& audio() {
    return AudioEngine::instance();
}
}  // namespace

Scene* MLV_StoolCleanScene::scene() {
    MLV_StoolCleanScene* level = create();
    if (!level) {
        ENGINE_WARN("MLV_StoolCleanScene: the level could not be built");
        return Scene::create();
    }
    return assembleLevelScene("ui_bg_2.jpg", level,
                              {{level->toiletLayer_.get(), 2},
                               {level->toolLayer_.get(), 3},
                               {level->topLayer_.get(), 5},
                               {level->celebrationLayer_.get(), 10}});
}

bool MLV_StoolCleanScene::init() {
    if (!ZRSceneBase::init()) return false;
    PNAD::logFlurryEvent("MLV_StoolCleanScene");

    toiletLayer_ = Layer::create();
    toolLayer_ = Layer::create();
    topLayer_ = Layer::create();
    celebrationLayer_ = Layer::create();
    ZRUtilities::scaleLayerToLeftbottom(toiletLayer_.get(), kFrame);
    ZRUtilities::scaleLayerToLeftbottom(toolLayer_.get(), kFrame);
    ZRUtilities::scaleLayerToLeftTop(topLayer_.get(), kFrame);
    ZRUtilities::scaleLayerToLeftbottom(celebrationLayer_.get(), kFrame);

    addTopStrip(topLayer_.get());
    initStoolNode();
    initSoil();
    initTool();
    initMenu();
    showPrompt();
    return true;
}

void MLV_StoolCleanScene::initStoolNode() {
    stoolNode_ = Node::create();
    stoolNode_->setAnchorPoint({0, 0});
    stoolNode_->setPosition(0, 0);
    toiletLayer_->addChild(stoolNode_, 1);

    toilet_ = Sprite::create("xmt_wt_mtd.png");
    // Without its picture the toilet still holds its parts, so the level stays playable.
    if (!toilet_) {
        toilet_ = Sprite::create();
        toilet_->setContentSize(kFrame);
    }
    toilet_->setAnchorPoint({0, 1});
    toilet_->setPosition(0, H);
    stoolNode_->addChild(toilet_, 1);

    limescale_ = MLV_Element::spriteWithFileName("xmt_wt_sg.png");
    if (limescale_) {
        limescale_->setAnchorPoint({0, 1});
        limescale_->setPosition(kLimescaleAt);
        toilet_->addChild(limescale_, 1);
    }
    water_ = Sprite::create("xmt_wt_cs_1.png");
    if (water_) {
        Size s = water_->getContentSize();
        water_->setAnchorPoint({0.5f, 0});
        water_->setPosition(kWaterLeft + s.width / 2, kWaterTop - s.height);
        toilet_->addChild(water_, 1);
    }
    if (Sprite* decoration = Sprite::create("xmt_wt_mb.png")) {
        decoration->setAnchorPoint({0, 1});
        decoration->setPosition(kDecorationAt);
        toilet_->addChild(decoration, 2);
    }
    openSeat_ = Sprite::create("xmt_wt_mtq_2.png");
    if (openSeat_) {
        openSeat_->setAnchorPoint({0, 1});
        openSeat_->setPosition(kOpenSeatAt);
        openSeat_->setVisible(false);
        toilet_->addChild(openSeat_, 3);
    }
    closedSeat_ = Sprite::create("xmt_wt_mtq_1.png");
    if (closedSeat_) {
        closedSeat_->setAnchorPoint({0, 1});
        closedSeat_->setPosition(kClosedSeatAt);
        toilet_->addChild(closedSeat_, 4);
    }
    handle_ = Sprite::create("xmt_wt_bs_3.png");
    if (handle_) {
        handle_->setAnchorPoint({0, 1});
        handle_->setPosition(kHandleAt);
        toilet_->addChild(handle_, 6);
    }
}

void MLV_StoolCleanScene::initSoil() {
    for (const StainSpec& s : kStains) {
        MLV_Element* stain = MLV_Element::spriteWithFileName(s.picture);
        if (!stain) continue;  // a missing picture only logs
        stain->setAnchorPoint({0, 1});
        stain->setPosition(s.position);
        toilet_->addChild(stain, kStainZ, s.tag);
    }
}

void MLV_StoolCleanScene::initTool() {
    for (int i = 0; i < kToolCount; ++i) {
        const ToolSpec& t = kTools[i];
        KVTouchableSprite* tool = KVTouchableSprite::spriteWithFileName(t.picture);
        if (!tool) continue;
        tool->setAnchorPoint(t.anchor);
        tool->setPosition(t.parked ? kParked : t.home);
        tool->setScale(t.homeScale);
        // The roll is touched through this layer, never by itself.
        if (i != kPaperRoll) tool->setDelegate(this);
        tool->setTouchEnabled(t.litAtStart && i != kPaperRoll);
        if (!t.litAtStart) tool->setColor(kGrey);
        Size s = tool->getContentSize();
        if (i == kScrubBrush) tool->setRect(Rect(-s.width, 0, 2 * s.width, s.height));
        if (i == kShowerHead)
            tool->setRect(Rect(0, 0.7925f * s.height, 0.1633f * s.width, 0.20741f * s.height));
        toolLayer_->addChild(tool, kToolZ);
        tools_[i] = tool;
    }
}

void MLV_StoolCleanScene::initMenu() {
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

MLV_Element* MLV_StoolCleanScene::getStain(int i) const {
    if (i < 0 || i >= kStainCount || !toilet_) return nullptr;
    return element(toilet_->getChildByTag(kStains[i].tag));
}

// --- coordinates ---

Vec2 MLV_StoolCleanScene::worldToToilet(Vec2 world) const {
    return toilet_->convertToNodeSpace(world);
}

Vec2 MLV_StoolCleanScene::toolLayerToToilet(Vec2 p) const {
    return worldToToilet(toolLayer_->convertToWorldSpace(p));
}

Vec2 MLV_StoolCleanScene::toiletToToolLayer(Vec2 p) const {
    return toolLayer_->convertToNodeSpace(toilet_->convertToWorldSpace(p));
}

Vec2 MLV_StoolCleanScene::referencePoint(const KVTouchableSprite* tool) const {
    Node* parent = tool->getParent();
    if (!parent) return tool->getPosition();
    return worldToToilet(parent->convertToWorldSpace(tool->getPosition()));
}

int MLV_StoolCleanScene::indexOf(const KVTouchableSprite* tool) const {
    if (!tool) return -1;
    for (int i = 0; i < kToolCount; ++i)
        if (tools_[i] == tool) return i;
    return -1;
}

void MLV_StoolCleanScene::goHome(KVTouchableSprite* tool, Vec2 home) {
    tool->runAction(MoveTo::create(0.3f, home));
}

// --- the tools' delegate ---

void MLV_StoolCleanScene::didStartMovingSprite(KVTouchableSprite* sprite) {
    int index = indexOf(sprite);
    if (index < 0) return;
    sprite->stopAllActions();  // ends its pulse
    switch (index) {
        case kSpray:
            penwuEffect(0);
            schedule(&MLV_StoolCleanScene::penwuEffect, 0.5f);
            sprayId_ = audio().playEffect(kSpraySound);
            schedule(&MLV_StoolCleanScene::soundPenShuiSchedule, 1.0f);
            break;
        case kShowerHead:
            waterEffect();
            showerId_ = audio().playEffect(kShowerSound);
            schedule(&MLV_StoolCleanScene::scheduleShowerMusic, 4.0f);
            dropsDisAppear();
            break;
        case kCleaner:
            sprite->removeAllChildren();  // its sparkle and spent drops
            break;
        default:
            break;
    }
    sprite->setScale(kTools[index].dragScale);
}

void MLV_StoolCleanScene::didMoveSprite(KVTouchableSprite* sprite) {
    switch (indexOf(sprite)) {
        case kSpray:
            moveDetergent(sprite);
            break;
        case kScrubBrush:
            moveBrush(sprite);
            break;
        case kShowerHead:
            moveSpawer(sprite);
            break;
        case kPlunger:
            moveToiletPlunger(sprite);
            break;
        case kCleaner:
            moveToiletCleaner(sprite);
            break;
        case kToiletBrush:
            moveToiletBrush(sprite);
            break;
        default:
            break;
    }
}

void MLV_StoolCleanScene::didEndMovingSprite(KVTouchableSprite* sprite) {
    int index = indexOf(sprite);
    if (index < 0) return;
    switch (index) {
        case kSpray:
            stopSpray();
            goHome(sprite, kTools[kSpray].home);
            sprite->setScale(0.6f);
            break;
        case kScrubBrush:
            sprite->setScale(0.4f);
            goHome(sprite, kScrubBrushReturn);
            break;
        case kShowerHead:
            dropsAppears();
            sprite->setScale(0.6f);
            goHome(sprite, kTools[kShowerHead].home);
            stopShower();
            break;
        case kPlunger:
            goHome(sprite, kTools[kPlunger].home);
            sprite->setScale(0.6f);
            break;
        case kCleaner:
            goHome(sprite, kTools[kCleaner].home);
            break;
        case kToiletBrush:
            goHome(sprite, kTools[kToiletBrush].home);
            if (limescale_) limescale_->pauseSchedulerAndActions();
            // A patch hit by the last move would otherwise keep the brushing sound repeating.
            stopBrushingSound();
            break;
        default:
            break;
    }
}

// --- step 1: detergent spray ---

void MLV_StoolCleanScene::penwuEffect(float) {
    KVTouchableSprite* spray = tools_[kSpray];
    if (!spray) return;
    ParticleSystem* mist = ParticleSystem::create("penwu.plist");
    if (!mist) return;
    Size s = spray->getContentSize();
    mist->setPosition(0.51f * s.width, 0.8261f * s.height);
    mist->setAutoRemoveOnFinish(true);
    mist->setVisible(true);
    spray->addChild(mist, 1);
    mist_ = mist;  // older mists finish by themselves
}

void MLV_StoolCleanScene::soundPenShuiSchedule(float) {
    sprayId_ = audio().playEffect(kSpraySound);
}

void MLV_StoolCleanScene::stopSpray() {
    unschedule(&MLV_StoolCleanScene::penwuEffect);
    if (mist_ && mist_->getParent()) mist_->removeFromParent();
    mist_ = nullptr;
    unschedule(&MLV_StoolCleanScene::soundPenShuiSchedule);
    audio().stopEffect(sprayId_);
    sprayId_ = 0;
}

void MLV_StoolCleanScene::moveDetergent(KVTouchableSprite* spray) {
    Vec2 p = referencePoint(spray);
    Size s = spray->getContentSize();
    Rect mist(p.x - 0.2f * s.width, p.y - 0.1f * s.height, 0.25f * s.width, 0.15f * s.height);
    for (int i = 0; i < kStainCount; ++i) {
        MLV_Element* stain = getStain(i);
        if (!stain || stain->getHaveChild() || !stain->boundingBox().intersectsRect(mist)) continue;
        changePrompt(i + 1);
        long k = lrand48() % 3 + 1;
        stain->setHaveChild(true);
        char picture[32];
        std::snprintf(picture, sizeof picture, "xmt_wt_yt_%ld.png", k);
        if (MLV_Element* foam = MLV_Element::spriteWithFileName(picture)) {
            Vec2 at = stain->getPosition();
            Size ss = stain->getContentSize();
            foam->setAnchorPoint({0.5f, 0.5f});
            foam->setPosition(at.x + kStains[i].foamAt.x * ss.width,
                              at.y - kStains[i].foamAt.y * ss.height);
            foam->setOpacity(0);
            toilet_->addChild(foam, kFoamZ, kStains[i].tag + kFoamTagOffset);
            foam->runAction(FadeIn::create(0.3f));
        }
        afterMovetooTarget(nullptr, kSpray);
    }
}

// --- step 2: scrubbing brush ---

void MLV_StoolCleanScene::moveBrush(KVTouchableSprite* brush) {
    if (brushBusy_) return;
    Vec2 p = referencePoint(brush);
    // The scrub area is measured on the spray's picture, as the level was drawn for it.
    KVTouchableSprite* spray = tools_[kSpray];
    Size s = spray ? spray->getContentSize() : brush->getContentSize();
    Rect scrub(p.x - 0.3f * s.width, p.y - 0.1444f * s.height, s.width, 0.10325f * s.height);
    for (int i = 0; i < kStainCount; ++i) {
        MLV_Element* stain = getStain(i);
        if (!stain || !stain->getShow() || !stain->boundingBox().intersectsRect(scrub)) continue;
        brushBusy_ = true;
        stain->setShow(false);
        playDetergentAnimation(brush, stain);
        MLV_Element* foam = element(toilet_->getChildByTag(kStains[i].tag + kFoamTagOffset));
        if (foam && foam->getShow()) {
            foam->setShow(false);
            foam->runAction(FadeOut::create(0.3f));
        }
        return;  // one stain at a time
    }
}

void MLV_StoolCleanScene::playDetergentAnimation(KVTouchableSprite* brush, MLV_Element* stain) {
    brushId_ = audio().playEffect(kBrushSound);
    schedule(&MLV_StoolCleanScene::playShuaYaMusic, 2.0f);
    brush->setTouchEnabled(false);  // ends the drag
    Rect box = stain->boundingBox();
    Vec2 c = toiletToToolLayer(Vec2(box.midX(), box.midY()));
    float hb = brush->getContentSize().height;
    Vec2 down(c.x, c.y - 0.05f * hb), up(c.x, c.y + 0.05f * hb);
    brush->runAction(
        Repeat::create(Sequence::create({MoveTo::create(0.1f, down), MoveTo::create(0.1f, c),
                                         MoveTo::create(0.1f, up), MoveTo::create(0.1f, c),
                                         MoveTo::create(0.1f, down)}),
                       2));
    stain->runAction(Sequence::create(
        {FadeOut::create(1.0f), CallFunc::create([this] { afterDetergentCallBack(); })}));
    makeBubbles(stain);
}

void MLV_StoolCleanScene::makeBubbles(MLV_Element* stain) {
    Rect box = stain->boundingBox();
    float x = box.minX(), y = box.maxY(), w = box.size.width, h = box.size.height;
    long n = lrand48() % 5 + 5;
    bool made = false;
    for (long j = 0; j < n; ++j) {
        Vec2 at;
        for (int attempt = 0; attempt < kBubbleTries; ++attempt) {
            long k = lrand48() % 5;
            float s = k <= 3 ? -1.0f : 1.0f;
            long a = lrand48() % 25, b = lrand48() % 10;
            at = Vec2(x + w * (s * a * 0.01f + 0.5f), y + h * (s * b * 0.01f - 0.5f));
            if (box.containsPoint(at)) break;
        }
        MLV_Element* bubble = MLV_Element::spriteWithFileName("xmt_wt_pp.png");
        if (!bubble) continue;
        bubble->setAnchorPoint({0.5f, 0.5f});
        bubble->setPosition(at);
        bubble->setScale(0);
        bubbles_.emplace_back(bubble);
        made = true;
        toilet_->addChild(bubble, 10);
        float delay = static_cast<float>(lrand48() % 8) * 0.1f;
        float grown = 0.8f + static_cast<float>(lrand48() % 40) * 0.01f;
        bubble->runAction(Sequence::create({DelayTime::create(delay), ScaleTo::create(0.5f, grown),
                                            CallFunc::create([this] { setBrushMovingStatus(); })}));
    }
    // Without a bubble to grow, nothing would free the brush.
    if (!made) setBrushMovingStatus();
}

void MLV_StoolCleanScene::setBrushMovingStatus() {
    brushBusy_ = false;
}

void MLV_StoolCleanScene::playShuaYaMusic(float) {
    brushId_ = audio().playEffect(kBrushSound);
}

void MLV_StoolCleanScene::stopBrushingSound() {
    unschedule(&MLV_StoolCleanScene::playShuaYaMusic);
    audio().stopEffect(brushId_);
    brushId_ = 0;
}

void MLV_StoolCleanScene::afterDetergentCallBack() {
    stopBrushingSound();
    if (KVTouchableSprite* brush = tools_[kScrubBrush]) {
        brush->stopAllActions();
        brush->setScale(0.4f);
        brush->runAction(MoveTo::create(0.3f, kScrubBrushReturn));
        brush->setTouchEnabled(true);
    }
    afterMovetooTarget(nullptr, kScrubBrush);
}

// --- step 3: shower head ---

void MLV_StoolCleanScene::waterEffect() {
    KVTouchableSprite* shower = tools_[kShowerHead];
    if (!shower) return;
    if (waterEffect_ && waterEffect_->getParent()) waterEffect_->removeFromParent();
    waterEffect_ = nullptr;
    ParticleSystem* water = ParticleSystem::create("water.plist");
    if (!water) return;
    water->setPosition(0, 0.95926f * shower->getContentSize().height);
    water->setAutoRemoveOnFinish(true);
    water->setVisible(true);
    shower->addChild(water, -1);
    waterEffect_ = water;
}

void MLV_StoolCleanScene::scheduleShowerMusic(float) {
    showerId_ = audio().playEffect(kShowerSound);
}

void MLV_StoolCleanScene::stopShower() {
    audio().stopEffect(showerId_);
    showerId_ = 0;
    unschedule(&MLV_StoolCleanScene::scheduleShowerMusic);
    if (waterEffect_ && waterEffect_->getParent()) waterEffect_->removeFromParent();
    waterEffect_ = nullptr;
}

void MLV_StoolCleanScene::moveSpawer(KVTouchableSprite* shower) {
    if (shower->getPositionX() < kShowerMinX) shower->setPositionX(kShowerMinX);
    Vec2 p = referencePoint(shower);
    // Collect the hits first: the list loses them as they are rinsed.
    std::vector<RefPtr<MLV_Element>> hits;
    for (const RefPtr<MLV_Element>& bubble : bubbles_)
        if (bubble->getShow() && bubble->boundingBox().containsPoint(p)) hits.push_back(bubble);
    for (const RefPtr<MLV_Element>& bubble : hits) {
        bubble->setShow(false);
        bubbles_.erase(std::find(bubbles_.begin(), bubbles_.end(), bubble));
        bubble->runAction(Sequence::create(
            {ScaleTo::create(0.3f, 0),
             CallFuncN::create([this](Node* n) { afterMovetooTarget(n, kShowerHead); })}));
    }
}

void MLV_StoolCleanScene::dropsAppears() {
    dropBase_ += kDropTagStep;
    if (dropBase_ >= kDropTagLimit) dropBase_ = kDropTagStep;
    Vec2 xy = toilet_->getPosition();
    Size wh = toilet_->getContentSize();
    Vec2 base(xy.x + 0.42f * wh.width, xy.y - 0.5f * wh.height);
    // Per drop: the share of r that moves it left, and how high it starts above the base.
    constexpr float kLeft[] = {0.8f, 0.7f, 0.3f};
    constexpr long kHeight[] = {140, 130, 170};
    constexpr long kSpread[] = {20, 20, 10};
    currentDrops_.clear();
    dropsLive_ = true;
    for (int i = 0; i < 3; ++i) {
        lrand48();  // drawn and not used, as the level always has
        long r = lrand48() % 50;
        long m = static_cast<long>(-kLeft[i] * static_cast<float>(r));
        long o = kHeight[i] + (-lrand48()) % kSpread[i];  // a zero or negative remainder
        MLV_Element* drop = MLV_Element::spriteWithFileName("xmt_wt_sz_1.png");
        if (!drop) continue;
        drop->setAnchorPoint({0.5f, 0.5f});
        drop->setPosition(base + Vec2(2.0f * m, 2.0f * o));
        drop->setOpacity(0);
        toilet_->addChild(drop, 5, dropBase_ + i);
        drop->runAction(Spawn::create({FadeIn::create(0.8f), MoveBy::create(0.8f, {0, -3})}));
        currentDrops_.emplace_back(drop);
    }
}

void MLV_StoolCleanScene::dropsDisAppear() {
    // The batch no longer counts; once faded it leaves the picture.
    for (const RefPtr<MLV_Element>& drop : currentDrops_) {
        if (!drop->getShow()) continue;
        drop->setShow(false);
        drop->stopAllActions();
        drop->runAction(Sequence::create(
            {FadeOut::create(0.3f), CallFuncN::create([this](Node* n) { removeSp(n); })}));
    }
    currentDrops_.clear();
    dropsLive_ = false;
}

void MLV_StoolCleanScene::removeSp(Node* node) {
    if (!node) return;
    if (node == paperSheet_) paperSheet_ = nullptr;
    if (node == limescale_) limescale_ = nullptr;
    if (node == tools_[kPaperRoll]) tools_[kPaperRoll] = nullptr;
    node->removeFromParent();
}

// --- step 4: toilet paper, through this layer's touches ---

void MLV_StoolCleanScene::wipeDrop(MLV_Element* drop) {
    drop->setShow(false);
    drop->stopAllActions();
    drop->runAction(Sequence::create({FadeOut::create(0.3f), CallFuncN::create([this](Node* n) {
                                          afterMovetooTarget(n, kPaperRoll);
                                      })}));
}

void MLV_StoolCleanScene::touchesBegan(TouchSet& touches, Event*) {
    Vec2 f = ZRUtilities::getLocationByTouchesInNode(touches, toolLayer_.get());
    Vec2 t = toolLayerToToilet(f);
    KVTouchableSprite* roll = tools_[kPaperRoll];
    if (roll && !touchPrompt_ && roll->boundingBox().containsPoint(f)) {
        roll->stopAllActions();
        roll->setScale(0.6f);
        if (!paperSheet_) {
            paperSheet_ = Sprite::create("xmt_tool_wsz_5.png");
            if (paperSheet_) {
                paperSheet_->setPosition(f);
                toolLayer_->addChild(paperSheet_, 7);
            }
        }
        return;
    }
    if (touchPrompt_ && !toolUsed_[kPlunger] && closedSeat_ && closedSeat_->isVisible() &&
        closedSeat_->boundingBox().containsPoint(t)) {
        changePrompt();
        if (openSeat_) openSeat_->setVisible(true);
        closedSeat_->setVisible(false);
        moveInTool();
        return;
    }
    if (toolUsed_[kToiletBrush] && flushAvailable_ && handle_ &&
        handle_->boundingBox().containsPoint(t)) {
        flushAvailable_ = false;
        setTouchEnabled(false);
        changePrompt(kFlushSlot);
        handle_->runAction(Sequence::create(
            {Animate::create(animationOf({"xmt_wt_bs_3.png", "xmt_wt_bs_2.png", "xmt_wt_bs_1.png",
                                          "xmt_wt_bs_2.png", "xmt_wt_bs_3.png"},
                                         0.2f, 1)),
             CallFunc::create([this] { afterTouchSwitchCallBack(); })}));
    }
}

void MLV_StoolCleanScene::touchesMoved(TouchSet& touches, Event*) {
    if (!paperSheet_) return;
    Vec2 f = ZRUtilities::getLocationByTouchesInNode(touches, toolLayer_.get());
    paperSheet_->setPosition(f);
    Vec2 t = toolLayerToToilet(f);
    std::vector<RefPtr<MLV_Element>> batch = currentDrops_;
    for (const RefPtr<MLV_Element>& drop : batch)
        if (drop->getShow() && drop->boundingBox().containsPoint(t)) wipeDrop(drop.get());
}

void MLV_StoolCleanScene::touchesEnded(TouchSet&, Event*) {
    if (!paperSheet_) return;
    // The sheet falls away; the next touch on the roll pulls a new one.
    Sprite* sheet = paperSheet_;
    paperSheet_ = nullptr;
    sheet->runAction(Sequence::create({MoveTo::create(0.1f, {sheet->getPositionX(), -H}),
                                       CallFuncN::create([this](Node* n) { removeSp(n); })}));
}

void MLV_StoolCleanScene::touchesCancelled(TouchSet& touches, Event* event) {
    touchesEnded(touches, event);
}

// --- step 5: the seat, and the tool sets swapped ---

void MLV_StoolCleanScene::moveInTool() {
    setTouchEnabled(false);
    for (int i : {kSpray, kScrubBrush, kShowerHead})
        if (KVTouchableSprite* tool = tools_[i]) {
            tool->setTouchEnabled(false);
            tool->runAction(MoveTo::create(0.3f, {kGoneX, i == kSpray ? 0.15f * H : 0.13f * H}));
        }
    if (KVTouchableSprite* roll = tools_[kPaperRoll])
        roll->runAction(Sequence::create({MoveTo::create(0.3f, {kGoneX, 0.13f * H}),
                                          CallFuncN::create([this](Node* n) { removeSp(n); })}));
    if (KVTouchableSprite* plunger = tools_[kPlunger])
        plunger->runAction(MoveTo::create(0.3f, kTools[kPlunger].home));
    if (KVTouchableSprite* cleaner = tools_[kCleaner])
        cleaner->runAction(MoveTo::create(0.3f, kTools[kCleaner].home));
    if (KVTouchableSprite* brush = tools_[kToiletBrush])
        brush->runAction(Sequence::create({MoveTo::create(0.3f, kTools[kToiletBrush].home),
                                           CallFunc::create([this] { afterMoveInTools(); })}));
    else
        runAction(Sequence::create(
            {DelayTime::create(0.3f), CallFunc::create([this] { afterMoveInTools(); })}));
}

void MLV_StoolCleanScene::afterMoveInTools() {
    for (int i : {kSpray, kScrubBrush, kShowerHead})
        if (tools_[i]) tools_[i]->setTouchEnabled(true);
    setTouchEnabled(true);
    showToiletPlungerPrompt();
    dropsDisAppear();
    if (paperSheet_) removeSp(paperSheet_);
    if (tools_[kPaperRoll]) removeSp(tools_[kPaperRoll]);
}

// --- prompts ---

Sprite* MLV_StoolCleanScene::makePrompt(const char* picture, Vec2 anchor, float rotation,
                                        Vec2 position, int z, int tag) {
    Sprite* arrow = Sprite::create(picture);
    if (!arrow) return nullptr;
    arrow->setAnchorPoint(anchor);
    arrow->setRotation(rotation);
    arrow->setPosition(position);
    arrow->setOpacity(0);
    toilet_->addChild(arrow, z, tag);
    arrow->runAction(RepeatForever::create(
        Sequence::create({FadeIn::create(0.3f), FadeOut::create(0.5f), DelayTime::create(0.1f)})));
    return arrow;
}

void MLV_StoolCleanScene::showPrompt() {
    for (int i = 0; i < kStainCount; ++i) {
        MLV_Element* stain = getStain(i);
        if (!stain || stain->getHaveChild() || prompts_[i + 1]) continue;
        Rect box = stain->boundingBox();
        prompts_[i + 1] = makePrompt("ui_jt.png", {0, 0}, kStains[i].arrowRotation,
                                     {box.midX(), box.midY()}, kArrowZ, kStainArrowTag + i);
    }
}

void MLV_StoolCleanScene::showTouchPrompt() {
    if (touchPrompt_) return;
    Vec2 xy = toilet_->getPosition();
    Size wh = toilet_->getContentSize();
    touchPrompt_ =
        makePrompt("signal.png", {0, 1}, 60, {xy.x + 0.4f * wh.width, xy.y - 0.3f * wh.height},
                   kArrowZ, kTouchArrowTag);
}

void MLV_StoolCleanScene::showToiletPlungerPrompt() {
    if (plungerPrompt_) return;
    Vec2 xy = toilet_->getPosition();
    Size wh = toilet_->getContentSize();
    plungerPrompt_ =
        makePrompt("ui_jt.png", {0.5f, 1}, -30, {xy.x + 0.6f * wh.width, xy.y - 0.45f * wh.height},
                   1, kPlungerArrowTag);
}

void MLV_StoolCleanScene::showToiletCleanPrompt() {
    Vec2 xy = toilet_->getPosition();
    Size wh = toilet_->getContentSize();
    for (int i = 0; i < 3; ++i) {
        int slot = kFirstCleanerSlot + i;
        if (prompts_[slot]) continue;
        const CleanerPointSpec& c = kCleanerPoints[i];
        prompts_[slot] =
            makePrompt("ui_jt.png", {0, 0}, c.rotation,
                       {xy.x + c.at.x * wh.width, xy.y - c.at.y * wh.height}, 1, 2027 + i);
    }
}

void MLV_StoolCleanScene::showToiletShiftPrompt() {
    if (prompts_[kFlushSlot] || !handle_) return;
    prompts_[kFlushSlot] =
        makePrompt("ui_jt.png", {0, 0}, 60, handle_->getPosition(), 7, kFlushArrowTag);
}

void MLV_StoolCleanScene::changePrompt(int slot) {
    if (slot < 1 || slot >= kPromptSlots || !prompts_[slot]) return;
    Sprite* arrow = prompts_[slot];
    prompts_[slot] = nullptr;
    arrow->removeFromParent();
}

void MLV_StoolCleanScene::changePrompt() {
    if (touchPrompt_) touchPrompt_->removeFromParent();
    touchPrompt_ = nullptr;
    if (plungerPrompt_) plungerPrompt_->removeFromParent();
    plungerPrompt_ = nullptr;
}

// --- step 6: plunger ---

void MLV_StoolCleanScene::moveToiletPlunger(KVTouchableSprite* plunger) {
    if (!plungerPrompt_) return;
    Size wt = toilet_->getContentSize();
    Rect bowl(0.4824f * wt.width, 0.284f * wt.height, 0.2165f * wt.width, 0.1188f * wt.height);
    Vec2 p = referencePoint(plunger);
    if (!bowl.containsPoint(p)) return;
    changePrompt();
    reparentKeepingPlace(plunger, toilet_, 1);
    plunger->setPosition(p);
    Vec2 target = toiletToToolLayer(Vec2(0.59765f * wt.width, 0.5039f * wt.height));
    plunger->runAction(MoveTo::create(0.3f, target));
    plunger->setTouchEnabled(false);
    setTouchEnabled(false);
    plunger->runAction(Sequence::create(
        {Animate::create(animationOf(
             {"xmt_tool_mtb_1.png", "xmt_tool_mtb_2.png", "xmt_tool_mtb_1.png"}, 0.3f, 3)),
         CallFunc::create([this] { afterPlungerCallBack(); })}));
}

void MLV_StoolCleanScene::afterPlungerCallBack() {
    if (water_) {
        water_->runAction(Sequence::create(
            {Spawn::create({MoveBy::create(0.5f, {0, -15}), ScaleTo::create(0.5f, 0.95f)}),
             CallFuncN::create([this](Node* n) { afterPlungerMoveToTargetCallBack(n); })}));
    } else {
        afterPlungerMoveToTargetCallBack(nullptr);
    }
    if (KVTouchableSprite* plunger = tools_[kPlunger]) {
        reparentKeepingPlace(plunger, toolLayer_.get(), kToolZ);
        plunger->runAction(Sequence::create(
            {MoveTo::create(0.3f, kPlungerRest),
             CallFuncN::create([this](Node* n) { afterPlungerMoveToTargetCallBack(n); })}));
    }
}

void MLV_StoolCleanScene::afterPlungerMoveToTargetCallBack(Node* node) {
    KVTouchableSprite* plunger = tools_[kPlunger];
    if (plunger && node == plunger) {
        plunger->setScale(0.6f);
        plunger->setTouchEnabled(true);
        return;
    }
    // The water has sunk.
    afterMovetooTarget(nullptr, kPlunger);
    setTouchEnabled(true);
}

// --- step 7: toilet cleaner ---

void MLV_StoolCleanScene::moveToiletCleaner(KVTouchableSprite* cleaner) {
    Vec2 q = referencePoint(cleaner);
    for (int i = 0; i < 3; ++i) {
        int slot = kFirstCleanerSlot + i;
        Sprite* arrow = prompts_[slot];
        if (!arrow || !arrow->boundingBox().containsPoint(q)) continue;
        squeezeCleaner(cleaner, slot, q);
        return;  // one squeeze per move, even where two arrows overlap
    }
}

void MLV_StoolCleanScene::squeezeCleaner(KVTouchableSprite* cleaner, int slot, Vec2 q) {
    int i = slot - kFirstCleanerSlot;
    Sprite* arrow = prompts_[slot];
    Vec2 a = arrow->getPosition();
    Size sa = arrow->getContentSize();
    reparentKeepingPlace(cleaner, toilet_, 3);
    if (slot == kFirstCleanerSlot) {
        cleaner->setPosition(q.x, q.y + sa.height);
        cleaner->runAction(MoveTo::create(0.3f, {a.x, a.y - 6.5f}));
    } else {
        cleaner->setPosition(q.x + sa.width / 2, q.y + sa.height);
        cleaner->runAction(MoveTo::create(0.1f, a));
    }
    cleaner->setTouchEnabled(false);
    cleaner->setRotation(180);

    Size sc = cleaner->getContentSize();
    for (int d = 0; d < 3; ++d) {
        MLV_Element* drop = MLV_Element::spriteWithFileName("xmt_wt_sd.png");
        if (!drop) continue;
        drop->setAnchorPoint({0.5f, 0});
        drop->setRotation(180);
        drop->setPosition(kCleanerPoints[i].dropX * sc.width, 0.978f * sc.height);
        drop->setVisible(false);
        cleaner->addChild(drop, -1, kCleanerDropTag + 3 * i + d);
        std::vector<FiniteTimeAction*> steps = {
            DelayTime::create(static_cast<float>(d + 1) * 0.3f),
            CallFuncN::create([this](Node* n) { delegentDiAnimation(n); }),
            MoveBy::create(0.3f, {0, 40}), FadeOut::create(0.3f)};
        if (d == 2) steps.push_back(CallFuncN::create([this](Node* n) { afterCleanCallBack(n); }));
        drop->runAction(Sequence::create(steps));
    }
    changePrompt(slot);
}

void MLV_StoolCleanScene::delegentDiAnimation(Node* drop) {
    drop->setVisible(true);
}

void MLV_StoolCleanScene::afterCleanCallBack(Node* drop) {
    reparentKeepingPlace(drop, toilet_, 1);
    if (KVTouchableSprite* cleaner = tools_[kCleaner]) {
        reparentKeepingPlace(cleaner, toolLayer_.get(), 0);
        cleaner->setPosition(kTools[kCleaner].home);
        cleaner->setTouchEnabled(true);
        cleaner->setRotation(0);
    }
    int point = (drop->getTag() - kCleanerDropTag) / 3;
    if (point < 0 || point > 2 || drop->getTag() != kCleanerDropTag + 3 * point + 2) return;
    if (point == 0) changePrompt(kFirstCleanerSlot);
    lrand48();  // drawn and not used, as the level always has
    const CleanerPointSpec& c = kCleanerPoints[point];
    MLV_Element* patch = MLV_Element::spriteWithFileName(c.patch);
    if (!patch) {
        afterCleanCompleteCallBack();
        return;
    }
    Vec2 at = drop->getPosition();
    if (point == 2) at.y += 0.3f * patch->getContentSize().height;
    patch->setPosition(at);
    patch->setOpacity(0);
    patch->setScale(0);
    toilet_->addChild(patch, 1, c.patchTag);
    patch->runAction(Sequence::create(
        {Spawn::create({FadeIn::create(0.3f), ScaleTo::create(0.3f, 0.8f)}),
         DelayTime::create(0.2f), CallFunc::create([this] { afterCleanCompleteCallBack(); })}));
}

void MLV_StoolCleanScene::afterCleanCompleteCallBack() {
    afterMovetooTarget(nullptr, kCleaner);
}

// --- step 8: toilet brush ---

void MLV_StoolCleanScene::moveToiletBrush(KVTouchableSprite* brush) {
    Vec2 p = referencePoint(brush);
    bool overPatch = false;
    for (const CleanerPointSpec& c : kCleanerPoints) {
        MLV_Element* patch = element(toilet_->getChildByTag(c.patchTag));
        if (!patch || !patch->boundingBox().containsPoint(p)) continue;
        overPatch = true;
        if (!patch->getShow()) continue;
        ++limescaleHits_;
        brushId_ = audio().playEffect(kBrushSound);
        schedule(&MLV_StoolCleanScene::playShuaYaMusic, 2.0f);
        patch->setShow(false);
        patch->runAction(FadeOut::create(0.5f));
    }
    // The brushing sound goes on while the brush is on a patch and stops once it is on none,
    // never in the same pass that started it.
    if (!overPatch) stopBrushingSound();

    if (!limescale_ || limescaleHits_ < 3 || !limescale_->boundingBox().containsPoint(p)) return;
    limescale_->resumeSchedulerAndActions();
    if (!limescale_->getShow()) return;  // its paused fade goes on
    limescale_->setShow(false);
    limescale_->runAction(
        Sequence::create({FadeOut::create(2.0f), CallFuncN::create([this](Node* n) {
                              if (n == limescale_) limescale_ = nullptr;
                              afterSwitchCallBack();
                              n->removeFromParent();
                          })}));
}

void MLV_StoolCleanScene::afterSwitchCallBack() {
    afterMovetooTarget(nullptr, kToiletBrush);
}

// --- step 9: flush ---

void MLV_StoolCleanScene::afterTouchSwitchCallBack() {
    audio().playEffect(kFlushSound);
    if (!water_) {
        setNextVisibleTrue();
        return;
    }
    Animation* flush =
        animationOf({"xmt_wt_cs_2.png", "xmt_wt_cs_3.png", "xmt_wt_cs_3.png", "xmt_wt_cs_2.png",
                     "xmt_wt_cs_3.png", "xmt_wt_cs_2.png", "xmt_wt_cs_1.png"},
                    0.3f, 1);
    water_->runAction(
        Sequence::create({Spawn::create({Animate::create(flush), ScaleTo::create(1.2f, 0.79f)}),
                          CallFunc::create([this] { setNextVisibleTrue(); })}));
}

void MLV_StoolCleanScene::setNextVisibleTrue() {
    if (!passed_) isPassTheLevel();
    setTouchEnabled(true);
}

// --- completion, hand-over and the pass ---

bool MLV_StoolCleanScene::checkToolUsedFinish() const {
    for (bool used : toolUsed_)
        if (!used) return false;
    return true;
}

bool MLV_StoolCleanScene::isStepComplete(int toolIndex) const {
    switch (toolIndex) {
        case kSpray:
            for (int slot = 1; slot <= kStainCount; ++slot)
                if (prompts_[slot]) return false;
            return true;
        case kScrubBrush:
            for (int i = 0; i < kStainCount; ++i)
                if (MLV_Element* stain = getStain(i); stain && stain->getShow()) return false;
            return true;
        case kShowerHead:
            return bubbles_.empty();
        case kPaperRoll:
            return dropsLive_ && currentDrops_.empty();
        case kPlunger:
            return true;
        case kCleaner:
            for (int slot = kFirstCleanerSlot; slot < kFirstCleanerSlot + 3; ++slot)
                if (prompts_[slot]) return false;
            return true;
        case kToiletBrush:
            for (const CleanerPointSpec& c : kCleanerPoints)
                if (Node* patch = toilet_->getChildByTag(c.patchTag);
                    patch && patch->getOpacity() > 0)
                    return false;
            return true;
        default:
            return false;
    }
}

void MLV_StoolCleanScene::afterMovetooTarget(Node* element, int toolIndex) {
    if (element) {
        auto drop =
            std::find_if(currentDrops_.begin(), currentDrops_.end(),
                         [element](const RefPtr<MLV_Element>& d) { return d.get() == element; });
        if (drop != currentDrops_.end()) currentDrops_.erase(drop);
        element->removeFromParent();
    }
    if (checkToolUsedFinish()) return;
    if (toolIndex < 0 || toolIndex >= kToolCount || !stepOpen_[toolIndex]) return;
    if (!isStepComplete(toolIndex)) return;
    stepOpen_[toolIndex] = false;
    toolUsed_[toolIndex] = true;
    switch (toolIndex) {
        case kShowerHead:
            setToolStatus(true, toolIndex);
            setTouchEnabled(true);  // the paper is next
            break;
        case kPaperRoll:
            showTouchPrompt();
            break;
        case kPlunger:
            setToolStatus(true, toolIndex);
            showToiletCleanPrompt();
            break;
        case kToiletBrush:
            showToiletShiftPrompt();
            setTouchEnabled(true);  // the flush is next
            break;
        default:
            setToolStatus(true, toolIndex);
            break;
    }
}

void MLV_StoolCleanScene::setToolStatus(bool finished, int toolIndex) {
    if (!finished) return;
    int next = -1;
    switch (toolIndex) {
        case kSpray:
            next = kScrubBrush;
            break;
        case kScrubBrush:
            next = kShowerHead;
            break;
        case kShowerHead:
            next = kPaperRoll;
            break;
        case kPlunger:
            next = kCleaner;
            break;
        case kCleaner:
            next = kToiletBrush;
            break;
        default:
            return;
    }
    if (KVTouchableSprite* tool = tools_[next]) playToolAnimation(tool, next, next != kPaperRoll);
}

void MLV_StoolCleanScene::playToolAnimation(KVTouchableSprite* tool, int toolIndex,
                                            bool enableTouch) {
    Vec2 sparkle = toolIndex == kShowerHead ? Vec2(0.2f, 0.8f) : Vec2(0.5f, 0.5f);
    handOverTool(tool, kPulse, sparkle, enableTouch);
}

void MLV_StoolCleanScene::isPassTheLevel() {
    if (!checkToolUsedFinish()) return;
    setTouchEnabled(false);
    passed_ = true;
    playBalloonCelebration(celebrationLayer_.get(),
                           [this](int finished) { isPassTheLevelCallback(finished); });
}

void MLV_StoolCleanScene::isPassTheLevelCallback(int finished) {
    if (finished != 4) return;
    UserDefaults& store = UserDefaults::instance();
    store.setBoolForKey(GameKeys::kLevelPassed[0], true);
    store.flush();
    GameSharedService::getGameInstance()->finishedScene = 1;
    Director::instance().replaceScene(routes::displayScene(stoolNode_, nullptr, nullptr));
}
