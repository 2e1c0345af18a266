#pragma once

#include <string>

#include "engine/scene/Sprite.h"

// One brick of the wall. A brick met in a frame is marked broken and taken away once every
// ball and the rocket have been tested against it, so it is counted once.
class Brick : public engine::Sprite {
public:
    // Null (logged) when the picture cannot be loaded.
    static Brick* create(const std::string& file);
    const char* className() const override { return "Brick"; }

    bool isBroken() const { return broken_; }
    // Marks the brick broken; true the first time only.
    bool breakOnce() {
        if (broken_) return false;
        broken_ = true;
        return true;
    }

private:
    bool broken_ = false;
};
