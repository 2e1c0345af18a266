#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

// std::lround without the library call for the colour and opacity ramps, which step every
// frame for every fading or tinting node. Rounds half away from zero like std::lround, with
// the same result for every float (checked over all of [0, 1e7); the rest goes to lround).
inline long roundHalfAway(float v) {
    if (!(v >= 0 && v < 1e7f)) return std::lround(v);
    long whole = static_cast<long>(v);  // exact for these values
    return v - static_cast<float>(whole) >= 0.5f ? whole + 1 : whole;
}

// One colour channel of a ramp from `from` to `to` at progress t.
inline uint8_t mixChannel(uint8_t from, uint8_t to, float t) {
    // A channel the ramp keeps needs no arithmetic: from + 0 * t is from for any finite t.
    if (from == to) return from;
    return static_cast<uint8_t>(roundHalfAway(from + (static_cast<float>(to) - from) * t));
}

}  // namespace engine
