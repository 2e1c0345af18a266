#pragma once

#include <string>

#include "engine/scene/Sprite.h"

// A shell on the sea floor: closed at first, open (and catchable) after 90 frames, gone when
// its lifetime ends unless the hook takes it first.
class ShellTag : public engine::Sprite {
public:
    enum State { kLying = 0, kHooked = 1, kFlying = 2, kFading = 3 };
    static constexpr int kOpenAfter = 90;
    static constexpr int kFadeFrames = 90;

    // Null (logged) when the picture cannot be loaded.
    static ShellTag* create(const std::string& file);
    const char* className() const override { return "ShellTag"; }

    int getState() const { return state_; }
    void setState(int state) { state_ = state; }
    int getLifetime() const { return lifetime_; }
    void setLifetime(int frames) { lifetime_ = frames; }
    int getCounter() const { return counter_; }
    void setCounter(int frames) { counter_ = frames; }
    bool isOpen() const { return counter_ >= kOpenAfter; }

private:
    int state_ = kLying;
    int lifetime_ = 0;
    int counter_ = 0;
};
