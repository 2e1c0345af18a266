#pragma once

#include <string>

#include "engine/scene/Sprite.h"

// A prop of the brick breaker: the falling extra-ball prop (kind 1), the falling rocket prop
// (kind 2) and the rocket itself (kind 3), which rides on the paddle and then climbs.
class PropElement : public engine::Sprite {
public:
    enum Kind { kExtraBall = 1, kRocketProp = 2, kRocket = 3 };
    enum RocketState { kOnPaddle = 1, kFlying = 2 };

    // Null (logged) when the picture cannot be loaded.
    static PropElement* create(const std::string& file, int kind);
    const char* className() const override { return "PropElement"; }

    int getKind() const { return kind_; }
    float getSpeed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }
    bool isActive() const { return active_; }
    void setActive(bool active) { active_ = active; }
    int getRocketState() const { return rocketState_; }
    void setRocketState(int state) { rocketState_ = state; }

private:
    int kind_ = kExtraBall;
    float speed_ = 0;
    bool active_ = false;
    int rocketState_ = kOnPaddle;
};
