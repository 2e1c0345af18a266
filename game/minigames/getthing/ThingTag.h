#pragma once

#include "engine/core/Geometry.h"
#include "engine/scene/Sprite.h"

class MiniGameGetThingScene;

// One falling thing of the catch game, picture "d<kind>.png". It falls at its own speed until
// it meets the box: in the box's middle it is caught and rides in the box; on the rim it
// bounces off and fades; below the rim it falls on between the halves and off the screen.
class ThingTag : public engine::Sprite {
public:
    enum { kFalling = 0, kCaught = 1, kBouncing = 2, kFading = 3 };
    static constexpr int kPenaltyKind = 1;
    static constexpr int kSpecialKind = 2;
    static constexpr int kBounceFrames = 60;
    static constexpr int kFadeFrames = 30;

    // Null when the picture is missing.
    static ThingTag* create(int kind, float fallSpeed);
    using engine::Sprite::init;
    bool init(int kind, float fallSpeed);
    const char* className() const override { return "ThingTag"; }

    void update(float dt) override;
    void DownThingUpdate();
    // Meets the box while falling: caught, bounced, or let through.
    void ThingHitBox();

    int getKind() const { return kind_; }
    float getFallSpeed() const { return fallSpeed_; }
    int getState() const { return state_; }
    int getFrames() const { return frames_; }
    const engine::Size& getThingSize() const { return size_; }

private:
    MiniGameGetThingScene* game() const;
    void caught(MiniGameGetThingScene* g);
    void bounce(MiniGameGetThingScene* g);

    int kind_ = 3;
    float fallSpeed_ = 2;
    engine::Size size_;
    int state_ = kFalling;
    int frames_ = 0;
};
