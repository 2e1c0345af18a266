#include "MLV_BathRoomCleanScene.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "LevelKit.h"
#include "MLV_CleaningScene.h"
#include "app/GameConstants.h"
#include "app/GameSharedService.h"
#include "app/PNServices.h"
#include "app/ZRUtilities.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Animation.h"
#include "engine/stage/Director.h"

using namespace engine;

namespace {
// The fixed frame the level is laid out in; each layer is fitted to the screen from it.
using levelframe::H;
using levelframe::W;
const Size kFrame(W, H);

constexpr Color3B kGrey(50, 50, 50);
constexpr Color3B kWhite(255, 255, 255);
constexpr ToolPulse kPulse{0.8f, 0.6f};

// Authored on the 640 x 960 art grid.
constexpr Vec2 art(float x, float y) {
    return Vec2(x * sizeScale, y * sizeScale);
}

struct PartSpec {
    const char* picture;
    int tag;
    Vec2 position;  // tub coordinates, anchor (0, 1)
};
constexpr PartSpec kCracks[] = {
    {"xyg_wt_lf_1.png", 3060, art(411, 703)},
    {"xyg_wt_lf_2.png", 3061, art(414, 409)},
    {"xyg_wt_lf_3.png", 3062, art(217, 454)},
    {"xyg_wt_lf_4.png", 3063, art(376, 201)},
};
constexpr PartSpec kStains[] = {
    {"xyg_wt_wz_1.png", 3070, art(411, 699)},
    {"xyg_wt_wz_2.png", 3071, art(129, 292)},
    {"xyg_wt_wz_3.png", 3072, art(196, 691)},
};
constexpr int kCrackCount = 4, kStainCount = 3, kScrewCount = 3;
constexpr int kDirtZ = 3;
constexpr int kFoamTagOffset = 10;  // foam of stain tag t is t + 10 (3080-3082)
constexpr int kFoamZ = 12;

constexpr const char* kScrewPicture = "xyg_wt_ls.png";
constexpr int kScrewTags[] = {3090, 3091, 3092};
constexpr Vec2 kScrewsAt[] = {art(310, 436), art(373, 502), art(417, 409)};
constexpr int kScrewPromptBase = 3086;  // screw tag - 3086 is its arrow slot (4-6)
constexpr Vec2 kScrewsEnterFrom(1.5f * W, 0.2f * H);
constexpr int kScrewZ = 1;

constexpr Vec2 kDrainAt = art(288, 522);
constexpr Vec2 kPlugSeat = art(376, 492);
constexpr int kPlugZ = 3;

struct ToolSpec {
    const char* picture;
    Vec2 anchor;
    Vec2 home;
    float dragScale;
};
constexpr ToolSpec kTools[MLV_BathRoomCleanScene::kToolCount] = {
    {"xmt_tool_pw_1.png", {0.59286f, 0.81764f}, {0.05f * W, 0.15f * H}, 1.0f},
    {"xmt_tool_mb.png", {0.3f, 0.7942f}, {0.23f * W, 0.13f * H}, 0.8f},
    {"xmt_tool_sz.png", {0.5f, 1}, {0.44f * W, 0.13f * H}, 1.0f},
    {"xmt_tool_zt_1.png", {0.2456f, 0.8417f}, {0.6f * W, 0.1f * H}, 0.6f},
    {"xmt_tool_pqg_1.png", {0.72f, 0.8638f}, {0.9f * W, 0.13f * H}, 1.0f},
};
constexpr float kHomeScale = 0.6f;
constexpr int kToolZ = 3;
constexpr const char* kBitPicture = "xmt_tool_zt_2.png";

constexpr const char* kArrowPicture = "ui_jt.png";
constexpr int kArrowZ = 30;
// Arrow rotation per slot (1-7).
constexpr float kArrowRotation[MLV_BathRoomCleanScene::kPromptSlots] = {0,   180, 100, 30,
                                                                        180, -90, 60,  0};

constexpr const char* kSpraySound = "penwu.mp3";
constexpr const char* kDrillSound = "drill.mp3";
constexpr float kBackHome = 0.3f;

}  // namespace

Scene* MLV_BathRoomCleanScene::scene() {
    MLV_BathRoomCleanScene* level = create();
    if (!level) {
        ENGINE_WARN("MLV_BathRoomCleanScene: the level could not be built");
        return Scene::create();
    }
    return assembleLevelScene("ui_bg_4.jpg", level,
                              {{level->tubLayer_.get(), 2},
                               {level->toolLayer_.get(), 3},
                               {level->topLayer_.get(), 5},
                               {level->celebrationLayer_.get(), 10}});
}

bool MLV_BathRoomCleanScene::init() {
    if (!ZRSceneBase::init()) return false;
    PNAD::logFlurryEvent("MLV_BathRoomCleanScene");

    tubLayer_ = Layer::create();
    toolLayer_ = Layer::create();
    topLayer_ = Layer::create();
    celebrationLayer_ = Layer::create();
    ZRUtilities::scaleLayerToLeftbottom(tubLayer_.get(), kFrame);
    ZRUtilities::scaleLayerToLeftbottom(toolLayer_.get(), kFrame);
    ZRUtilities::scaleLayerToLeftTop(topLayer_.get(), kFrame);
    ZRUtilities::scaleLayerToLeftbottom(celebrationLayer_.get(), kFrame);

    addTopStrip(topLayer_.get());
    initPoolNode();
    initSoil();
    initTool();
    initMenu();
    return true;
}

void MLV_BathRoomCleanScene::initPoolNode() {
    holder_ = Node::create();
    holder_->setAnchorPoint({0, 0});
    holder_->setPosition(0, 0);
    tubLayer_->addChild(holder_, 1);

    tub_ = Sprite::create("xyg_wt_yg.png");
    // Without its picture the tub still holds its parts, so the level stays playable.
    if (!tub_) tub_ = Sprite::create();
    tub_->setAnchorPoint({0.5f, 0});
    tub_->setPosition(W / 2, 0);
    holder_->addChild(tub_, 1);

    drain_ = Sprite::create("xyg_wt_xsd.png");
    if (drain_) {
        drain_->setAnchorPoint({0, 1});
        drain_->setPosition(kDrainAt);
        tub_->addChild(drain_, 1);
    }
}

void MLV_BathRoomCleanScene::initSoil() {
    for (const PartSpec& s : kCracks) {
        MLV_Element* crack = MLV_Element::spriteWithFileName(s.picture);
        if (!crack) continue;  // a missing picture only logs
        crack->setAnchorPoint({0, 1});
        crack->setPosition(s.position);
        tub_->addChild(crack, kDirtZ, s.tag);
    }
    for (const PartSpec& s : kStains) {
        MLV_Element* stain = MLV_Element::spriteWithFileName(s.picture);
        if (!stain) continue;
        stain->setAnchorPoint({0, 1});
        stain->setPosition(s.position);
        tub_->addChild(stain, kDirtZ, s.tag);
    }
}

KVTouchableSprite* MLV_BathRoomCleanScene::makeTool(int index) {
    const ToolSpec& t = kTools[index];
    KVTouchableSprite* tool = KVTouchableSprite::spriteWithFileName(t.picture);
    if (!tool) return nullptr;  // logged by the texture cache
    tool->setAnchorPoint(t.anchor);
    tool->setPosition(t.home);
    tool->setScale(kHomeScale);
    tool->setDelegate(this);
    toolLayer_->addChild(tool, kToolZ);
    return tool;
}

// The drill with its bit behind it; built again at home after every drag.
KVTouchableSprite* MLV_BathRoomCleanScene::buildDrill() {
    KVTouchableSprite* drill = makeTool(kDrill);
    if (!drill) return nullptr;
    if (Sprite* bit = Sprite::create(kBitPicture)) {
        Size s = drill->getContentSize();
        bit->setPosition(s.width / 2, s.height / 2);
        drill->addChild(bit, -1);
    }
    return drill;
}

void MLV_BathRoomCleanScene::initTool() {
    for (int i = 0; i < kToolCount; ++i) {
        KVTouchableSprite* tool = i == kDrill ? buildDrill() : makeTool(i);
        tools_[i] = tool;
        toolUsed_[i] = false;
        if (!tool || i == kSpray) continue;
        tool->setTouchEnabled(false);
        tool->setColor(kGrey);
    }
}

void MLV_BathRoomCleanScene::initMenu() {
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

MLV_Element* MLV_BathRoomCleanScene::elementByTag(int tag) const {
    return tub_ ? dynamic_cast<MLV_Element*>(tub_->getChildByTag(tag)) : nullptr;
}

MLV_Element* MLV_BathRoomCleanScene::getCrack(int i) const {
    return i >= 0 && i < kCrackCount ? elementByTag(kCracks[i].tag) : nullptr;
}

MLV_Element* MLV_BathRoomCleanScene::getStain(int i) const {
    return i >= 0 && i < kStainCount ? elementByTag(kStains[i].tag) : nullptr;
}

MLV_Element* MLV_BathRoomCleanScene::getFoam(int i) const {
    return i >= 0 && i < kStainCount ? elementByTag(kStains[i].tag + kFoamTagOffset) : nullptr;
}

MLV_Element* MLV_BathRoomCleanScene::getScrew(int i) const {
    return i >= 0 && i < kScrewCount ? elementByTag(kScrewTags[i]) : nullptr;
}

// --- coordinates ---

Vec2 MLV_BathRoomCleanScene::nodeToTub(const Node* node, Vec2 p) const {
    return tub_->convertToNodeSpace(node->convertToWorldSpace(p));
}

Vec2 MLV_BathRoomCleanScene::toolLayerToTub(Vec2 p) const {
    return nodeToTub(toolLayer_.get(), p);
}

int MLV_BathRoomCleanScene::indexOf(const KVTouchableSprite* tool) const {
    if (!tool) return -1;
    for (int i = 0; i < kToolCount; ++i)
        if (tools_[i] == tool) return i;
    return -1;
}

// --- the tools' delegate ---

void MLV_BathRoomCleanScene::didStartMovingSprite(KVTouchableSprite* sprite) {
    int index = indexOf(sprite);
    if (index < 0) return;
    sprite->stopAllActions();  // ends its pulse
    switch (index) {
        case kSpray:
            penwuEffect(0);
            schedule(&MLV_BathRoomCleanScene::penwuEffect, 0.5f);
            sprayId_ = AudioEngine::instance().playEffect(kSpraySound);
            schedule(&MLV_BathRoomCleanScene::soundPenShuiSchedule, 1.0f);
            for (int n = 1; n <= kStainCount; ++n) {
                MLV_Element* stain = getStain(n - 1);
                if (stain && !stain->getHaveChild()) showPrompt(n);
            }
            break;
        case kPlug:
            showPlugPrompt();
            break;
        case kPaintCan:
            penPaintEffect();
            sprayId_ = AudioEngine::instance().playEffect(kSpraySound);
            schedule(&MLV_BathRoomCleanScene::soundPenShuiSchedule, 1.0f);
            break;
        default:
            break;
    }
    sprite->setScale(kTools[index].dragScale);
}

void MLV_BathRoomCleanScene::didMoveSprite(KVTouchableSprite* sprite) {
    switch (indexOf(sprite)) {
        case kSpray:
            moveDetergent(sprite);
            break;
        case kTowel:
            moveWipe(sprite);
            break;
        case kPlug:
            movePlug(sprite);
            break;
        case kDrill:
            moveBit(sprite);
            break;
        case kPaintCan:
            movepaintCan(sprite);
            break;
        default:
            break;
    }
}

void MLV_BathRoomCleanScene::didEndMovingSprite(KVTouchableSprite* sprite) {
    int index = indexOf(sprite);
    if (index < 0) return;
    switch (index) {
        case kSpray:
            unschedule(&MLV_BathRoomCleanScene::penwuEffect);
            if (mist_ && mist_->getParent()) mist_->removeFromParent();
            mist_ = nullptr;
            stopSpraySound();
            break;
        case kDrill:
            // Built again at home; the dragged one goes last, as it is the one calling.
            tools_[kDrill] = nullptr;
            sprite->setScale(kHomeScale);
            for (Node* child : sprite->getChildren()) child->stopAllActions();
            sprite->setTouchEnabled(false);
            tools_[kDrill] = buildDrill();
            sprite->removeFromParent();
            return;
        case kPaintCan:
            if (paintEffect_) paintEffect_->removeFromParent();
            paintEffect_ = nullptr;
            stopSpraySound();
            break;
        default:
            break;
    }
    sprite->setScale(kHomeScale);
    sprite->runAction(MoveTo::create(kBackHome, kTools[index].home));
}

// --- effects ---

void MLV_BathRoomCleanScene::penwuEffect(float) {
    KVTouchableSprite* spray = tools_[kSpray];
    if (!spray) return;
    ParticleSystem* mist = ParticleSystem::create("penwu.plist");
    if (!mist) return;
    Size s = spray->getContentSize();
    mist->setPosition(0.51f * s.width, 0.8261f * s.height);
    spray->addChild(mist, -1);
    mist->setAutoRemoveOnFinish(true);
    mist->setVisible(true);
    mist_ = mist;  // older mists finish by themselves
}

void MLV_BathRoomCleanScene::soundPenShuiSchedule(float) {
    sprayId_ = AudioEngine::instance().playEffect(kSpraySound);
}

void MLV_BathRoomCleanScene::stopSpraySound() {
    unschedule(&MLV_BathRoomCleanScene::soundPenShuiSchedule);
    AudioEngine::instance().stopEffect(sprayId_);
    sprayId_ = 0;
}

void MLV_BathRoomCleanScene::penPaintEffect() {
    KVTouchableSprite* can = tools_[kPaintCan];
    if (!can) return;
    if (!paintEffect_) {
        paintEffect_ = Sprite::create("xmt_tool_pqg_2.png");
        if (!paintEffect_) return;
        Size s = can->getContentSize();
        paintEffect_->setPosition(s.width / 2, s.height / 2);
        can->addChild(paintEffect_, -1);
    }
    paintEffect_->runAction(RepeatForever::create(Animate::create(
        Animation::createWithFiles({"xmt_tool_pqg_2.png", "xmt_tool_pqg_3.png"}, 0.2f, 1))));
}

// --- step 1: detergent spray ---

void MLV_BathRoomCleanScene::moveDetergent(KVTouchableSprite* spray) {
    Vec2 p = toolLayerToTub(spray->getPosition());
    for (int i = 0; i < kStainCount; ++i) {
        MLV_Element* stain = getStain(i);
        if (!stain || stain->getHaveChild() || !stain->boundingBox().containsPoint(p)) continue;
        changePrompt(i + 1);
        long k = lrand48() % 3 + 1;
        stain->setHaveChild(true);
        char picture[32];
        std::snprintf(picture, sizeof picture, "xyg_wt_sz_%ld.png", k);
        if (MLV_Element* foam = MLV_Element::spriteWithFileName(picture)) {
            Vec2 at = stain->getPosition();
            Size s = stain->getContentSize();
            foam->setAnchorPoint({0.5f, 0.5f});
            foam->setPosition(at.x + s.width / 2, at.y - s.height / 2);
            foam->setOpacity(0);
            foam->setScale(0);
            tub_->addChild(foam, kFoamZ, kStains[i].tag + kFoamTagOffset);
            float size = 0.60f + static_cast<float>(lrand48() % 25) * 0.01f;
            foam->runAction(Spawn::create({FadeIn::create(0.3f), ScaleTo::create(0.3f, size)}));
        }
        afterMovetooTarget(nullptr, kSpray);
    }
}

// --- step 2: towel ---

void MLV_BathRoomCleanScene::wipe(MLV_Element* element) {
    element->setShow(false);
    element->runAction(Sequence::create(
        {FadeOut::create(0.5f), CallFunc::create([this] { afterMoveWipeCallBack(); })}));
}

void MLV_BathRoomCleanScene::moveWipe(KVTouchableSprite* towel) {
    Vec2 p = toolLayerToTub(towel->getPosition());
    for (int i = 0; i < kStainCount; ++i) {
        MLV_Element* foam = getFoam(i);
        if (foam && foam->getShow() && foam->boundingBox().containsPoint(p)) wipe(foam);
        MLV_Element* stain = getStain(i);
        if (stain && stain->getShow() && stain->boundingBox().containsPoint(p)) wipe(stain);
    }
}

void MLV_BathRoomCleanScene::afterMoveWipeCallBack() {
    afterMovetooTarget(nullptr, kTowel);
}

// --- step 3: plug and screws ---

void MLV_BathRoomCleanScene::movePlug(KVTouchableSprite* plug) {
    if (plugSeated_ || !drain_) return;
    Vec2 p = toolLayerToTub(plug->getPosition());
    if (!drain_->boundingBox().containsPoint(p)) return;
    plugSeated_ = true;
    plug->setTouchEnabled(false);  // ends the drag; the plug never moves again
    plug->removeAllChildren();     // the hand-over sparkle
    plug->stopAllActions();
    RefPtr<KVTouchableSprite> hold(plug);
    plug->removeFromParentAndCleanup(false);
    plug->setPosition(p);
    tub_->addChild(plug, kPlugZ);
    plug->runAction(Sequence::create(
        {Spawn::create({ScaleTo::create(0.3f, 0.6f), MoveTo::create(0.3f, kPlugSeat)}),
         CallFunc::create([this] { afterMovePlugCallBack(); })}));
    changePrompt(7);
}

void MLV_BathRoomCleanScene::afterMovePlugCallBack() {
    if (KVTouchableSprite* plug = tools_[kPlug])
        if (Texture* seated = TextureCache::instance().addImage("xyg_wt_sz.png"))
            plug->setTexture(seated);
    MLV_Element* last = nullptr;
    for (int i = 0; i < kScrewCount; ++i) {
        MLV_Element* screw = MLV_Element::spriteWithFileName(kScrewPicture);
        if (!screw) continue;
        screw->setPosition(kScrewsEnterFrom);
        tub_->addChild(screw, kScrewZ, kScrewTags[i]);
        screw->runAction(MoveTo::create(0.3f, kScrewsAt[i]));
        last = screw;
    }
    // The arrows come when the last screw is in place.
    Node* timer = last ? static_cast<Node*>(last) : tub_;
    timer->runAction(Sequence::create(
        {DelayTime::create(0.3f), CallFunc::create([this] { showNailPrompt(); })}));
}

void MLV_BathRoomCleanScene::showNailPrompt() {
    for (int i = 0; i < kScrewCount; ++i) {
        MLV_Element* screw = getScrew(i);
        int slot = 4 + i;
        if (!screw || prompts_[slot]) continue;
        Vec2 at = screw->getPosition();
        Size s = screw->getContentSize();
        Vec2 arrowAt = i == 0   ? Vec2(at.x, at.y - s.height / 2)
                       : i == 1 ? Vec2(at.x + s.width / 2, at.y + s.height / 2)
                                : Vec2(at.x + 0.3f * s.width, at.y - 0.3f * s.height);
        fillPrompt(slot, arrowAt, kArrowRotation[slot]);
        blink(prompts_[slot]);
    }
    afterMovetooTarget(nullptr, kPlug);
}

// --- step 4: drill ---

void MLV_BathRoomCleanScene::moveBit(KVTouchableSprite* drill) {
    const Node* bit = nullptr;
    for (Node* child : drill->getChildren())
        if (child->getZOrder() == -1) bit = child;
    if (!bit) return;
    Vec2 b = bit->getPosition();
    Size bs = bit->getContentSize();
    Vec2 p = nodeToTub(drill, Vec2(b.x - bs.width / 2, b.y + 0.33f * bs.height));
    for (int i = 0; i < kScrewCount; ++i) {
        MLV_Element* screw = getScrew(i);
        if (!screw || !screw->getShow() || !screw->boundingBox().containsPoint(p)) continue;
        drillScrew(screw, i);
        return;  // one screw per move: the drill is gone now
    }
}

void MLV_BathRoomCleanScene::drillScrew(MLV_Element* screw, int index) {
    AudioEngine::instance().playEffect(kDrillSound);
    screw->setShow(false);
    // The touch goes off first, so the finger lifting later reaches no drill.
    if (KVTouchableSprite* drill = tools_[kDrill]) {
        tools_[kDrill] = nullptr;
        drill->setTouchEnabled(false);
        drill->removeFromParent();
    }
    Vec2 at = screw->getPosition();
    Size s = screw->getContentSize();
    drilling_ = KVTouchableSprite::spriteWithFileName("xmt_tool_zt_4.png");
    if (drilling_) {
        drilling_->setTouchEnabled(false);
        drilling_->setAnchorPoint({0.17f, 0.762f});
        drilling_->setPosition(
            toolLayer_->convertToNodeSpace(tub_->convertToWorldSpace({at.x + s.width / 2, at.y})));
        toolLayer_->addChild(drilling_, kToolZ);
    }
    Sprite* spin = Sprite::create("xmt_tool_zt_5.png");
    FiniteTimeAction* turn = Animate::create(
        Animation::createWithFiles({"xmt_tool_zt_5.png", "xmt_tool_zt_6.png"}, 0.1f, 5));
    Action* drilling =
        Sequence::create({turn, CallFunc::create([this] { afterMoveBitCallBack(); })});
    if (drilling_ && spin) {
        Size d = drilling_->getContentSize();
        spin->setPosition(d.width / 2, d.height / 2);
        drilling_->addChild(spin, -1);
        spin->runAction(drilling);
    } else {
        // Without the drilling pictures the step still ends after the same second.
        tub_->runAction(Sequence::create(
            {DelayTime::create(1.0f), CallFunc::create([this] { afterMoveBitCallBack(); })}));
    }
    screw->runAction(Repeat::create(RotateBy::create(0.1f, 80), 10));
    changePrompt(kScrewTags[index] - kScrewPromptBase);
}

void MLV_BathRoomCleanScene::afterMoveBitCallBack() {
    afterMovetooTarget(nullptr, kDrill);
    if (drilling_) {
        for (Node* child : drilling_->getChildren()) child->stopAllActions();
        drilling_->removeFromParent();
        drilling_ = nullptr;
    }
    if (!tools_[kDrill]) tools_[kDrill] = buildDrill();
}

// --- step 5: paint spray can ---

void MLV_BathRoomCleanScene::movepaintCan(KVTouchableSprite* can) {
    if (!paintEffect_) return;
    Vec2 e = paintEffect_->getPosition();
    Size es = paintEffect_->getContentSize();
    Vec2 c = nodeToTub(can, Vec2(e.x - es.width / 2, e.y + es.height / 2));
    Rect paint(c.x - 0.03f * es.width, c.y - 0.07f * es.height, 0.08f * es.width,
               0.15f * es.height);
    for (int i = 0; i < kCrackCount; ++i) {
        MLV_Element* crack = getCrack(i);
        if (!crack || !crack->getShow() || !crack->boundingBox().intersectsRect(paint)) continue;
        crack->setShow(false);
        crack->runAction(Sequence::create(
            {FadeOut::create(0.5f), CallFunc::create([this] { afterMovePaintCanCallBack(); })}));
    }
}

void MLV_BathRoomCleanScene::afterMovePaintCanCallBack() {
    afterMovetooTarget(nullptr, kPaintCan);
}

// --- prompts ---

void MLV_BathRoomCleanScene::fillPrompt(int slot, Vec2 position, float rotation) {
    if (prompts_[slot]) return;
    Sprite* arrow = Sprite::create(kArrowPicture);
    if (!arrow) return;
    arrow->setAnchorPoint({0, 0});
    arrow->setRotation(rotation);
    arrow->setPosition(position);
    arrow->setOpacity(0);
    tub_->addChild(arrow, kArrowZ);
    prompts_[slot] = arrow;
}

void MLV_BathRoomCleanScene::blink(Sprite* arrow) {
    if (!arrow) return;
    // A second start would stack a second blink on the first.
    arrow->stopAllActions();
    arrow->runAction(RepeatForever::create(
        Sequence::create({FadeIn::create(0.3f), FadeOut::create(0.5f), DelayTime::create(0.1f)})));
}

void MLV_BathRoomCleanScene::showPrompt(int slot) {
    if (slot < 1 || slot > kStainCount) return;
    if (!prompts_[slot]) {
        if (MLV_Element* stain = getStain(slot - 1)) {
            Vec2 at = stain->getPosition();
            Size s = stain->getContentSize();
            fillPrompt(slot, {at.x + s.width / 2, at.y - s.height / 2}, kArrowRotation[slot]);
        }
    }
    for (int n = 1; n <= kStainCount; ++n) blink(prompts_[n]);
}

void MLV_BathRoomCleanScene::showPlugPrompt() {
    if (!drain_ || plugSeated_) return;
    if (!prompts_[7]) {
        Vec2 at = drain_->getPosition();
        fillPrompt(7, {at.x + drain_->getContentSize().width / 2, at.y}, kArrowRotation[7]);
        blink(prompts_[7]);
    }
}

void MLV_BathRoomCleanScene::changePrompt(int slot) {
    if (slot < 1 || slot >= kPromptSlots || !prompts_[slot]) return;
    prompts_[slot]->removeFromParent();
    prompts_[slot] = nullptr;
}

// --- steps and the pass ---

bool MLV_BathRoomCleanScene::checkToolUsedFinish() const {
    for (bool used : toolUsed_)
        if (!used) return false;
    return true;
}

bool MLV_BathRoomCleanScene::isStepComplete(int toolIndex) const {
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
        case kPlug:
            return true;
        case kDrill:
            return !prompts_[4] && !prompts_[5] && !prompts_[6];
        case kPaintCan:
            for (int i = 0; i < kCrackCount; ++i) {
                MLV_Element* crack = getCrack(i);
                if (crack && crack->getOpacity() > 0) return false;
            }
            return true;
        default:
            return false;
    }
}

void MLV_BathRoomCleanScene::afterMovetooTarget(Node* element, int toolIndex) {
    if (checkToolUsedFinish()) return;
    if (element) element->removeFromParent();
    if (toolUsed_[toolIndex] || !isStepComplete(toolIndex)) return;
    toolUsed_[toolIndex] = true;
    if (toolIndex == kPaintCan) {
        if (!passed_) isPassTheLevel();
        return;
    }
    setToolStatus(true, toolIndex);
}

void MLV_BathRoomCleanScene::setToolStatus(bool finished, int toolIndex) {
    if (!finished || toolIndex < 0 || toolIndex >= kPaintCan) return;
    if (KVTouchableSprite* next = tools_[toolIndex + 1]) playToolAnimation(next);
}

void MLV_BathRoomCleanScene::playToolAnimation(KVTouchableSprite* sprite) {
    handOverTool(sprite, kPulse);
}

void MLV_BathRoomCleanScene::isPassTheLevel() {
    if (!checkToolUsedFinish()) return;
    setTouchEnabled(false);
    passed_ = true;
    playBalloonCelebration(celebrationLayer_.get(),
                           [this](int finished) { isPassTheLevelCallback(finished); });
}

void MLV_BathRoomCleanScene::isPassTheLevelCallback(int finished) {
    balloons_ = finished;
    if (balloons_ != 4) return;
    GameSharedService::getGameInstance()->finishedScene = 3;
    Director::instance().replaceScene(MLV_CleaningScene::scene());
}
