/*
 * Runs the play of a catch game: a clock counted in frames, things dropped from the top edge and a
 * box steered by tilting the device. While playing, update advances the clock, may add a thing,
 * then turns the latest tilt reading into a speed and moves the box. Things fall and test
 * themselves against the box in their own updates, and report a catch through thingCaught, which
 * changes the score or the clock. They move only while paused_ is kPlaying, so endPlay freezes
 * them by setting kFinished before it puts up the closing panel.
 */
#include "game/minigames/getthing/MiniGameGetThingScene.h"

#include <algorithm>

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
#include "game/minigames/getthing/ThingTag.h"

namespace {
constexpr int kBackgroundZ = -2;
constexpr int kGameZ = 0;
// Things are drawn between the two halves, so one that drops into the box passes in front of its
// back and behind its front.
constexpr int kBoxBackZ = 1;
constexpr int kThingZ = 2;
constexpr int kBoxFrontZ = 3;
constexpr int kPlaySeconds = 45;
constexpr int kOrdinaryKindFirst = 3;
constexpr int kOrdinaryKindLast = 12;

// Per band of whole seconds: the frames before the next thing (band 0 draws its own), how
// many special and penalty things the band may make.
struct Band {
    int lastSecond;
    int interval;
    int maxSpecials;
    int maxPenalties;
};
// lastSecond is inclusive, and the bands must stay in rising order because bandOf takes the first
// that fits.
constexpr Band kBands[] = {
    {10, 0, 0, 1},
    {20, 48, 2, 2},
    {30, 36, 2, 0},
    {45, 24, 3, 3},
};
}  // namespace

engine::Scene* MiniGameGetThingScene::scene() {
    // Nothing falls before the tap; the box can be steered all the same.
    return assembleGameScene<MiniGameGetThingScene>(
        {"MiniGameGetThingScene", MiniGameUtil::getGetThingPath("bj.png"), kBackgroundZ, kGameZ,
         true, kPlaySeconds, kPlaySeconds, MiniGameOpening::Tap});
}

MiniGameGetThingScene* MiniGameGetThingScene::create() {
    return engine::createAutoreleased<MiniGameGetThingScene>();
}

bool MiniGameGetThingScene::init() {
    if (!MiniGameBaseLayer::init()) return false;
    size_ = engine::Director::instance().winSize();
    MiniGameUtil::scaleLayerToMiddleBottom(this, engine::Size(320, 480));
    unit_ = 1;
    // Scales the fall to the window: a 960-high window gives 1, a 480-high one 0.5, so the fall
    // takes about as long on both.
    fallFactor_ = size_.height / 960;
    paused_ = kPlaying;  // the scene sets it waiting under its tap screen
    total_ = kTotalFrames;
    elapsed_ = 0;
    score_ = 0;
    best_ = engine::UserDefaults::instance().getIntegerForKey(GameKeys::kGetHighScore);
    boxBack_ = engine::Sprite::create(MiniGameUtil::getGetThingPath("xiangzi_2.png"));
    boxFront_ = engine::Sprite::create(MiniGameUtil::getGetThingPath("xiangzi_1.png"));
    if (!boxBack_ || !boxFront_) return false;  // the whole game is catching into it
    boxSize_ = boxBack_->getContentSize();
    engine::Vec2 at(160, 0.6f * boxSize_.height);
    boxBack_->setPosition(at);
    boxFront_->setPosition(at);
    addChild(boxBack_, kBoxBackZ);
    addChild(boxFront_, kBoxFrontZ);
    spawnInterval_ = static_cast<int>((createRandomInt(0, 5) / 10.0 + 0.5) * 60);
    spawnTimer_ = 0;
    boxSpeed_ = 0;
    scheduleUpdate();
    setTouchMode(TouchMode::AllAtOnce);
    setTouchEnabled(true);  // taken and ignored, so nothing under the game reacts
    setAccelerometerEnabled(true);
    return true;
}

void MiniGameGetThingScene::onEnter() {
    MiniGameBaseLayer::onEnter();
    // One reading a frame.
    setAccelerometerInterval(engine::Director::instance().getAnimationInterval());
}

void MiniGameGetThingScene::goStart() {
    paused_ = kPlaying;
}

void MiniGameGetThingScene::update(float) {
    if (paused_ == kFinished) return;
    if (paused_ == kPlaying) {
        GameTimeUpdate();
        // The clock may just have run out; without this check a thing could still be added after
        // the end.
        if (paused_ != kPlaying) return;
        addThingToScene();
    }
    // The box can be steered before the tap too; nothing falls until then.
    didOperate();
    manRunAction();
}

// Whole seconds, rounded down: 2699 frames left show 44. A penalty can push elapsed_ past total_,
// hence the floor at 0.
void MiniGameGetThingScene::showTime() {
    if (display_) display_->getScoreAndTimer(std::max(0, (total_ - elapsed_) / 60), score_);
}

void MiniGameGetThingScene::GameTimeUpdate() {
    ++elapsed_;
    showTime();
    if (elapsed_ >= total_) endPlay();
}

void MiniGameGetThingScene::endPlay() {
    // Set first, so update returns early from now on and the end is handled once.
    paused_ = kFinished;
    if (engine::Node* parent = getParent()) {
        if (engine::Node* over = MiniGameGameOver::scene(this)) {
            parent->addChild(over, kMiniGameOverlayZ);
        } else {
            ENGINE_WARN("MiniGameGetThingScene: no game-over panel; showing the result");
            ToResult();
        }
    }
    if (display_) display_->KeyAndKeyEffectEnd();
}

// Takes seconds played, not seconds left: 10 gives band 0, 11 gives band 1, and a negative value
// or one above 45 gives -1.
int MiniGameGetThingScene::bandOf(int seconds) {
    if (seconds < 0) return -1;
    for (int i = 0; i < 4; ++i)
        if (seconds <= kBands[i].lastSecond) return i;
    return -1;
}

int MiniGameGetThingScene::penaltiesInBand(int seconds) const {
    int band = bandOf(seconds);
    return band < 0 ? 0 : bands_[band].penalties;
}

int MiniGameGetThingScene::specialsInBand(int seconds) const {
    int band = bandOf(seconds);
    return band < 0 ? 0 : bands_[band].specials;
}

int MiniGameGetThingScene::nextInterval(int band) {
    if (band == 0) return static_cast<int>((1 + createRandomInt(0, 2) / 10.0) * 60);
    return kBands[band].interval;
}

// A band's cap turns further draws into ordinary things. In band 0, r = 70 is ordinary since no
// specials are allowed; r = 20 makes the penalty thing once, then ordinary ones.
int MiniGameGetThingScene::chooseKind(int band, int r) {
    const Band& rule = kBands[band];
    BandCounts& made = bands_[band];
    // r = 50 is neither: an ordinary thing.
    if (r >= 51 && made.specials < rule.maxSpecials) {
        ++made.specials;
        return ThingTag::kSpecialKind;
    }
    if (r <= 49 && made.penalties < rule.maxPenalties) {
        ++made.penalties;
        return ThingTag::kPenaltyKind;
    }
    return createRandomInt(kOrdinaryKindFirst, kOrdinaryKindLast);
}

void MiniGameGetThingScene::addThingToScene() {
    if (++spawnTimer_ < spawnInterval_) return;
    // Reset before anything can fail, so a thing that cannot be made costs its turn instead of
    // being retried on the next frame.
    spawnTimer_ = 0;
    int r = createRandomInt(0, 99);
    int band = bandOf(elapsed_ / 60);
    if (band < 0) {
        spawnInterval_ = 0;
        return;
    }
    spawnInterval_ = nextInterval(band);
    int kind = chooseKind(band, r);
    float speed = unit_ * (2 + createRandomInt(0, 9) / 10.0f) * fallFactor_;
    ThingTag* thing = ThingTag::create(kind, speed);
    if (!thing) {
        ENGINE_WARN("MiniGameGetThingScene: thing %d cannot be made; skipped", kind);
        return;
    }
    engine::Size t = thing->getThingSize();
    // Keeps the thing's centre a full width from both sides: at width 40, a draw of 5 gives 200,
    // while 10 gives 360, cut to 280.
    float x = t.width + 320 * createRandomInt(0, 10) / 10.0f;
    x = std::min(x, 320 - t.width);
    // From the window's top edge in this layer's space: a layer fitted smaller than the window
    // (a short, wide one) would otherwise have things appear in mid-air.
    float top = getScaleY() > 0 ? size_.height / getScaleY() : size_.height;
    float y = top + t.height * createRandomInt(-5, 5) / 10.0f;
    thing->setPosition(x, y);
    addChild(thing, kThingZ);
    // From here the thing moves itself; this layer does not step it.
    thing->scheduleUpdate();
}

void MiniGameGetThingScene::didAccelerate(const engine::Acceleration& a) {
    tilt_ = a;
}

void MiniGameGetThingScene::didOperate() {
    // The clamp limits the box to 0.6 * 12.5 = 7.5 units a frame, however steep the tilt.
    float x = std::clamp(static_cast<float>(tilt_.x), -kMaxTilt, kMaxTilt);
    boxSpeed_ = x * kTiltSpeed;
}

void MiniGameGetThingScene::manRunAction() {
    if (!boxBack_) return;
    float half = boxSize_.width / 2;
    float x = boxBack_->getPositionX() + boxSpeed_;
    // Wraps only once the box is wholly out of view: at width 80 it leaves past 360 and re-enters
    // from -40.
    if (boxSpeed_ > 0 && x > 320 + half) x = -half;
    if (boxSpeed_ < 0 && x < -half) x = 320 + half;
    float y = boxBack_->getPositionY();
    boxBack_->setPosition(x, y);
    if (boxFront_) boxFront_->setPosition(x, y);
}

// At 2600 frames a penalty makes 2780, past the 2700 total, so the play ends on the next clock
// step.
void MiniGameGetThingScene::thingCaught(int kind) {
    if (kind == ThingTag::kPenaltyKind) {
        // The clock shows the loss at once; the next frame's check may end the play.
        elapsed_ += kPenaltyFrames;
        showTime();
    } else {
        score_ += kind == ThingTag::kSpecialKind ? kScoreSpecial : kScoreThing;
    }
}

void MiniGameGetThingScene::ToResult() {
    // Recorded before the result is built, because the result is given the updated best_.
    best_ = miniGameRecordHighScore(kMiniGameGetThing, score_, best_);
    int coins = miniGameCoinsForScore(kMiniGameGetThing, score_);
    engine::Scene* running = engine::Director::instance().getRunningScene();
    engine::Node* result = MiniGameResult::scene(score_, coins, best_);
    if (!running || !result) {
        ENGINE_WARN("MiniGameGetThingScene: the result cannot be shown");
        return;
    }
    running->addChild(result, kMiniGameOverlayZ);
}
