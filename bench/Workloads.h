#pragma once
// The sprite workloads drawn side by side by our engine, SDL2's 2D renderer and the raw GL ES
// 2.0 floor: the same sprites, the same pictures and the same motion, so the three programs
// push the same pixels and vertices into a 480 x 800 offscreen framebuffer.
//
// Each sprite moves back and forth, turns, changes tint and fades in and out, all as linear
// ramps. Our engine drives them with actions; the peers evaluate the same ramps directly.

#include <cmath>
#include <cstdint>
#include <vector>

namespace bench {

constexpr int kTargetWidth = 480;
constexpr int kTargetHeight = 800;
constexpr double kFrameStep = 1.0 / 60;
// Frames drawn before timing starts: the GL compiles its shader variants on the first ones.
constexpr int kWarmUpFrames = 30;

struct Workload {
    const char* name;
    int sprites;
    int size;      // picture side in pixels, drawn 1:1
    int textures;  // sprite i uses picture (i / run) % textures
    int run;
};

// (a) fill-bound, (b) vertex- and CPU-bound, (c) texture switches in z-order runs of ten.
constexpr Workload kFill{"fill", 500, 64, 1, 500};
constexpr Workload kVertex{"vertex", 10000, 4, 1, 10000};
constexpr Workload kSwitch{"switch", 500, 32, 4, 10};

// The motion of one sprite: where it starts and what its four ramps do.
struct Motion {
    float x, y;        // start position of the centre
    float dx;          // moves by dx over half a period, back over the other half
    float movePeriod;  // seconds
    float turnPeriod;  // seconds per full clockwise turn
    uint8_t tint[3];   // tints from white to this colour and back
    float tintPeriod;
    uint8_t fadeTo;  // fades from 255 to this and back
    float fadePeriod;
};

// What a sprite looks like at one moment.
struct SpriteState {
    float x, y, rotation;  // centre, degrees clockwise
    uint8_t r, g, b, a;
};

inline uint32_t nextRandom(uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

inline std::vector<Motion> motions(const Workload& w) {
    std::vector<Motion> out;
    out.reserve(w.sprites);
    uint32_t seed = 12345;
    float margin = static_cast<float>(w.size);
    for (int i = 0; i < w.sprites; ++i) {
        Motion m{};
        m.x = margin + static_cast<float>(nextRandom(seed) % (kTargetWidth - 3 * w.size));
        m.y = margin + static_cast<float>(nextRandom(seed) % (kTargetHeight - 2 * w.size));
        m.dx = static_cast<float>(w.size) * (0.25f + static_cast<float>(i % 4) * 0.25f);
        m.movePeriod = 1.0f + static_cast<float>(i % 3) * 0.5f;
        m.turnPeriod = 2.0f + static_cast<float>(i % 5);
        m.tint[0] = 255;
        m.tint[1] = static_cast<uint8_t>(96 + (i % 4) * 40);
        m.tint[2] = static_cast<uint8_t>(255 - (i % 6) * 30);
        m.tintPeriod = 1.5f;
        m.fadeTo = static_cast<uint8_t>(96 + (i % 5) * 30);
        m.fadePeriod = 2.0f;
        out.push_back(m);
    }
    return out;
}

// 0 -> 1 -> 0 over one period.
inline float triangle(double t, float period) {
    double p = std::fmod(t, static_cast<double>(period)) / period;
    return static_cast<float>(p < 0.5 ? 2 * p : 2 - 2 * p);
}

inline uint8_t mix(uint8_t from, uint8_t to, float f) {
    return static_cast<uint8_t>(std::lround(from + (to - from) * f));
}

inline SpriteState stateAt(const Motion& m, double t) {
    SpriteState s{};
    s.x = m.x + m.dx * triangle(t, m.movePeriod);
    s.y = m.y;
    double turns = t / m.turnPeriod;
    s.rotation = static_cast<float>((turns - std::floor(turns)) * 360.0);
    float tint = triangle(t, m.tintPeriod);
    s.r = mix(255, m.tint[0], tint);
    s.g = mix(255, m.tint[1], tint);
    s.b = mix(255, m.tint[2], tint);
    s.a = mix(255, m.fadeTo, triangle(t, m.fadePeriod));
    return s;
}

// Picture k of a workload: a soft disc with a darker ring, straight (not premultiplied)
// alpha, top-down RGBA rows. Edges are transparent, so blending does real work.
inline std::vector<uint8_t> picturePixels(int size, int k) {
    static const uint8_t kColours[4][3] = {
        {240, 90, 90}, {90, 200, 90}, {90, 120, 240}, {230, 200, 60}};
    const uint8_t* c = kColours[k % 4];
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
    float r = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float fx = (x + 0.5f - r) / r, fy = (y + 0.5f - r) / r;
            float d = std::sqrt(fx * fx + fy * fy);
            float alpha = d < 0.8f ? 1.0f : d < 1.0f ? (1.0f - d) / 0.2f : 0.0f;
            if (size <= 4) alpha = 1.0f;  // too small for a disc: a solid square
            float shade = d > 0.6f && d < 0.8f ? 0.6f : 1.0f;
            uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = static_cast<uint8_t>(c[0] * shade);
            p[1] = static_cast<uint8_t>(c[1] * shade);
            p[2] = static_cast<uint8_t>(c[2] * shade);
            p[3] = static_cast<uint8_t>(alpha * 255);
        }
    }
    return px;
}

inline int pictureOf(const Workload& w, int i) {
    return (i / w.run) % w.textures;
}

}  // namespace bench
