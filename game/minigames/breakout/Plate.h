#pragma once

#include <string>

#include "engine/scene/Sprite.h"

// The brick breaker's paddle; the child drags it along the bottom.
class Plate : public engine::Sprite {
public:
    // Null (logged) when the picture cannot be loaded.
    static Plate* create(const std::string& file);
    const char* className() const override { return "Plate"; }
};
