/*
 * Moves the jumper by a fixed step per frame, without using the elapsed time: gravity lowers the
 * speed, then the speed moves the position. Hopping turns into climbing only at a landing after
 * the start was asked for. From then on pieces renew the speed through pushedByPiece, the height
 * feeds the scene's score, and a long enough fall is reported to the scene, whose paused state
 * stops further movement.
 */
#include "game/minigames/jump/Jumper.h"

#include <algorithm>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Animation.h"
#include "game/app/MiniGameUtil.h"
#include "game/minigames/jump/JumpGameLayer.h"
#include "game/minigames/jump/MiniGameJumpScene.h"

namespace {
constexpr float kHopFrameSeconds = 0.1f;
constexpr float kPushFrameSeconds = 0.05f;
constexpr const char* kBounceSound = "WhackBoo_normal.mp3";

std::string frameFile(int n) {
    return MiniGameUtil::getJumpPath("dh" + std::to_string(n) + ".png");
}
}  // namespace

Jumper* Jumper::create() {
    return engine::createAutoreleased<Jumper>();
}

bool Jumper::init() {
    if (!engine::Sprite::init()) return false;
    picture_ = engine::Sprite::create(frameFile(1));
    if (!picture_) return false;  // every touch test measures it
    addChild(picture_);
    ySpeed_ = kHopPush;
    pushSpeed_ = kHopPush;
    state_ = kHopping;
    playFrames({1, 2, 3, 4, 5}, kHopFrameSeconds);
    return true;
}

JumpGameLayer* Jumper::layer() const {
    return dynamic_cast<JumpGameLayer*>(getParent());
}

MiniGameJumpScene* Jumper::game() const {
    JumpGameLayer* l = layer();
    return l ? l->game() : nullptr;
}

void Jumper::playFrames(std::initializer_list<int> frames, float delay) {
    if (!picture_) return;
    engine::Animation* animation = engine::Animation::create();
    if (!animation) return;
    // All frames are loaded before the running animation is stopped, so a missing picture leaves
    // the old one playing.
    for (int n : frames)
        if (!animation->addSpriteFrameWithFileName(frameFile(n))) return;
    animation->setDelayPerUnit(delay);
    picture_->stopAllActions();
    picture_->runAction(engine::Animate::create(animation));
}

void Jumper::update(float) {
    MiniGameJumpScene* g = game();
    if (g && g->getPaused() != MiniGameJumpScene::kPlaying) return;
    YSpeedUpdate();
    comfirmGameOver();
}

void Jumper::YSpeedUpdate() {
    ySpeed_ -= kGravity;
    if (state_ == kHopping || state_ == kStartRequested) {
        // A hop from speed 8 lands on the 64th frame, at -8. The 63 moves between, from 7.75 down
        // to -7.75, cancel out, so the ground needs no stored height.
        if (ySpeed_ <= -pushSpeed_) {
            // Back on the ground: the leap once the start was asked for, else another hop.
            if (state_ == kStartRequested) {
                // From here pushSpeed_ is the strength of a piece's push. The leap at 18 rises 639
                // points, a push at 9 rises 157.5.
                pushSpeed_ = kClimbPush;
                ySpeed_ = kLeapSpeed;
                state_ = kClimbing;
            } else {
                ySpeed_ = pushSpeed_;
                playFrames({1, 2, 3, 4, 5}, kHopFrameSeconds);
            }
            engine::AudioEngine::instance().playEffect(kBounceSound);
            // Without this return the landing frame would also move by the new speed, and each hop
            // would start 8 points higher.
            return;
        }
    } else if (ySpeed_ >= 0) {
        falling_ = false;
        fallTop_ = 0;
    } else if (!falling_) {
        // Taken before this frame's move, so it is the very top of the rise. Any push makes the
        // speed positive again and clears it on the next frame.
        falling_ = true;
        fallTop_ = getPositionY();
    }
    float x = getPositionX() + xSpeed_;
    if (x > kWorldWidth) x = 0;
    if (x < 0) x = kWorldWidth;
    float y = getPositionY() + ySpeed_;
    setPosition(x, y);
    MiniGameJumpScene* g = game();
    // Only the climb counts: hopping on the ground before the start scores nothing.
    if (g && state_ == kClimbing)
        g->setScore(std::max(g->getScore(), static_cast<int>(y * 2 / 10)));
}

void Jumper::comfirmGameOver() {
    if (state_ != kClimbing || !falling_) return;
    if (fallTop_ - getPositionY() <= kFallLimit) return;
    if (MiniGameJumpScene* g = game()) g->fallDetected();
}

void Jumper::pushedByPiece() {
    // A piece touched during the leap does not slow it: speed 15 stays 15, while 3 or -6 becomes
    // 9.
    if (ySpeed_ < pushSpeed_) ySpeed_ = pushSpeed_;
    playFrames({5, 4, 5}, kPushFrameSeconds);
    engine::AudioEngine::instance().playEffect(kBounceSound);
}
