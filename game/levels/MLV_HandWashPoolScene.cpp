// The sink level: its screen, the coordinates between its layers, and the tools' delegate.
#include "game/levels/MLV_HandWashPoolScene.h"

#include <initializer_list>

#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/scene/Animation.h"
#include "engine/stage/Director.h"
#include "game/app/PNServices.h"
#include "game/app/SceneRoutes.h"
#include "game/app/ZRUtilities.h"
#include "game/levels/LevelKit.h"
#include "game/levels/MLV_HandWashPoolSceneData.h"

using namespace engine;
using namespace handwash;

MLV_HandWashPoolScene::MLV_HandWashPoolScene() : steps_(kSteps) {}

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
    steps_.attach({this, sink_, toolLayer_.get(), celebrationLayer_.get(), tools_},
                  {[this](int tool) { return isStepComplete(tool); },
                   [this](int tool) {
                       if (tool == kGlove) showTopTapSpPrompt();
                   },
                   [this] { return routes::displayScene(poolLayer_.get(), nullptr, nullptr); }});
    initSoil();
    initTool();
    initMenu();
    initWogs();

    showerId_ = AudioEngine::instance().playEffect(kWaterSound);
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
        water_->runAction(RepeatForever::create(Animate::create(
            Animation::createWithFiles({"xsc_wt_sl_2.png", "xsc_wt_sl_3.png"}, 0.3f, 1))));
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
        if (!tool || i == kSpray) continue;
        tool->setTouchEnabled(false);
        tool->setColor(kGrey);
    }
}

void MLV_HandWashPoolScene::initMenu() {
    placeMiniGameButton(addMiniGameButton(topLayer_.get()));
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

void MLV_HandWashPoolScene::didStartMovingSprite(KVTouchableSprite* sprite) {
    int index = indexOf(sprite);
    if (index < 0) return;
    sprite->stopAllActions();  // ends its pulse
    switch (index) {
        case kSpray:
            steps_.showStainPrompts();
            steps_.startSpray();
            break;
        case kTowel:
            for (int n = 1; n <= kStainCount; ++n) {
                MLV_Element* foam = getFoam(n - 1);
                if (foam && foam->getShow()) steps_.showStainPrompt(n);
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
            steps_.startSpraySound();
            steps_.playEffect(sprite);
            break;
        default:
            break;
    }
    sprite->setScale(kTools[index].dragScale);
}

void MLV_HandWashPoolScene::didMoveSprite(KVTouchableSprite* sprite) {
    switch (indexOf(sprite)) {
        case kSpray:
            steps_.moveDetergent(sprite);
            break;
        case kTowel:
            steps_.moveWipe(sprite);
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
        steps_.stopSpray();
    } else if (index == kInsectSpray) {
        steps_.stopSpraySound();
        steps_.removeEffect();
    }
    // A paper ball held by the glove goes home with it.
    sprite->setScale(kHomeScale);
    const ToolSpec& t = kTools[index];
    sprite->runAction(MoveTo::create(kBackHome, Vec2(t.homeX, homeY(t.homeHeight))));
}
