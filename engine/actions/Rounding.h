#pragma once

#include <cmath>

namespace engine {

// std::lround without the library call for the colour and opacity ramps, which step every
// frame for every fading or tinting node. Rounds half away from zero like std::lround, with
// the same result for every float (checked over all of [0, 1e7); the rest goes to lround).
inline long roundHalfAway(float v) {
    if (!(v >= 0 && v < 1e7f)) return std::lround(v);
    long whole = static_cast<long>(v);  // exact for these values
    return v - static_cast<float>(whole) >= 0.5f ? whole + 1 : whole;
}

}  // namespace engine
