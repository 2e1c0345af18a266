#pragma once

#include "engine/core/Geometry.h"

// The reference size every screen is composed in.
extern engine::Size kMiniGameSizeDevice;
// The art scale: picture-relative offsets authored on a 640 x 960 grid are multiplied by it.
constexpr float sizeScale = 0.5f;

// The drawing studio's layout scale.
struct PNConstant {
    static constexpr float s_scale = 1.0f;
};
