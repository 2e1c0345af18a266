/*
 * Runs one bird flight from take-off to the result panel. init builds the scenery layer and the
 * game layer, and goStart sets the bird flying. From then on update counts frames and turns the
 * distance flown into the score while the bird is in its flying state. birdLanded moves paused_
 * from kPlaying to kLanded, and the next update sees that, sets kFinished and opens the game-over
 * panel, or goes straight to ToResult if there is none.
 */
#include "game/minigames/birdfly/MiniGameBirdFlyScene.h"

#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/Director.h"
#include "engine/store/UserDefaults.h"
#include "game/app/GameKeys.h"
#include "game/app/MiniGameUtil.h"
#include "game/minigames/MiniGameCommomBgLayer.h"
#include "game/minigames/MiniGameGameOver.h"
#include "game/minigames/MiniGameGlobals.h"
#include "game/minigames/MiniGameResult.h"
#include "game/minigames/MiniGameSceneKit.h"
#include "game/minigames/birdfly/Bird.h"
#include "game/minigames/birdfly/BirdFlyElement.h"
#include "game/minigames/birdfly/BirdFlyGameLayer.h"

namespace {
constexpr int kGameZ = 1;
constexpr int kMiddleZ = 0;
constexpr int kWorldZ = 2;
constexpr int kLabelZ = 2;
constexpr float kSceneryStartX = 320 * 0.2f;
constexpr int kSceneryStepMin = 96;
constexpr int kSceneryStepMax = 256;
constexpr int kRecycleStepMin = 160;
constexpr int kRecycleStepMax = 320;
constexpr float kLabelRise = 60;
constexpr float kLabelSeconds = 0.3f;
}  // namespace

engine::Scene* MiniGameBirdFlyScene::scene() {
    return assembleGameScene<MiniGameBirdFlyScene>(
        {"MiniGameBirdFlyScene", MiniGameUtil::getBirdFlyPath("beijing.png"), -2, kGameZ, true,
         kPlaySeconds, kPlaySeconds, MiniGameOpening::Tap});
}

MiniGameBirdFlyScene* MiniGameBirdFlyScene::create() {
    return engine::createAutoreleased<MiniGameBirdFlyScene>();
}

bool MiniGameBirdFlyScene::init() {
    if (!MiniGameBaseLayer::init()) return false;
    const engine::Size frame(320, 480);
    MiniGameUtil::scaleLayerToMiddleBottom(this, frame);
    // The world layers sit unscaled in this fitted frame, so the view's top is the window's
    // top measured in frame points.
    float scale = MiniGameUtil::calculateFitScaleTimes(frame);
    // A window 960 high fitted at scale 2 gives a view height of 480; a scale of zero or less is
    // replaced by 1 to avoid dividing by it.
    viewHeight_ = engine::Director::instance().winSize().height / (scale > 0 ? scale : 1);
    paused_ = kPlaying;
    total_ = kTotalFrames;
    elapsed_ = 0;
    score_ = 0;
    coins_ = 0;
    startOffset_ = 0;
    best_ = engine::UserDefaults::instance().getIntegerForKey(GameKeys::kBirdFlyHighScore);

    middleLayer_ = engine::Layer::create();
    if (!middleLayer_) return false;
    middleLayer_->setAnchorPoint({0, 0});
    middleLayer_->setPosition(0, 0);
    addChild(middleLayer_, kMiddleZ);

    gameLayer_ = BirdFlyGameLayer::createLevel();
    if (!gameLayer_) return false;  // no bird, no game
    addChild(gameLayer_, kWorldZ);
    if (BirdFollow* camera = gameLayer_->getCamera()) {
        camera->setParallaxLayer(middleLayer_);
        // A step of no time puts both layers where the camera wants them before the first frame is
        // drawn.
        camera->step(0);
    }
    // The scenery is added to middleLayer_, so this has to come after that layer is made.
    LoadMiddleLayer();
    scheduleUpdate();
    return true;
}

void MiniGameBirdFlyScene::LoadMiddleLayer() {
    for (int kind : {BirdFlyElement::kCloud, BirdFlyElement::kHill}) {
        int n = createRandomInt(3, 5);
        float x = kSceneryStartX;
        for (int i = 0; i < n; ++i) {
            // x moves on before the piece is made, so a piece that fails leaves a gap and the
            // stored last x still covers it.
            x += createRandomInt(kSceneryStepMin, kSceneryStepMax);
            BirdFlyElement* e = BirdFlyElement::create(kind);
            if (!e) continue;
            int y = kind == BirdFlyElement::kCloud ? createRandomInt(kCloudLowY, kCloudHighY) : 0;
            e->setPosition(x, static_cast<float>(y));
            middleLayer_->addChild(e);
            e->scheduleUpdate();
        }
        (kind == BirdFlyElement::kCloud ? lastCloudX_ : lastHillX_) = x;
    }
}

// Clouds and hills each keep their own last x. With the last cloud at 500 and a step of 200 this
// returns 700, and the next cloud is measured from there.
float MiniGameBirdFlyScene::nextSceneryX(int kind) {
    float& last = kind == BirdFlyElement::kCloud ? lastCloudX_ : lastHillX_;
    last += createRandomInt(kRecycleStepMin, kRecycleStepMax);
    return last;
}

void MiniGameBirdFlyScene::goStart() {
    paused_ = kPlaying;
    Bird* bird = gameLayer_->getBird();
    bird->setState(Bird::kFlying);
    bird->setHorizontalSpeed(kFlyingSpeed);
    bird->setVerticalSpeed(kTakeOffSpeed);
    // What has scrolled by before the tap counts neither for the score nor for the spawns.
    float scrolled = std::fabs(gameLayer_->getPosition().x);
    gameLayer_->startFlying(scrolled);
    // GameTimeUpdate subtracts this from the bird's x, so it must be set before the first counted
    // frame.
    startOffset_ = scrolled;
}

void MiniGameBirdFlyScene::update(float) {
    // The clock and the score stand still in any other bird state, but the landing check below
    // still runs each frame.
    if (paused_ == kPlaying && gameLayer_->getBird()->getState() == Bird::kFlying) GameTimeUpdate();
    ChangeStateToResult();
}

void MiniGameBirdFlyScene::GameTimeUpdate() {
    // The clock counts updates, not seconds: 1200 frames shown at 60 to the second make the 20
    // seconds.
    ++elapsed_;
    float flown = gameLayer_->getBird()->getPosition().x - startOffset_;
    // The division is cut to a whole number before doubling, so the score moves in twos: 57 points
    // flown gives 5, then a score of 10.
    score_ = static_cast<int>(std::trunc(flown / 10)) * 2;
    if (display_) display_->getScoreAndTimer((total_ - elapsed_) / 60, score_);
    if (isTimeUp()) {
        // Time is up: the finger no longer works and the bird glides down.
        gameLayer_->setTouchAllowed(false);
        gameLayer_->setHolding(false);
    }
}

// Only a play still running can land, so a repeated report cannot bring back kLanded and open a
// second panel.
void MiniGameBirdFlyScene::birdLanded() {
    if (paused_ == kPlaying) paused_ = kLanded;
}

void MiniGameBirdFlyScene::ChangeStateToResult() {
    if (paused_ != kLanded) return;
    // Set before the panel is made, so later updates return at the test above.
    paused_ = kFinished;
    engine::Node* parent = getParent();
    engine::Node* over = parent ? MiniGameGameOver::scene(this) : nullptr;
    if (over) {
        parent->addChild(over, kMiniGameOverlayZ);
    } else {
        ENGINE_WARN("MiniGameBirdFlyScene: no game-over panel; showing the result");
        ToResult();
    }
    if (display_) display_->KeyAndKeyEffectEnd();
}

// The steps run one after the other: the label rises 60 points in 0.3 s, then fades for another
// 0.3 s. A picture that cannot be loaded just shows no label.
void MiniGameBirdFlyScene::showLabel(const std::string& picture, engine::Vec2 world) {
    engine::Sprite* label = engine::Sprite::create(MiniGameUtil::getBirdFlyPath(picture));
    if (!label) return;
    label->setPosition(convertToNodeSpace(world));
    addChild(label, kLabelZ);
    // Removed once faded, so a long flight does not pile up spent labels.
    label->runAction(engine::Sequence::create(
        {engine::MoveBy::create(kLabelSeconds, engine::Vec2(0, kLabelRise)),
         engine::FadeOut::create(kLabelSeconds), engine::RemoveSelf::create()}));
}

void MiniGameBirdFlyScene::ToResult() {
    // Coins and record are worked out before the check below, so both are done even when the panel
    // cannot be shown.
    coins_ = miniGameCoinsForScore(kMiniGameBirdFly, score_);
    best_ = miniGameRecordHighScore(kMiniGameBirdFly, score_, best_);
    engine::Scene* running = engine::Director::instance().getRunningScene();
    engine::Node* result = MiniGameResult::scene(score_, coins_, best_);
    if (!running || !result) {
        ENGINE_WARN("MiniGameBirdFlyScene: the result cannot be shown");
        return;
    }
    running->addChild(result, kMiniGameOverlayZ);
}
