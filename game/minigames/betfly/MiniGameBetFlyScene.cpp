/*
 * Runs the fly-swatting round, from the tap screen and count-down through play to the result. The
 * paused_ state gates update, which counts frames, refreshes the display and releases flies at a
 * rising pace. Touches only arm a swat point; the flies look for it in their own updates and
 * report a hit, which scores and disarms it. When the frames run out, the game-over panel or,
 * failing that, the result follows.
 */
#include "game/minigames/betfly/MiniGameBetFlyScene.h"

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/Director.h"
#include "engine/store/UserDefaults.h"
#include "game/app/GameKeys.h"
#include "game/app/MiniGameUtil.h"
#include "game/minigames/MiniGameBgLayer.h"
#include "game/minigames/MiniGameCommomBgLayer.h"
#include "game/minigames/MiniGameCountDownLayer.h"
#include "game/minigames/MiniGameGameOver.h"
#include "game/minigames/MiniGameGlobals.h"
#include "game/minigames/MiniGameResult.h"
#include "game/minigames/MiniGameSceneKit.h"

namespace {
// Puts the overlays above both the game layer at 0 and the display at 3.
constexpr int kOverlayZ = 10;
constexpr int kLidZ = 2;
constexpr int kFlyZ = 0;
// Feeds the display only. The round itself ends by total_, so the two must describe the same
// length.
constexpr int kPlaySeconds = 45;
}  // namespace

engine::Scene* MiniGameBetFlyScene::scene() {
    // Its own tap screen comes first and leads to the count-down.
    MiniGameBetFlyScene* layer = nullptr;
    engine::Scene* scene = assembleGameScene<MiniGameBetFlyScene>(
        {"MiniGameBetFlyScene", MiniGameUtil::getBetFlyPath("bj.png"), -2, 0, true, kPlaySeconds,
         kPlaySeconds, MiniGameOpening::None},
        &layer);
    // The tap screen is added to the layer's parent, so this has to wait until the scene is
    // assembled. The layer is null when that failed.
    if (layer) layer->initTapLayer();
    return scene;
}

MiniGameBetFlyScene* MiniGameBetFlyScene::create() {
    return engine::createAutoreleased<MiniGameBetFlyScene>();
}

bool MiniGameBetFlyScene::init() {
    if (!MiniGameBaseLayer::init()) return false;
    size_ = engine::Director::instance().winSize();
    MiniGameUtil::scaleLayerToMiddleBottom(this, engine::Size(320, 480));
    unit_ = 1;
    paused_ = kPlaying;
    total_ = kTotalFrames;
    elapsed_ = 0;
    score_ = 0;
    best_ = engine::UserDefaults::instance().getIntegerForKey(GameKeys::kBetFlyHighScore);
    spawnInterval_ = spawnIntervalAt(0);
    spawnTimer_ = 0;
    swatArmed_ = false;
    lid_ = engine::Sprite::create(MiniGameUtil::getBetFlyPath("gai.png"));
    if (!lid_) return false;  // the flies' home and the no-swat zone hang on it
    lid_->setPosition(size_.width * 0.55f, size_.height * 0.3f);
    addChild(lid_, kLidZ);
    scheduleUpdate();
    setTouchMode(TouchMode::AllAtOnce);
    setTouchEnabled(true);
    return true;
}

void MiniGameBetFlyScene::initTapLayer() {
    engine::Node* parent = getParent();
    engine::Node* tap = parent ? MiniGameBetFlyTapLayer::scene(this) : nullptr;
    // Set before the fallback below, because that path can reach goStart at once. Setting it
    // afterwards would overwrite kPlaying and leave the game waiting for good.
    paused_ = kWaiting;
    if (!tap) {
        ENGINE_WARN("MiniGameBetFlyScene: no tap screen; going straight to the count-down");
        goToStart();
        return;
    }
    parent->addChild(tap, kOverlayZ);
}

void MiniGameBetFlyScene::goToStart() {
    initCountDownLayer();
}

void MiniGameBetFlyScene::initCountDownLayer() {
    // Without a count-down nobody would call goStart later, so it is called here.
    if (!addCountDown(getParent(), this)) goStart();
}

void MiniGameBetFlyScene::goStart() {
    paused_ = kPlaying;
}

void MiniGameBetFlyScene::update(float) {
    if (paused_ != kPlaying) return;
    GameTimeUpdate();
    // Checked again because GameTimeUpdate may just have ended the round, and no fly should be
    // released after that.
    if (paused_ == kPlaying) addFlyToScene();
}

void MiniGameBetFlyScene::GameTimeUpdate() {
    ++elapsed_;
    // Whole seconds, rounded down: 119 frames left show 1, and fewer than 60 show 0.
    if (display_) display_->getScoreAndTimer((total_ - elapsed_) / 60, score_);
    if (elapsed_ >= total_) endPlay();
}

void MiniGameBetFlyScene::endPlay() {
    paused_ = kFinished;
    // A finger held down through the end must not swat on into the result.
    swatArmed_ = false;
    if (engine::Node* parent = getParent()) {
        if (engine::Node* over = MiniGameGameOver::scene(this)) {
            parent->addChild(over, kOverlayZ);
        } else {
            ENGINE_WARN("MiniGameBetFlyScene: no game-over panel; showing the result");
            ToResult();
        }
    }
    if (display_) display_->KeyAndKeyEffectEnd();
}

// Frames between two flies, so at 60 updates per second the pace climbs from one fly a second to
// five. Each limit belongs to the slower step: second 10 still gives 60, second 11 gives 36.
int MiniGameBetFlyScene::spawnIntervalAt(int seconds) {
    if (seconds <= 10) return 60;
    if (seconds <= 20) return 36;
    if (seconds <= 30) return 30;
    if (seconds <= 40) return 18;
    return 12;
}

// The steps come to 1, 1.5, 2 and 3 points per frame. The limits match those of the spawn interval
// except at 20, where the speed stays the same.
float MiniGameBetFlyScene::flySpeedAt(int seconds) {
    if (seconds <= 10) return maXFlySpeed / 3;
    if (seconds <= 30) return maXFlySpeed * 0.5f;
    if (seconds <= 40) return maXFlySpeed / 1.5f;
    return maXFlySpeed;
}

void MiniGameBetFlyScene::addFlyToScene() {
    if (++spawnTimer_ < spawnInterval_) return;
    // Reset before the fly is made, so a failure waits a full interval instead of trying again
    // every frame.
    spawnTimer_ = 0;
    int seconds = elapsed_ / 60;
    // A new pace is picked up only when a fly is due, so an interval already running keeps its old
    // length.
    spawnInterval_ = spawnIntervalAt(seconds);
    FlyTag* fly = FlyTag::create(flySpeedAt(seconds));
    if (!fly) {
        ENGINE_WARN("MiniGameBetFlyScene: a fly cannot be made; skipped");
        return;
    }
    // The fly starts tiny, transparent and below the lid in z-order, then slides out from under
    // it. It reaches half size after 1 s, about as long as its 60 rest frames at 60 updates per
    // second.
    fly->setScale(0.1f);
    fly->setOpacity(0);
    fly->setRotation(-40);
    fly->setPosition(size_.width * 0.58f, size_.height * 0.26f);
    addChild(fly, kFlyZ);
    fly->runAction(engine::Spawn::create(
        {engine::MoveTo::create(0.5f, engine::Vec2(size_.width * 0.52f, size_.height * 0.33f)),
         engine::ScaleTo::create(1.0f, 0.5f), engine::FadeIn::create(0.5f)}));
    fly->scheduleUpdate();
}

void MiniGameBetFlyScene::touchesBegan(engine::TouchSet& touches, engine::Event*) {
    // An armed point stays where it is until it hits or a finger lifts, so further fingers cannot
    // move it.
    if (swatArmed_) return;
    for (engine::Touch* touch : touches) {
        // The flies live in this fitted layer, so the swat is taken in its space.
        engine::Vec2 p = convertToNodeSpace(touch->location());
        engine::Vec2 lid = lid_ ? lid_->getPosition() : engine::Vec2();
        // A touch on the lid, edge of the circle included, arms nothing, which keeps flies from
        // being swatted as they crawl out. If several touches qualify, the last one in the set
        // wins.
        if (p.distance(lid) > unit_ * kLidRadius) {
            swatPoint_ = p;
            swatArmed_ = true;
        }
    }
}

void MiniGameBetFlyScene::touchesEnded(engine::TouchSet&, engine::Event*) {
    swatArmed_ = false;
}

void MiniGameBetFlyScene::touchesCancelled(engine::TouchSet&, engine::Event*) {
    swatArmed_ = false;
}

// Called by the fly that was hit. Disarming here limits a swat to one fly, since the next fly to
// look finds nothing armed.
void MiniGameBetFlyScene::flySwatted() {
    ++score_;
    swatArmed_ = false;
}

void MiniGameBetFlyScene::ToResult() {
    // The record is updated first so that the panel gets the new best. The coins are only worked
    // out here; the result panel adds them to the total.
    best_ = miniGameRecordHighScore(kMiniGameBetFly, score_, best_);
    int coins = miniGameCoinsForScore(kMiniGameBetFly, score_);
    engine::Scene* running = engine::Director::instance().getRunningScene();
    engine::Node* result = MiniGameResult::scene(score_, coins, best_);
    if (!running || !result) {
        ENGINE_WARN("MiniGameBetFlyScene: the result cannot be shown");
        return;
    }
    running->addChild(result, kOverlayZ);
}
