#pragma once

#include <initializer_list>

#include "engine/scene/Sprite.h"

class JumpGameLayer;
class MiniGameJumpScene;

// The jump game's character: a node with its picture as a child. It hops on the ground until
// the start, then makes one big leap and climbs on the pushes of the pieces it touches, steered
// sideways by the tilt and wrapping at the edges.
class Jumper : public engine::Sprite {
public:
    enum { kHopping = 0, kStartRequested = 1, kClimbing = 2 };
    static constexpr float kGravity = 0.25f;
    static constexpr float kHopPush = 8;
    static constexpr float kLeapSpeed = 18;
    static constexpr float kClimbPush = 9;
    // The play ends this far below the top of the latest rise.
    static constexpr float kFallLimit = 480;
    static constexpr float kWorldWidth = 320;

    // Null when the picture is missing.
    static Jumper* create();
    bool init() override;
    const char* className() const override { return "Jumper"; }

    void update(float dt) override;
    void YSpeedUpdate();
    void comfirmGameOver();
    // A piece was touched: up again at the push speed, unless already faster.
    void pushedByPiece();

    engine::Sprite* getPicture() const { return picture_; }
    float getVerticalSpeed() const { return ySpeed_; }
    void setVerticalSpeed(float v) { ySpeed_ = v; }
    float getHorizontalSpeed() const { return xSpeed_; }
    void setHorizontalSpeed(float v) { xSpeed_ = v; }
    int getState() const { return state_; }
    void setState(int state) { state_ = state; }
    float getPushSpeed() const { return pushSpeed_; }
    float getFallTop() const { return fallTop_; }
    bool isFalling() const { return falling_; }

private:
    JumpGameLayer* layer() const;
    MiniGameJumpScene* game() const;
    void playFrames(std::initializer_list<int> frames, float delay);

    engine::Sprite* picture_ = nullptr;  // a child
    float ySpeed_ = kHopPush;
    float xSpeed_ = 0;
    int state_ = kHopping;
    float pushSpeed_ = kHopPush;
    float fallTop_ = 0;
    bool falling_ = false;
};
