#pragma once

#include "engine/core/Geometry.h"
#include "engine/scene/Sprite.h"

class BirdFlyGameLayer;

// The bird of bird flight: a picture-less sprite with a flapping picture child. Before the tap
// it flies level; once flying, gravity pulls it down every frame and a held finger (through the
// game layer) or a balloon pushes it up; on the ground it stays down.
class Bird : public engine::Sprite {
public:
    enum { kLevel = 0, kFlying = 1, kDown = 2 };
    static constexpr float kGravity = 0.5f;
    static constexpr float kLevelSpeed = 2;
    // How far below the top of the view the bird may climb.
    static constexpr float kCeilingMargin = 100;

    static Bird* create();
    bool init() override;
    const char* className() const override { return "Bird"; }

    void update(float dt) override;
    void YSpeedUpdate();
    void comfirmGameOver();

    void startFlapping();
    void stopFlapping();
    // Struck by lightning: no flapping, the grey picture.
    void showStruck();

    engine::Sprite* getPicture() const { return picture_; }
    const engine::Size& getPictureSize() const { return pictureSize_; }
    float getVerticalSpeed() const { return vSpeed_; }
    void setVerticalSpeed(float v) { vSpeed_ = v; }
    float getHorizontalSpeed() const { return hSpeed_; }
    void setHorizontalSpeed(float v) { hSpeed_ = v; }
    int getState() const { return state_; }
    void setState(int state) { state_ = state; }

private:
    BirdFlyGameLayer* layer() const;

    engine::Sprite* picture_ = nullptr;  // a child
    engine::Size pictureSize_;
    float vSpeed_ = 0;
    float hSpeed_ = kLevelSpeed;
    int state_ = kLevel;
};
