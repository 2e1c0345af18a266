#pragma once

#include <string>

#include "engine/scene/Sprite.h"

// One fish of the fishing game: it swims across the sea until the hook takes it, hangs on the
// hook while the line is reeled in, then flies into the boat.
class FishTag : public engine::Sprite {
public:
    enum State { kSwimming = 0, kHooked = 1, kFlying = 2 };

    // Null (logged) when the picture cannot be loaded.
    static FishTag* create(const std::string& file);
    const char* className() const override { return "FishTag"; }

    int getKind() const { return kind_; }
    void setKind(int kind) { kind_ = kind; }
    // Points a frame, negative to the left.
    float getSpeed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }
    bool isBonus() const { return bonus_; }
    void setBonus(bool bonus) { bonus_ = bonus; }
    int getState() const { return state_; }
    void setState(int state) { state_ = state; }
    // Kinds 1-5 are small fish, 6-16 big ones.
    bool isBig() const { return kind_ >= 6; }

private:
    int kind_ = 1;
    float speed_ = 1;
    bool bonus_ = false;
    int state_ = kSwimming;
};
