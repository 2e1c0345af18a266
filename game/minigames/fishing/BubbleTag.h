#pragma once

#include <string>

#include "engine/scene/Sprite.h"

// A bubble rising through the sea (decoration): it stops under the surface, fades and goes.
class BubbleTag : public engine::Sprite {
public:
    enum State { kRising = 0, kFading = 1 };
    static constexpr int kGoneAfter = 60;

    // Null (logged) when the picture cannot be loaded.
    static BubbleTag* create(const std::string& file);
    const char* className() const override { return "BubbleTag"; }

    int getState() const { return state_; }
    void setState(int state) { state_ = state; }
    float getStopHeight() const { return stopHeight_; }
    void setStopHeight(float y) { stopHeight_ = y; }
    int getCounter() const { return counter_; }
    void setCounter(int frames) { counter_ = frames; }

private:
    int state_ = kRising;
    float stopHeight_ = 0;
    int counter_ = 0;
};
