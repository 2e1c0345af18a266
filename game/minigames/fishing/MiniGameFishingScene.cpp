/*
 * Runs a timed fishing game in which a tap casts a swinging hook to catch fish and shells. After
 * goStart, update advances the clock, then the hook, then the fish, shells and bubbles, so that
 * catches are placed at the hook's new position. hookState_ and carrying_ are shared: hookCatch
 * sets them to reel in one catch, and fishHookUpdate clears them at the rest length, which sends
 * the catch through flyToTheBoat to landed, where it scores. endPlay stops play and leads to the
 * game-over panel and the result.
 */
#include "game/minigames/fishing/MiniGameFishingScene.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/input/Touch.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Animation.h"
#include "engine/stage/Director.h"
#include "engine/store/UserDefaults.h"
#include "game/app/GameConstants.h"
#include "game/app/MiniGameUtil.h"
#include "game/minigames/MiniGameCommomBgLayer.h"
#include "game/minigames/MiniGameGameOver.h"
#include "game/minigames/MiniGameGlobals.h"
#include "game/minigames/MiniGameResult.h"
#include "game/minigames/MiniGameSceneKit.h"

namespace {
constexpr float kWidth = 320;
constexpr float kHeight = 480;
constexpr int kLineZ = 1;
constexpr int kThingZ = 2;
constexpr int kLabelZ = 10;
constexpr int kBubbleZ = 10;
constexpr float kBonusSpeed = 2.1f;
constexpr float kFlightSeconds = 1;
constexpr const char* kReelSound = "lagan.mp3";
constexpr const char* kLandSound = "WhackBoo_normal.mp3";

std::string picture(const std::string& name) {
    return MiniGameUtil::getFishingPath(name);
}

// A format with a single %d works too, since printf ignores surplus arguments; b is then unused.
std::string numbered(const char* format, int a, int b = 0) {
    char name[32];
    std::snprintf(name, sizeof name, format, a, b);
    return picture(name);
}

float radians(float degrees) {
    return degrees * static_cast<float>(M_PI) / 180;
}

engine::Sprite* seaPicture(const char* name, engine::Vec2 at, engine::Vec2 anchor) {
    engine::Sprite* s = engine::Sprite::create(picture(name));
    if (!s) return nullptr;
    s->setAnchorPoint(anchor);
    s->setPosition(at);
    return s;
}
}  // namespace

engine::Scene* MiniGameFishingScene::scene() {
    return assembleGameScene<MiniGameFishingScene>(
        {"MiniGameFishingScene", "", 0, 0, true, 45, -1, MiniGameOpening::CountDown});
}

MiniGameFishingScene* MiniGameFishingScene::create() {
    return engine::createAutoreleased<MiniGameFishingScene>();
}

bool MiniGameFishingScene::init() {
    if (!MiniGameBaseLayer::init()) return false;
    best_ =
        engine::UserDefaults::instance().getIntegerForKey(miniGameHighScoreKey(kMiniGameFishing));
    MiniGameUtil::scaleLayerToMiddleBottom(this, engine::Size(kWidth, kHeight));

    // The sea up to its top, the sky above it, both stretched to the frame's width.
    const std::pair<const char*, float> bands[] = {{"sea.png", 0}, {"bg.png", kSeaTop}};
    for (const auto& [name, bottom] : bands) {
        engine::Sprite* s = seaPicture(name, {kWidth / 2, bottom}, {0.5f, 0});
        // A missing band is skipped, as play does not depend on it, while a missing boat, line or
        // hook makes init fail.
        if (!s) continue;
        // The width test avoids a division by zero for an empty picture.
        if (s->getContentSize().width > 0) s->setScaleX(kWidth / s->getContentSize().width);
        addChild(s, 0);
    }
    engine::Sprite* boat = engine::Sprite::create(picture("chuan.png"));
    line_ = engine::Sprite::create(picture("xian.png"));
    hook_ = engine::Sprite::create(picture("gou.png"));
    if (!boat || !line_ || !hook_) {
        ENGINE_WARN("MiniGameFishingScene: the boat, the line or the hook is missing");
        return false;
    }
    engine::Size b = boat->getContentSize();
    boat->setAnchorPoint({0, 0});
    boat->setPosition(kWidth / 2, kSeaTop - 0.2f * b.height);
    addChild(boat, 0);

    // Line lengths are multiples of the unscaled picture height: with a height of 20, a length of
    // 3 reaches 60 points.
    lineUnit_ = line_->getContentSize().height;
    lineOrigin_ = engine::Vec2(kWidth / 2 + 2, kSeaTop + 0.63f * b.height);
    restHeight_ = lineOrigin_.y - lineUnit_ * kRestLength;
    // A catch flies to the first point, up and left of the line's top, and then to the second,
    // inside the boat picture.
    wayPoint_ = lineOrigin_ + engine::Vec2(-32, 48);
    basketPoint_ = boat->getPosition() + engine::Vec2(0.4f * b.width, 0.2f * b.height);
    // Anchoring both pictures at their top makes the line turn and stretch from its fixed end, and
    // hangs the hook from the line's lower end.
    line_->setAnchorPoint({0.5f, 1});
    hook_->setAnchorPoint({0.5f, 1});
    addChild(line_, kLineZ);
    addChild(hook_, kLineZ);
    length_ = kRestLength;
    reelSpeed_ = 1;
    placeHook();

    // The intervals are in updates, 60 to a second: a draw of 5 waits 300 updates.
    bonusInterval_ = createRandomInt(5, 15) * 60;
    shellInterval_ = createRandomInt(3, 8) * 60;
    bubbleInterval_ = createRandomInt(3, 6) * 60;

    scheduleUpdate();
    setTouchMode(TouchMode::AllAtOnce);
    setTouchEnabled(true);
    return true;
}

// The sea stays empty until this call, because update does nothing before the state is kPlaying.
void MiniGameFishingScene::goStart() {
    paused_ = kPlaying;
    for (int i = 0; i < kStartFish; ++i) addOneFishToScene();
}

// Returns a separate list, so update can walk it while fish are removed from the layer or added to
// it. A fish added during the walk first moves on the next update.
std::vector<FishTag*> MiniGameFishingScene::fish() const {
    std::vector<FishTag*> out;
    for (engine::Node* n : getChildren())
        if (auto* f = dynamic_cast<FishTag*>(n)) out.push_back(f);
    return out;
}

std::vector<ShellTag*> MiniGameFishingScene::shells() const {
    std::vector<ShellTag*> out;
    for (engine::Node* n : getChildren())
        if (auto* s = dynamic_cast<ShellTag*>(n)) out.push_back(s);
    return out;
}

std::vector<BubbleTag*> MiniGameFishingScene::bubbles() const {
    std::vector<BubbleTag*> out;
    for (engine::Node* n : getChildren())
        if (auto* b = dynamic_cast<BubbleTag*>(n)) out.push_back(b);
    return out;
}

void MiniGameFishingScene::update(float) {
    if (paused_ != kPlaying) {
        stopReelSound();
        return;
    }
    // The pause screen stopped every sound: once back, the reel sound starts again.
    if (display_ && display_->getIsPause()) {
        // The first update that sees the flag only notes it; the next one restarts the sound and
        // clears the flag.
        if (!pauseNoted_) {
            pauseNoted_ = true;
        } else {
            if (reelSound_) {
                // The old id has to be dropped, since startReelSound does nothing while one is
                // held.
                reelSound_ = 0;
                startReelSound();
            }
            display_->setIsPause(false);
            pauseNoted_ = false;
        }
    }
    if (!carrying_ && reelSound_) stopReelSound();
    ++bonusTimer_;
    GameTimeUpdate();
    // GameTimeUpdate may have just ended the play, and nothing may be moved or caught after that.
    if (paused_ != kPlaying) return;
    // Runs before the catches are updated: they follow the hook without lagging a frame, and they
    // see at once when reeling has ended.
    fishHookUpdate();
    for (FishTag* f : fish()) updateFish(f);
    for (ShellTag* s : shells()) updateShell(s);
    addShelleToScene();
    for (BubbleTag* b : bubbles()) updateBubble(b);
    addBubbleToScene();
}

void MiniGameFishingScene::GameTimeUpdate() {
    ++elapsed_;
    if (display_) display_->getScoreAndTimer(remainingSeconds(), score_);
    if (elapsed_ >= total_) endPlay();
}

void MiniGameFishingScene::endPlay() {
    // Set before the panel is built, so update stops the hook and landed no longer adds points.
    paused_ = kFinished;
    stopReelSound();
    if (engine::Node* parent = getParent()) {
        if (engine::Node* over = MiniGameGameOver::scene(this)) {
            parent->addChild(over, kMiniGameOverlayZ);
        } else {
            ENGINE_WARN("MiniGameFishingScene: no game-over panel; showing the result");
            ToResult();
        }
    }
    if (display_) display_->KeyAndKeyEffectEnd();
}

// Angle 0 hangs straight down and a positive angle lies to the left. With 100 points of line at 30
// degrees the hook is 50 left of the origin and about 87 below it.
engine::Vec2 MiniGameFishingScene::hookPositionAt(float angle, float length) const {
    float r = lineUnit_ * length;
    return lineOrigin_ - engine::Vec2(std::sin(radians(angle)) * r, std::cos(radians(angle)) * r);
}

// Line and hook are separate sprites, so both are set from the same angle and length to stay
// joined.
void MiniGameFishingScene::placeHook() {
    line_->setRotation(angle_);
    line_->setScaleY(length_);
    line_->setPosition(lineOrigin_);
    hook_->setPosition(hookPositionAt(angle_, length_));
    hook_->setRotation(angle_);
}

// The angle changes by one degree an update while swinging and stays fixed during a cast, so the
// hook goes out and back along one straight path.
void MiniGameFishingScene::fishHookUpdate() {
    switch (hookState_) {
        case kSwingRight:
            if (++angle_ >= kMaxAngle) hookState_ = kSwingLeft;
            break;
        case kSwingLeft:
            if (--angle_ <= -kMaxAngle) hookState_ = kSwingRight;
            break;
        case kCasting: {
            length_ += reelSpeed_;
            engine::Vec2 p = hookPositionAt(angle_, length_);
            // Leaving the screen at the left, right or bottom turns the empty hook back.
            if (p.x < 0 || p.x > kWidth || p.y < 0) hookState_ = kReeling;
            break;
        }
        case kReeling:
            length_ -= reelSpeed_;
            // Back to the rest length, the hook's rest height when hanging straight: a
            // slanted cast leaves no longer line swinging below the screen.
            if (length_ <= kRestLength) {
                // Clamped because a step can overshoot, and the swing would then go on with a
                // shorter line.
                length_ = kRestLength;
                hookState_ = swingBeforeCast_;
                // Restores the pace a heavy catch may have halved; the next cast uses the same
                // variable to run out.
                reelSpeed_ = 1;
                carrying_ = false;
                stopReelSound();
            }
            break;
        default:
            break;
    }
    placeHook();
}

// Taps during a cast or while reeling are ignored. The swing direction is saved so that the hook
// resumes it afterwards.
void MiniGameFishingScene::touchesBegan(engine::TouchSet&, engine::Event*) {
    if (paused_ != kPlaying) return;
    if (hookState_ != kSwingRight && hookState_ != kSwingLeft) return;
    swingBeforeCast_ = hookState_;
    hookState_ = kCasting;
}

// Called once for each fish that leaves or lands during play, which keeps the number in the sea
// steady as long as pictures load. The bonus timer is tested here alone, so a due bonus fish waits
// for the next replacement.
FishTag* MiniGameFishingScene::addOneFishToScene() {
    int kind = createRandomInt(1, 16);
    int b = createRandomInt(0, 9);
    int c = createRandomInt(0, 10);
    float speed = 1 + c / 10.0f;
    FishTag* f = FishTag::create(numbered("y%d.png", kind));
    if (!f) return nullptr;
    engine::Size s = f->getContentSize();
    float y = static_cast<float>(createRandomInt(48, static_cast<int>(kSeaTop - 2 * s.height)));
    int d = createRandomInt(0, 5);
    bool right = b > 4;
    // Starts 1 to 1.5 widths outside the edge, within the 2 widths at which updateFish removes a
    // fish. A 40-point fish with d = 3 starts at -52 or 372, against limits of -80 and 400.
    float offset = s.width * (1 + d / 10.0f);
    f->setKind(kind);
    f->setAnchorPoint({0.3f, 0.5f});
    if (bonusTimer_ > bonusInterval_) {
        int n = createRandomInt(11, 12);
        if (engine::Texture* gold =
                engine::TextureCache::instance().addImage(numbered("y%d_%d.png", n, 1))) {
            f->setTexture(gold);
            // The sprite still has the rectangle of the first picture, so it is reset to cover the
            // new texture.
            f->setTextureRect(engine::Rect(engine::Vec2(), gold->contentSize()));
        }
        engine::Animation* swim = engine::Animation::create();
        if (swim) {
            for (int frame = 1; frame <= 4; ++frame)
                swim->addSpriteFrameWithFileName(numbered("y%d_%d.png", n, frame));
            swim->setDelayPerUnit(0.1f);
            f->runAction(engine::RepeatForever::create(engine::Animate::create(swim)));
        }
        // Kind 11 or 12 counts as big, so a bonus fish is reeled in at half speed and scores 5 on
        // landing.
        f->setKind(n);
        f->setBonus(true);
        speed = kBonusSpeed;
        s = f->getContentSize();
        // Worked out again because the new picture may have another width, and the start must stay
        // within the removal limit.
        offset = s.width * (1 + d / 10.0f);
        bonusTimer_ = 0;
        bonusInterval_ = createRandomInt(5, 15) * 60;
    }
    f->setFlipX(right);
    f->setSpeed(right ? speed : -speed);
    f->setPosition(right ? -offset : kWidth + offset, y);
    addChild(f, kThingZ);
    return f;
}

// Nothing is caught while the hook swings or already carries something. Both boxes are in this
// layer's coordinates, so they can be compared directly.
bool MiniGameFishingScene::hookCanCatch(const engine::Node* thing) const {
    return (hookState_ == kCasting || hookState_ == kReeling) && !carrying_ &&
           hook_->boundingBox().intersectsRect(thing->boundingBox());
}

// Turns a cast into reeling at once. carrying_ keeps the remaining fish and shells of the same
// update from being caught as well.
void MiniGameFishingScene::hookCatch(float reelSpeed) {
    carrying_ = true;
    hookState_ = kReeling;
    reelSpeed_ = reelSpeed;
    startReelSound();
}

void MiniGameFishingScene::updateFish(FishTag* f) {
    switch (f->getState()) {
        case FishTag::kSwimming: {
            f->setPositionX(f->getPosition().x + f->getSpeed());
            float w = f->getContentSize().width;
            float x = f->getPosition().x;
            if (x < -2 * w || x > kWidth + 2 * w) {
                // Gone off the far side: it goes, and a new fish comes.
                f->removeFromParent();
                addOneFishToScene();
                // The fish may no longer exist after its removal, so it is not touched again.
                return;
            }
            if (!hookCanCatch(f)) return;
            // At 0.5 a big fish needs twice as many updates as a small one to come up the same
            // length of line.
            hookCatch(f->isBig() ? 0.5f : 1);
            f->setState(FishTag::kHooked);
            f->setFlipX(false);
            f->setRotation(angle_ + 90);
            if (f->isBonus()) {
                // Puts the clock back; elapsed_ may go below zero early in the play, which just
                // moves the end further off.
                elapsed_ -= kBonusFrames;
                f->stopAllActions();
                showRisingLabel("j5s.png", f->getPosition(), 60);
            }
            // hookCatch has set kReeling, so the fish is placed on the hook in the same update.
            [[fallthrough]];
        }
        case FishTag::kHooked:
            if (hookState_ == kReeling) {
                f->setPosition(hook_->getPosition());
                return;
            }
            // The hook is back at its rest length and free, so another cast can begin while this
            // fish is in the air.
            f->setState(FishTag::kFlying);
            f->setRotation(0);
            flyToTheBoat(f, 0.1f);
            break;
        default:
            break;
    }
}

void MiniGameFishingScene::addShelleToScene() {
    if (++shellTimer_ < shellInterval_) return;
    shellTimer_ = 0;
    // With the sea full the attempt is dropped, and the next one comes after the same interval, as
    // no new one is drawn.
    if (static_cast<int>(shells().size()) >= kMaxShells) return;
    float x = kWidth * createRandomInt(2, 8) / 10.0f;
    // Gives heights from 25 up to just under 73, near the bottom of the sea.
    float y = static_cast<float>(kHeight * drand48() / 10 + 25);
    int lifetime = createRandomInt(4, 6) * 60;
    if (ShellTag* shell = addShellAt({x, y}, lifetime)) {
        shell->setOpacity(0);
        shell->runAction(engine::FadeIn::create(1.5f));
    }
    shellInterval_ = createRandomInt(3, 8) * 60;
}

ShellTag* MiniGameFishingScene::addShellAt(engine::Vec2 at, int lifetime) {
    ShellTag* shell = ShellTag::create(picture("beike1.png"));
    if (!shell) return nullptr;
    shell->setPosition(at);
    shell->setLifetime(lifetime);
    addChild(shell, kThingZ);
    return shell;
}

void MiniGameFishingScene::updateShell(ShellTag* shell) {
    switch (shell->getState()) {
        case ShellTag::kLying:
            shell->setCounter(shell->getCounter() + 1);
            // Equality makes this run once, on the update when the shell opens; it cuts short any
            // fade-in and starts the opening loop.
            if (shell->getCounter() == ShellTag::kOpenAfter) {
                shell->stopAllActions();
                shell->setOpacity(255);
                if (engine::Animation* open = engine::Animation::create()) {
                    for (int frame : {1, 2, 3, 2, 1})
                        open->addSpriteFrameWithFileName(numbered("beike%d.png", frame));
                    open->setDelayPerUnit(0.5f);
                    shell->runAction(engine::RepeatForever::create(engine::Animate::create(open)));
                }
            }
            // Tested before the catch, so a shell whose time is up fades even if the hook touches
            // it in that update.
            if (shell->getCounter() >= shell->getLifetime()) {
                shell->stopAllActions();
                shell->runAction(engine::FadeOut::create(1.5f));
                shell->setState(ShellTag::kFading);
                // The counter is used again, now for the frames of the fade. Once hooked, a shell
                // no longer counts and cannot expire.
                shell->setCounter(0);
                return;
            }
            if (!shell->isOpen() || !hookCanCatch(shell)) return;
            hookCatch(1);
            shell->stopAllActions();
            shell->setState(ShellTag::kHooked);
            [[fallthrough]];
        case ShellTag::kHooked:
            if (hookState_ == kReeling) {
                shell->setPosition(hook_->getPosition());
                return;
            }
            shell->setState(ShellTag::kFlying);
            flyToTheBoat(shell, 0.2f);
            break;
        case ShellTag::kFading:
            shell->setCounter(shell->getCounter() + 1);
            if (shell->getCounter() >= ShellTag::kFadeFrames) shell->removeFromParent();
            break;
        default:
            break;
    }
}

// Both legs take a second, and each moves, shrinks and spins the catch at once. The updates leave
// a flying catch alone, so the actions alone carry it to landed.
void MiniGameFishingScene::flyToTheBoat(engine::Sprite* thing, float lastScale) {
    thing->stopAllActions();
    thing->runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::MoveTo::create(kFlightSeconds, wayPoint_),
                                engine::ScaleTo::create(kFlightSeconds, 0.6f),
                                engine::RotateBy::create(kFlightSeconds, 360)}),
         engine::Spawn::create({engine::MoveTo::create(kFlightSeconds, basketPoint_),
                                engine::ScaleTo::create(kFlightSeconds, lastScale),
                                engine::RotateBy::create(kFlightSeconds, 480)}),
         engine::CallFuncN::create(
             [this](engine::Node* n) { landed(static_cast<engine::Sprite*>(n)); })}));
}

void MiniGameFishingScene::landed(engine::Sprite* thing) {
    // A catch still in the air when the time is up no longer counts.
    bool counts = paused_ == kPlaying;
    if (auto* f = dynamic_cast<FishTag*>(thing)) {
        if (counts) {
            // Read before the removal below, after which the fish may be gone.
            score_ += f->isBig() ? 5 : 2;
            showRisingLabel(f->isBig() ? "j5.png" : "j2.png", basketPoint_, 50);
        }
        thing->removeFromParent();
        // Replaces the caught fish; after time-up none is added.
        if (counts) addOneFishToScene();
    } else {
        // Whatever is not a fish here is a shell, as flyToTheBoat is called for those two alone.
        if (counts) {
            score_ += 10;
            showRisingLabel("j10.png", basketPoint_, 50);
        }
        thing->removeFromParent();
    }
    if (counts) engine::AudioEngine::instance().playEffect(kLandSound);
}

// Rises for half a second, fades for another half and removes itself; without its picture the
// label is left out and the points still count.
void MiniGameFishingScene::showRisingLabel(const char* name, engine::Vec2 at, float rise) {
    engine::Sprite* label = engine::Sprite::create(picture(name));
    if (!label) return;
    label->setPosition(at);
    addChild(label, kLabelZ);
    label->runAction(
        engine::Sequence::create({engine::MoveBy::create(0.5f, {0, rise}),
                                  engine::FadeOut::create(0.5f), engine::RemoveSelf::create()}));
}

void MiniGameFishingScene::addBubbleToScene() {
    if (++bubbleTimer_ < bubbleInterval_) return;
    bubbleTimer_ = 0;
    int count = createRandomInt(1, 4);
    for (int i = 0; i < count; ++i) {
        BubbleTag* bubble = BubbleTag::create(picture("pao.png"));
        // The rest of the group would need the same picture, so the loop ends.
        if (!bubble) break;
        float h = bubble->getContentSize().height;
        bubble->setPosition(kWidth * createRandomInt(2, 8) / 10.0f, -h);
        bubble->setScale(createRandomInt(0, 10) / 10.0f);
        // u is 30 to 60 points per half second, so a bubble climbs 60 to 120 points a second until
        // updateBubble stops it.
        float u = (1 + createRandomInt(0, 10) / 10.0f) * 30;
        bubble->setStopHeight(kSeaTop - createRandomInt(30, 100) - h);
        bubble->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::MoveBy::create(0.5f, {0, u}), engine::MoveBy::create(0.5f, {0, u})})));
        addChild(bubble, kBubbleZ);
    }
    bubbleInterval_ = createRandomInt(3, 6) * 60;
}

void MiniGameFishingScene::updateBubble(BubbleTag* bubble) {
    if (bubble->getState() == BubbleTag::kRising) {
        if (bubble->getPosition().y < bubble->getStopHeight()) return;
        // The climb repeats without end and has to be stopped, or the bubble would rise on while
        // fading.
        bubble->stopAllActions();
        bubble->runAction(engine::FadeOut::create(1));
        bubble->setState(BubbleTag::kFading);
        bubble->setCounter(0);
        return;
    }
    bubble->setCounter(bubble->getCounter() + 1);
    // The 60 updates match the one-second fade, so the bubble is removed when it can no longer be
    // seen.
    if (bubble->getCounter() >= BubbleTag::kGoneAfter) bubble->removeFromParent();
}

// An id of 0 means that no sound is held; with one held the loop does not run, so two reel sounds
// never overlap.
void MiniGameFishingScene::startReelSound() {
    // A sound that cannot start is tried a few times, then the catch goes on in silence.
    for (int i = 0; i < kReelSoundTries && reelSound_ == 0; ++i)
        reelSound_ = engine::AudioEngine::instance().playEffect(kReelSound, true);
}

// Clearing the id lets the next catch start the sound again and makes repeated calls do nothing
// more.
void MiniGameFishingScene::stopReelSound() {
    if (reelSound_) engine::AudioEngine::instance().stopEffect(reelSound_);
    reelSound_ = 0;
}

// Records the score before building the result, so a new best is shown there and is kept even if
// the result cannot be shown.
void MiniGameFishingScene::ToResult() {
    best_ = miniGameRecordHighScore(kMiniGameFishing, score_, best_);
    int coins = miniGameCoinsForScore(kMiniGameFishing, score_);
    engine::Scene* running = engine::Director::instance().getRunningScene();
    engine::Node* result = MiniGameResult::scene(score_, coins, best_);
    if (!running || !result) {
        ENGINE_WARN("MiniGameFishingScene: the result cannot be shown");
        return;
    }
    running->addChild(result, kMiniGameOverlayZ);
}
