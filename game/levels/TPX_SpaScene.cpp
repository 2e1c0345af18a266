#include "TPX_SpaScene.h"

#include <cmath>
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
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Animation.h"
#include "engine/stage/Director.h"
#include "engine/stage/SceneTransition.h"
#include "engine/store/UserDefaults.h"
#include "engine/ui/Menu.h"

using namespace engine;

namespace {
constexpr float W = 320, H = 480;
const Size kFrame(W, H);

// Off the right edge, where every tool of another page waits.
constexpr float kAway = 480;
constexpr float kBackHome = 0.3f;

struct ToolSpec {
    const char* picture;
    Vec2 anchor;
    int z;
    int page;
    Vec2 home;
    float awayY;  // height of the 0.3 s move off the right edge on a page change
};
constexpr ToolSpec kTools[TPX_SpaScene::kToolCount] = {
    {"szt_xzl_mm.png", {0.5f, 0.5f}, 1, 0, {96, 62.4f}, 0.14f * H},
    {"szt_tool_hg.png", {0.5f, 0.5f}, 2, 0, {203.2f, 43.2f}, 0.1f * H},
    {"szt_tool_hg.png", {0.5f, 0.5f}, 2, 0, {244.8f, 43.2f}, 0.17f * H},
    {"szt_tool_zlq.png", {0.5f, 0.8865f}, 1, 1, {64, 115.2f}, 0.2f * H},
    {"szt_tool_qcdq.png", {0.5f, 0.917f}, 1, 1, {160, 72}, 0.13f * H},
    {"szt_tool_mq.png", {0.5f, 0.917f}, 1, 1, {256, 67.2f}, 0.12f * H},
    {"szt_tool_mj_1.png", {0.5f, 0.93f}, 2, 2, {192, 67.2f}, 0.1f * H},
    {"szt_tool_jmj_1.png", {0.5f, 1}, 2, 2, {128, 67.2f}, 0.15f * H},
    {"szt_xzl_fp_1.png", {0.5f, 0.5f}, 2, 2, {38.4f, 38.4f}, 0.08f * H},
    {"szt_tool_bt_1.png", {0.5f, 0.5f}, 1, 2, {268.8f, 38.4f}, 0.15f * H},
};
constexpr const char* kPlatePicture = "spa_tool_hg_2.png";
constexpr Vec2 kPlateHome(224, 48);
constexpr const char* kPowderBoxPicture = "szt_xzl_fp_2.png";
constexpr Vec2 kPowderBoxHome(38.4f, 38.4f);
constexpr float kSteamerScale = 0.7f;
constexpr float kPlateScaleX = 0.9f, kPlateScaleY = 0.3f;

// Where a slice snaps on each eye, and where it waits after being tapped off.
constexpr Vec2 kEyePoint[2] = {{121, 240}, {201, 240}};
constexpr Vec2 kCukeDrop[2] = {{448, 48}, {448, 57.6f}};

// Face pictures on the head, placed by girl-layer points, anchor (0, 1).
constexpr const char* kEyelashFrames[2][2] = {{"szt_wt_jm_1.png", "szt_wt_jm_2.png"},
                                              {"szt_wt_jm_3.png", "szt_wt_jm_4.png"}};
constexpr Vec2 kEyelashAt[2] = {{86, 249}, {179, 249}};
constexpr const char* kDarkCircles[2] = {"szt_wt_hyq_1.png", "szt_wt_hyq_2.png"};
constexpr Vec2 kDarkCircleAt[2] = {{95, 234}, {176, 234}};
constexpr Vec2 kHeadAt(34, 430);
constexpr Vec2 kBlackheadsAt(145, 201);

// Pimples as fractions of the head picture's size.
constexpr Vec2 kPimples[TPX_SpaScene::kPimpleCount] = {
    {0.3216f, 0.2059f}, {0.6171f, 0.3087f}, {0.5375f, 0.4956f}};

struct FreckleSpec {
    const char* picture;
    Vec2 at;  // in the texture, anchor (0, 1)
};
constexpr FreckleSpec kFreckles[] = {{"szt_wt_qb_1.png", {89, 224}},
                                     {"szt_wt_qb_2.png", {180, 224}}};

constexpr const char* kMaskFrames[] = {"szt_tool_mm_1.png", "szt_tool_mm_2.png",
                                       "szt_tool_mm_3.png"};
constexpr Vec2 kMaskAt(74, 346);
constexpr Vec2 kMaskGone(736, 43.2f);

constexpr int kTweezersAnimationTag = 1;

// A uniformly random whole number n with a <= n < b.
int getRandom(int a, int b) {
    return a + static_cast<int>(lrand48() % (b - a));
}

Animation* animationOf(std::initializer_list<const char*> frames, float delay) {
    Animation* animation = Animation::create();
    for (const char* f : frames) animation->addSpriteFrameWithFileName(f);
    animation->setDelayPerUnit(delay);
    return animation;
}

void setPicture(Sprite* sprite, const char* file) {
    if (!sprite) return;
    if (Texture* t = TextureCache::instance().addImage(file)) {
        sprite->setTexture(t);
        Size s = t->contentSize();
        sprite->setTextureRect(Rect(0, 0, s.width, s.height));
    }
}

AudioEngine& audio() {
    return AudioEngine::instance();
}
}  // namespace

Scene* TPX_SpaScene::scene() {
    TPX_SpaScene* level = create();
    if (!level) {
        ENGINE_WARN("TPX_SpaScene: the scene could not be built");
        return Scene::create();
    }
    return assembleLevelScene(
        "ui_bg_6.jpg", level,
        {{level->girlLayer_.get(), 2}, {level->toolLayer_.get(), 3}, {level->topLayer_.get(), 5}});
}

bool TPX_SpaScene::init() {
    if (!ZRSceneBase::init()) return false;
    PNAD::logFlurryEvent("TPX_SpaScene");

    girlLayer_ = Layer::create();
    toolLayer_ = Layer::create();
    topLayer_ = Layer::create();
    ZRUtilities::scaleLayerToLeftbottom(girlLayer_.get(), kFrame);
    ZRUtilities::scaleLayerToLeftbottom(toolLayer_.get(), kFrame);
    ZRUtilities::scaleLayerToLeftTop(topLayer_.get(), kFrame);

    initBody();
    initTool();
    initMenu();
    initFaceIll();
    setTouchEnabled(true);
    MenuItem* gift = addMiniGameButton(topLayer_.get());
    if (gift && gift->getParent()) {
        float stripHeight = 0;
        if (Texture* strip = TextureCache::instance().addImage("ui_ad.png"))
            stripHeight = strip->contentSize().height;
        Size b = gift->getContentSize();
        Vec2 centre(W / 2, H - stripHeight - b.height / 2 - 5);
        gift->getParent()->setPosition(centre - gift->getPosition());
    }
    return true;
}

// --- the girl ---

Vec2 TPX_SpaScene::girlToHead(Vec2 p) const {
    return head_->convertToNodeSpace(girlLayer_->convertToWorldSpace(p));
}

Vec2 TPX_SpaScene::toolToHead(Vec2 p) const {
    return head_->convertToNodeSpace(toolLayer_->convertToWorldSpace(p));
}

Vec2 TPX_SpaScene::headToTool(Vec2 p) const {
    return toolLayer_->convertToNodeSpace(head_->convertToWorldSpace(p));
}

Vec2 TPX_SpaScene::headCentre() const {
    Size s = head_->getContentSize();
    return headToTool({s.width / 2, s.height / 2});
}

void TPX_SpaScene::initBody() {
    body_ = Node::create();
    body_->setAnchorPoint({0, 0});
    body_->setPosition(0, 0);
    girlLayer_->addChild(body_, 0);

    head_ = Sprite::create("body_head.png");
    if (head_) {
        head_->setAnchorPoint({0, 1});
        head_->setPosition(kHeadAt);
        body_->addChild(head_, 1);

        Vec2 robeAt = girlToHead({0, H});
        float robeRight = robeAt.x;
        if (Sprite* robe = Sprite::create("body_body_1.png")) {
            robe->setAnchorPoint({0, 1});
            robe->setPosition(robeAt);
            head_->addChild(robe, -1);
            robeRight += robe->getContentSize().width;
        }
        if (Sprite* left = Sprite::create("body_body_2.png")) {
            left->setAnchorPoint({1, 1});
            left->setPosition(robeAt);
            head_->addChild(left, 0);
        }
        if (Sprite* right = Sprite::create("body_body_3.png")) {
            right->setAnchorPoint({0, 1});
            right->setPosition(robeRight, robeAt.y);
            head_->addChild(right, 0);
        }
        for (int eye = 0; eye < 2; ++eye) {
            if (Sprite* lash = Sprite::create(kEyelashFrames[eye][0])) {
                lash->setAnchorPoint({0, 1});
                lash->setPosition(girlToHead(kEyelashAt[eye]));
                head_->addChild(lash, 2);
                eyelashes_[eye] = lash;
            }
            if (Sprite* circle = Sprite::create(kDarkCircles[eye])) {
                circle->setAnchorPoint({0, 1});
                circle->setPosition(girlToHead(kDarkCircleAt[eye]));
                head_->addChild(circle, 1);
                darkCircles_[eye] = circle;
            }
        }
    }

    blackheads_ = MLV_Element::spriteWithFileName("szt_wt_ht.png");
    if (blackheads_) {
        blackheads_->setAnchorPoint({0, 1});
        blackheads_->setPosition(kBlackheadsAt);
        girlLayer_->addChild(blackheads_, 4);
    }

    freckles_ = RenderTexture::create(W, H);
    if (freckles_) {
        freckles_->setPosition(W / 2, H / 2);
        girlLayer_->addChild(freckles_.get(), 3);
        paintFreckles();
    }
    eraser_ = Sprite::create("mouth.png");
    if (eraser_) {
        eraser_->setScale(1.2f);
        eraser_->setBlendFunc(blend::kErase);
    }

    if (Sprite* hair = Sprite::create("body_hair_1.png")) {
        hair->setAnchorPoint({0, 1});
        hair->setPosition(kHeadAt);
        girlLayer_->addChild(hair, 5);
    }
}

void TPX_SpaScene::paintFreckles() {
    freckles_->beginWithClear(0, 0, 0, 0);
    for (const FreckleSpec& f : kFreckles) {
        Sprite* freckle = Sprite::create(f.picture);
        if (!freckle) continue;
        freckle->setAnchorPoint({0, 1});
        freckle->setPosition(f.at);
        freckle->visit(Renderer::instance());
    }
    freckles_->end();
}

void TPX_SpaScene::initFaceIll() {
    if (!head_) return;
    Size s = head_->getContentSize();
    for (int i = 0; i < kPimpleCount; ++i) {
        MLV_Element* pimple = MLV_Element::spriteWithFileName("szt_wt_dd_1.png");
        if (!pimple) continue;
        pimple->setPosition(kPimples[i].x * s.width, kPimples[i].y * s.height);
        pimple->setScale(0.8f + 0.1f * static_cast<float>(lrand48() % 6));
        head_->addChild(pimple, 5, kPimpleTag + i);
    }
    for (int i = 0; i < kHairCount / 2; ++i) {
        float dx = static_cast<float>(getRandom(15, 20));
        float dy = static_cast<float>(getRandom(-10, 10));
        float y = 0.46f * s.height + dy;
        if (MLV_Element* left = MLV_Element::spriteWithFileName("szt_wt_zm1.png")) {
            left->setPosition(0.42f * s.width - i * dx, y);
            head_->addChild(left, 0, kHairTag + 2 * i);
        }
        if (MLV_Element* right = MLV_Element::spriteWithFileName("szt_wt_zm.png")) {
            right->setPosition(0.58f * s.width + i * dx, y);
            head_->addChild(right, 0, kHairTag + 2 * i + 1);
        }
    }
}

MLV_Element* TPX_SpaScene::getPimple(int i) const {
    return head_ ? dynamic_cast<MLV_Element*>(head_->getChildByTag(kPimpleTag + i)) : nullptr;
}

MLV_Element* TPX_SpaScene::getRedSpot(int i) const {
    return head_ ? dynamic_cast<MLV_Element*>(head_->getChildByTag(kRedSpotTag + i)) : nullptr;
}

MLV_Element* TPX_SpaScene::getHair(int i) const {
    return head_ ? dynamic_cast<MLV_Element*>(head_->getChildByTag(kHairTag + i)) : nullptr;
}

Node* TPX_SpaScene::getSteam() const {
    return tools_[kSteamer] ? tools_[kSteamer]->getChildByTag(kSteamTag) : nullptr;
}

Node* TPX_SpaScene::getPowder() const {
    return tools_[kPuff] ? tools_[kPuff]->getChildByTag(kPowderTag) : nullptr;
}

// --- the tools ---

void TPX_SpaScene::initTool() {
    if (Sprite* shelf = Sprite::create("ui_zz_2.png")) {
        shelf->setAnchorPoint({0.5f, 0});
        shelf->setPosition(W / 2, 0);
        shelf->setScaleX(kAway / shelf->getContentSize().height);
        toolLayer_->addChild(shelf, 0);
    }
    if (Sprite* plate = Sprite::create(kPlatePicture)) {
        plate->setPosition(kPlateHome);
        toolLayer_->addChild(plate, 0);
        plate_ = plate;
    }
    if (Sprite* box = Sprite::create(kPowderBoxPicture)) {
        box->setPosition(kAway, 0.15f * H);
        toolLayer_->addChild(box, 2);
        powderBox_ = box;
    }
    for (int i = 0; i < kToolCount; ++i) {
        const ToolSpec& t = kTools[i];
        KVTouchableSprite* tool = KVTouchableSprite::spriteWithFileName(t.picture);
        if (!tool) continue;  // a missing picture only logs; its steps are skipped
        tool->setAnchorPoint(t.anchor);
        tool->setDelegate(this);
        if (t.page == 0) {
            tool->setPosition(t.home);
        } else {
            tool->setPosition(kAway, i == kSteamer ? 0.14f * H : 0.15f * H);
            tool->setVisible(false);
        }
        if (i == kSteamer) tool->setScale(kSteamerScale);
        if (i == kCuke1 || i == kCuke2) {
            Size s = tool->getContentSize();
            tool->setRect(Rect(0, 0, s.width, 1.5f * s.height));
            tool->setScaleX(kPlateScaleX);
            tool->setScaleY(kPlateScaleY);
        }
        toolLayer_->addChild(tool, t.z);
        tools_[i] = tool;
    }
}

KVTouchableSprite* TPX_SpaScene::makeStrip() {
    KVTouchableSprite* strip = KVTouchableSprite::spriteWithFileName(kTools[kStrip].picture);
    if (!strip) return nullptr;
    strip->setDelegate(this);
    toolLayer_->addChild(strip, kTools[kStrip].z);
    return strip;
}

int TPX_SpaScene::toolIndex(const KVTouchableSprite* sprite) const {
    for (int i = 0; i < kToolCount; ++i)
        if (sprite && tools_[i] == sprite) return i;
    return -1;
}

void TPX_SpaScene::goHome(int tool) {
    if (KVTouchableSprite* t = tools_[tool])
        t->runAction(MoveTo::create(kBackHome, kTools[tool].home));
}

void TPX_SpaScene::restOnPlate(KVTouchableSprite* slice) {
    slice->setScaleX(kPlateScaleX);
    slice->setScaleY(kPlateScaleY);
}

// --- the top strip and the page buttons ---

void TPX_SpaScene::initMenu() {
    float stripHeight = 0;
    if (Sprite* strip = Sprite::create("ui_ad.png")) {
        strip->setAnchorPoint({0, 1});
        strip->setPosition(0, H);
        topLayer_->addChild(strip);
        stripHeight = strip->getContentSize().height;
    }
    auto button = [&](const char* normal, const char* pressed, void (TPX_SpaScene::*action)(Ref*),
                      int z) -> MenuItem* {
        ImageMenuItem* item = ImageMenuItem::create(normal, pressed, MenuItem::bind(this, action));
        if (!item) return nullptr;
        item->setPositionY(H - stripHeight - item->getContentSize().height / 2 - 5);
        Menu* menu = Menu::createWithItem(item);
        menu->setPosition(0, 0);
        topLayer_->addChild(menu, z);
        return item;
    };
    nextItem_ = button("ui_next_1.png", "ui_next_2.png", &TPX_SpaScene::nextScene, 1);
    leftItem_ = button("ui_left_1.png", "ui_left_2.png", &TPX_SpaScene::selectUpStepCallback, 4);
    rightItem_ =
        button("ui_right_1.png", "ui_right_2.png", &TPX_SpaScene::selectNextStepCallback, 4);
    float leftWidth = leftItem_ ? leftItem_->getContentSize().width : 0;
    if (nextItem_) nextItem_->setPositionX(W - nextItem_->getContentSize().width / 2);
    if (leftItem_) leftItem_->setPositionX(leftWidth / 2);
    if (rightItem_) rightItem_->setPositionX(W - leftWidth / 2);
    updateArrows();
}

void TPX_SpaScene::updateArrows() {
    if (leftItem_) leftItem_->setVisible(page_ != 0);
    if (rightItem_) rightItem_->setVisible(page_ != kPageCount - 1);
    if (nextItem_) nextItem_->setVisible(page_ == kPageCount - 1);
}

void TPX_SpaScene::selectNextStepCallback(Ref*) {
    audio().playEffect("sub_button.wav");
    if (page_ < kPageCount - 1) ++page_;
    selectElementCallback();
    updateArrows();
}

void TPX_SpaScene::selectUpStepCallback(Ref*) {
    audio().playEffect("sub_button.wav");
    if (page_ > 0) --page_;
    selectElementCallback();
    updateArrows();
}

void TPX_SpaScene::selectElementCallback() {
    setTouchEnabled(true);
    // A tool still busy on the page being left (a slice hopping off, a strip peeling, the
    // curler curling) stops where it is, so its moves cannot bring it back on the wrong page.
    for (KVTouchableSprite* tool : tools_)
        if (tool) tool->stopAllActions();
    if (KVTouchableSprite* strip = tools_[kStrip]) {
        setPicture(strip, kTools[kStrip].picture);
        strip->setTouchEnabled(true);
    }

    for (int i = 0; i < kToolCount; ++i) {
        KVTouchableSprite* tool = tools_[i];
        if (!tool) continue;
        tool->runAction(MoveTo::create(kBackHome, {kAway, kTools[i].awayY}));
        if (i != kMaskTub) tool->setVisible(false);
    }
    if (plate_) plate_->runAction(MoveTo::create(kBackHome, {kAway, 0.17f * H}));
    if (powderBox_) powderBox_->runAction(MoveTo::create(kBackHome, {kAway, 0.08f * H}));

    if (page_ == 0) {
        for (int slice = 0; slice < 2; ++slice) {
            cukeState_[slice] = kOnPlate;
            cukeEye_[slice] = kNoEye;
            eyeCovered_[slice] = false;
            if (KVTouchableSprite* s = tools_[kCuke1 + slice]) {
                s->setOpacity(255);
                s->setVisible(true);
                restOnPlate(s);
                s->setTouchEnabled(true);
            }
            goHome(kCuke1 + slice);
        }
        if (plate_) plate_->runAction(MoveTo::create(kBackHome, kPlateHome));
        goHome(kMaskTub);
        if (KVTouchableSprite* tub = tools_[kMaskTub]) {
            tub->setVisible(true);
            tub->setTouchEnabled(true);
        }
    } else if (page_ == 1) {
        if (KVTouchableSprite* tub = tools_[kMaskTub]) {
            tub->stopAllActions();
            tub->setPosition(kAway, 0.145f * H);
        }
        if (mask_) {
            mask_->stopAllActions();
            mask_->setPosition(kMaskGone);
        }
        maskOn_ = false;
        for (int i : {kSteamer, kRemover, kSwab}) {
            goHome(i);
            if (tools_[i]) tools_[i]->setVisible(true);
        }
        if (tools_[kSteamer]) tools_[kSteamer]->setTouchEnabled(true);
    } else {
        for (int i : {kTweezers, kCurler, kStrip, kPuff}) {
            goHome(i);
            if (tools_[i]) tools_[i]->setVisible(true);
        }
        if (powderBox_) powderBox_->runAction(MoveTo::create(kBackHome, kPowderBoxHome));
        if (KVTouchableSprite* curler = tools_[kCurler]) {
            setPicture(curler, kTools[kCurler].picture);
            curler->setTouchEnabled(true);
        }
    }
}

// --- the tools' delegate ---

void TPX_SpaScene::didStartMovingSprite(KVTouchableSprite* sprite) {
    int tool = toolIndex(sprite);
    if (tool == kCuke1 || tool == kCuke2) {
        sprite->setScale(1);
    } else if (tool == kSteamer) {
        if (Node* old = getSteam()) old->removeFromParent();
        if (ParticleSystem* steam = ParticleSystem::create("frog1.plist")) {
            Size s = sprite->getContentSize();
            steam->setPosition(0.5f * s.width, 0.9f * s.height);
            steam->setScale(0.6f);
            steam->setAutoRemoveOnFinish(true);
            sprite->addChild(steam, -1, kSteamTag);
        }
    } else if (tool == kPuff) {
        if (Node* old = getPowder()) old->removeFromParent();
        if (ParticleSystem* powder = ParticleSystem::create("shuangshenfen.plist")) {
            Size s = sprite->getContentSize();
            powder->setPosition(0.5f * s.width, 0.55f * s.height);
            powder->setAutoRemoveOnFinish(true);
            sprite->addChild(powder, -1, kPowderTag);
        }
        setPicture(sprite, "szt_tool_fp.png");
    }
}

void TPX_SpaScene::didMoveSprite(KVTouchableSprite* sprite) {
    switch (toolIndex(sprite)) {
        case kCuke1:
        case kCuke2:
            moveCuke(sprite);
            break;
        case kMaskTub:
            moveMianMo(sprite);
            break;
        case kRemover:
            moveChuDouQi(sprite);
            break;
        case kSwab:
            moveMianQian(sprite);
            break;
        case kStrip:
            moveNosePaste(sprite);
            break;
        case kTweezers:
            moveNipperSp(sprite);
            break;
        case kCurler:
            moveEyelashCurler(sprite);
            break;
        case kPuff:
            moveFreckle(sprite);
            break;
        default:
            break;
    }
}

void TPX_SpaScene::didEndMovingSprite(KVTouchableSprite* sprite) {
    int tool = toolIndex(sprite);
    if (tool < 0) return;
    goHome(tool);
    if (tool == kCuke1 || tool == kCuke2) {
        restOnPlate(sprite);
    } else if (tool == kSteamer) {
        if (Node* steam = getSteam()) steam->removeFromParent();
    } else if (tool == kSwab) {
        pauseRedSpots();
    } else if (tool == kPuff) {
        setPicture(sprite, kTools[kPuff].picture);
        if (Node* powder = getPowder()) powder->removeFromParent();
    }
}

// --- cucumber slices ---

void TPX_SpaScene::moveCuke(KVTouchableSprite* slice) {
    int i = slice == tools_[kCuke1] ? 0 : 1;
    if (cukeState_[i] != kOnPlate) return;
    Size s = slice->getContentSize();
    Vec2 p = slice->getPosition();
    for (int eye : {kLeftEye, kRightEye}) {
        Vec2 e = kEyePoint[eye];
        Rect zone(e.x - 0.2f * s.width, e.y - 0.2f * s.height, 0.4f * s.width, 0.4f * s.height);
        if (eyeCovered_[eye] || !zone.containsPoint(p)) continue;
        slice->setPosition(e);
        slice->setTouchEnabled(false);  // the drag ends here, with no end call
        cukeState_[i] = kOnEye;
        cukeEye_[i] = eye;
        eyeCovered_[eye] = true;
        setTouchEnabled(true);
        return;
    }
}

void TPX_SpaScene::takeOffCuke(int i, bool fadeCircle) {
    KVTouchableSprite* slice = tools_[kCuke1 + i];
    if (!slice || cukeState_[i] != kOnEye) return;
    cukeState_[i] = kTakingOff;
    int eye = cukeEye_[i];
    if (fadeCircle && eye != kNoEye && !circleFaded_[eye]) {
        circleFaded_[eye] = true;
        if (Sprite* circle = darkCircles_[eye]) circle->runAction(FadeOut::create(0.2f));
    }
    Vec2 p = slice->getPosition();
    slice->runAction(Sequence::create({JumpTo::create(0.6f, {p.x + 2, p.y - 40}, 40, 1),
                                       FadeOut::create(0.3f), MoveTo::create(0.1f, kCukeDrop[i]),
                                       CallFunc::create([this, i] { afterCuke(i); })}));
}

void TPX_SpaScene::afterCuke(int i) {
    KVTouchableSprite* slice = tools_[kCuke1 + i];
    if (!slice) return;
    slice->runAction(Sequence::create(
        {FadeIn::create(0.1f), MoveTo::create(kBackHome, kTools[kCuke1 + i].home)}));
    slice->setTouchEnabled(true);
    restOnPlate(slice);
    if (cukeEye_[i] != kNoEye) eyeCovered_[cukeEye_[i]] = false;
    cukeEye_[i] = kNoEye;
    cukeState_[i] = kOnPlate;
}

void TPX_SpaScene::touchesBegan(TouchSet& touches, Event*) {
    Vec2 p = ZRUtilities::getLocationByTouchesInNode(touches, toolLayer_.get());
    if (maskOn_) {
        // Any tap while masked takes the slices off and hides the circles under them at once.
        for (int i = 0; i < 2; ++i) {
            if (cukeState_[i] != kOnEye) continue;
            int eye = cukeEye_[i];
            if (eye != kNoEye && !circleFaded_[eye]) {
                circleFaded_[eye] = true;
                if (Sprite* circle = darkCircles_[eye]) circle->setOpacity(0);
            }
            takeOffCuke(i, false);
        }
        Size s = head_ ? head_->getContentSize() : Size();
        if (head_ && Rect(0, 0, s.width, 0.733f * s.height).containsPoint(toolToHead(p)))
            peelMask();
        return;
    }
    for (int i = 0; i < 2; ++i) {
        KVTouchableSprite* slice = tools_[kCuke1 + i];
        if (slice && cukeState_[i] == kOnEye && slice->boundingBox().containsPoint(p))
            takeOffCuke(i, true);
    }
}

// --- face mask ---

void TPX_SpaScene::moveMianMo(KVTouchableSprite* tub) {
    if (maskOn_ || !head_ || page_ != 0) return;
    if (tub->getPosition().distance(headCentre()) >= tub->getContentSize().width / 2) return;
    if (!mask_) {
        mask_ = Sprite::create(kMaskFrames[0]);
        if (!mask_) return;
        mask_->setAnchorPoint({0, 1});
        toolLayer_->addChild(mask_.get(), 1);
    }
    mask_->stopAllActions();
    setPicture(mask_.get(), kMaskFrames[0]);
    mask_->setPosition(kMaskAt);
    tub->setVisible(false);
    tub->setTouchEnabled(false);
    setTouchEnabled(true);
    maskOn_ = true;
}

void TPX_SpaScene::peelMask() {
    maskOn_ = false;
    if (!mask_) return;
    Animation* peel = animationOf({kMaskFrames[0], kMaskFrames[1], kMaskFrames[2]}, 0.3f);
    mask_->runAction(
        Sequence::create({Animate::create(peel), CallFunc::create([this] { showMianMoTool(); })}));
}

void TPX_SpaScene::showMianMoTool() {
    setTouchEnabled(false);
    mask_->runAction(Sequence::create(
        {MoveTo::create(kBackHome, kMaskGone), CallFunc::create([this] { setMianMoEnable(); })}));
}

void TPX_SpaScene::setMianMoEnable() {
    KVTouchableSprite* tub = tools_[kMaskTub];
    if (!tub) return;
    tub->setTouchEnabled(true);
    if (page_ == 0) tub->setPosition(96, 69.6f);
    tub->setVisible(true);
}

// --- pimples and red spots ---

void TPX_SpaScene::moveChuDouQi(KVTouchableSprite* remover) {
    if (!head_) return;
    Vec2 p = toolToHead(remover->getPosition());
    for (int i = 0; i < kPimpleCount; ++i) {
        MLV_Element* pimple = getPimple(i);
        if (!pimple || !pimple->getShow() || !pimple->boundingBox().containsPoint(p)) continue;
        pimple->setShow(false);
        pimple->runAction(Sequence::create(
            {FadeOut::create(0.5f), CallFuncN::create([this](Node* n) { afterQuDou(n); })}));
    }
}

void TPX_SpaScene::afterQuDou(Node* pimple) {
    MLV_Element* spot = MLV_Element::spriteWithFileName("szt_wt_dd_2.png");
    if (!spot) return;
    spot->setPosition(pimple->getPosition());
    spot->setOpacity(0);
    head_->addChild(spot, 5, pimple->getTag() + 10);
    spot->runAction(FadeIn::create(0.3f));
}

void TPX_SpaScene::moveMianQian(KVTouchableSprite* swab) {
    if (!head_) return;
    Vec2 p = toolToHead(swab->getPosition());
    for (int i = 0; i < kPimpleCount; ++i) {
        MLV_Element* spot = getRedSpot(i);
        if (!spot || !spot->boundingBox().containsPoint(p)) continue;
        spot->resumeSchedulerAndActions();
        if (spot->getShow()) {
            spot->setShow(false);
            spot->stopAllActions();  // a fade-in not yet done gives way to the fade-out
            spot->runAction(FadeOut::create(1.5f));
        }
    }
}

void TPX_SpaScene::pauseRedSpots() {
    for (int i = 0; i < kPimpleCount; ++i)
        if (MLV_Element* spot = getRedSpot(i)) spot->pauseSchedulerAndActions();
}

void TPX_SpaScene::onEnterTransitionDidFinish() {
    ZRSceneBase::onEnterTransitionDidFinish();
    // Coming back on screen (from the hub) resumed every node's actions, the red spots' paused
    // fades too: once the whole scene has entered, they stop again unless the swab is on them.
    KVTouchableSprite* swab = tools_[kSwab];
    if (!swab || !swab->getIsMoving()) pauseRedSpots();
}

// --- nose strip ---

void TPX_SpaScene::moveNosePaste(KVTouchableSprite* strip) {
    if (!blackheads_ || !body_) return;
    Vec2 inBody = body_->convertToNodeSpace(toolLayer_->convertToWorldSpace(strip->getPosition()));
    if (!blackheads_->boundingBox().containsPoint(inBody)) return;
    strip->setTouchEnabled(false);
    Size s = strip->getContentSize();
    Vec2 b = blackheads_->getPosition();
    Vec2 onNose = toolLayer_->convertToNodeSpace(
        body_->convertToWorldSpace({b.x + 0.3f * s.width, b.y - 0.1f * s.height}));
    Animation* peel =
        animationOf({"szt_tool_bt_1.png", "szt_tool_bt_2.png", "szt_tool_bt_3.png"}, 0.3f);
    strip->runAction(Sequence::create(
        {MoveTo::create(kBackHome, onNose), CallFunc::create([this] { afterMoveBiTie(); }),
         DelayTime::create(1), Animate::create(peel), MoveTo::create(kBackHome, {384, 192}),
         CallFuncN::create([this](Node* n) { removeSp(n); })}));
}

void TPX_SpaScene::afterMoveBiTie() {
    if (!blackheads_ || !blackheads_->getShow()) return;
    blackheads_->setShow(false);
    blackheads_->runAction(FadeOut::create(0.3f));
}

void TPX_SpaScene::removeSp(Node* usedStrip) {
    KVTouchableSprite* strip = makeStrip();
    if (strip) {
        if (page_ == kPageCount - 1) {
            strip->setPosition(kTools[kStrip].home);
        } else {
            strip->setPosition(kAway, 24);
            strip->setVisible(false);
        }
    }
    if (usedStrip == tools_[kStrip]) tools_[kStrip] = strip;
    usedStrip->removeFromParent();
}

// --- tweezers ---

void TPX_SpaScene::moveNipperSp(KVTouchableSprite* tweezers) {
    if (!head_) return;
    Vec2 t = tweezers->getPosition();
    Vec2 headCorner = headToTool({0, 0});
    for (int i = 0; i < kHairCount; ++i) {
        MLV_Element* hair = getHair(i);
        if (!hair || !hair->getShow()) continue;
        Vec2 h = hair->getPosition() + headCorner;
        Size s = hair->getContentSize();
        if (std::trunc(std::fabs(t.x - h.x)) > 0.3f * s.width ||
            std::trunc(std::fabs(t.y - h.y)) > 0.4f * s.height)
            continue;
        tweezers->stopActionByTag(kTweezersAnimationTag);
        Action* pinch = Animate::create(
            animationOf({"szt_tool_mj_1.png", "szt_tool_mj_2.png", "szt_tool_mj_1.png"}, 0.2f));
        pinch->setTag(kTweezersAnimationTag);
        tweezers->runAction(pinch);
        hair->setShow(false);
        Vec2 p = hair->getPosition();
        hair->runAction(Sequence::create(
            {JumpTo::create(0.6f, {p.x + 2, p.y - 2}, 15, 1), FadeOut::create(0.3f)}));
    }
}

// --- eyelash curler ---

void TPX_SpaScene::moveEyelashCurler(KVTouchableSprite* curler) {
    if (!head_) return;
    Vec2 p = toolToHead(curler->getPosition());
    int eye = kNoEye;
    for (int e : {kLeftEye, kRightEye})
        if (eye == kNoEye && eyelashes_[e] && eyelashes_[e]->boundingBox().containsPoint(p))
            eye = e;
    if (eye == kNoEye) return;
    curler->setTouchEnabled(false);
    float leftWidth = eyelashes_[kLeftEye] ? eyelashes_[kLeftEye]->getContentSize().width : 0;
    Vec2 lash = eyelashes_[eye]->getPosition();
    Vec2 top = headToTool({lash.x + leftWidth / 2, lash.y});
    Animation* squeeze = animationOf({"szt_tool_jmj_1.png", "szt_tool_jmj_2.png"}, 0.5f);
    curler->runAction(Sequence::create({MoveTo::create(kBackHome, top),
                                        CallFunc::create([this, eye] { jiemaoAnimation(eye); }),
                                        Animate::create(squeeze), DelayTime::create(0.2f),
                                        CallFunc::create([this] { afterJuanJieMao(); })}));
}

void TPX_SpaScene::jiemaoAnimation(int eye) {
    if (curled_[eye] || !eyelashes_[eye]) return;
    curled_[eye] = true;
    eyelashes_[eye]->runAction(
        Animate::create(animationOf({kEyelashFrames[eye][0], kEyelashFrames[eye][1]}, 0.5f)));
}

void TPX_SpaScene::afterJuanJieMao() {
    KVTouchableSprite* curler = tools_[kCurler];
    if (!curler) return;
    goHome(kCurler);
    setPicture(curler, kTools[kCurler].picture);
    curler->setTouchEnabled(true);
    if (leftItem_) leftItem_->setVisible(true);
}

// --- powder puff ---

void TPX_SpaScene::moveFreckle(KVTouchableSprite* puff) {
    if (!freckles_ || !eraser_) return;
    Vec2 world = toolLayer_->convertToWorldSpace(puff->getPosition());
    eraser_->setPosition(freckles_->convertToNodeSpace(world));
    freckles_->begin();
    eraser_->visit(Renderer::instance());
    freckles_->end();
}

// --- finishing ---

void TPX_SpaScene::nextScene(Ref*) {
    if (finished_ || page_ != kPageCount - 1) return;
    finished_ = true;
    UserDefaults& store = UserDefaults::instance();
    store.setBoolForKey(GameKeys::kLevelPassed[3], true);
    store.flush();
    GameSharedService::getGameInstance()->finishedScene = 5;
    audio().playEffect("main_button.wav");
    Scene* display = routes::displayScene(girlLayer_.get(), nullptr, nullptr);
    if (!display) return;
    SceneTransition* fade = SceneTransition::create(SceneTransition::Kind::Fade, 0.2f, display);
    Director::instance().replaceScene(fade ? static_cast<Scene*>(fade) : display);
}
