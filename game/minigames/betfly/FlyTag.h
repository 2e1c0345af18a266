#pragma once

#include "engine/core/Geometry.h"
#include "engine/scene/Sprite.h"

class MiniGameBetFlyScene;

// The speed of the fastest flies, in points per frame.
extern const float maXFlySpeed;

// One fly of the fly game: it crawls out from under the lid, rests, then flies off in a
// straight line until it leaves the screen or is swatted. Lives as a child of the game layer.
class FlyTag : public engine::Sprite {
public:
    enum { kEmerging = 0, kFlying = 1, kRemove = 2, kSwatted = 4 };
    static constexpr int kRestFrames = 60;
    static constexpr int kSwattedFrames = 60;

    // A fly of "fly_1.png" moving `speed` points per frame once it flies; null when the
    // picture is missing.
    static FlyTag* create(float speed);
    using engine::Sprite::init;
    bool init(float speed);
    const char* className() const override { return "FlyTag"; }

    void update(float dt) override;
    // Takes the game's armed swat when the swat point lies over this fly.
    void FlyIsCatch();

    int getHeading() const { return heading_; }
    // Sets the heading (whole degrees, 0 up, clockwise) and turns the fly to it.
    void setHeading(int degrees);
    int getState() const { return state_; }
    void setState(int state) { state_ = state; }
    float getSpeed() const { return speed_; }
    int getFrames() const { return frames_; }
    // The picture's size at scale 1.
    const engine::Size& getFlySize() const { return size_; }

private:
    MiniGameBetFlyScene* game() const;
    void startFlying();

    int heading_ = 0;
    int state_ = kEmerging;
    engine::Size size_;
    int frames_ = 0;
    float speed_ = 1;
};
