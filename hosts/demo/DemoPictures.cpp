#include "hosts/demo/DemoPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

namespace demo {
namespace {

constexpr int kSide = 64;
constexpr int kSamples = 4;  // per axis, for smooth edges
constexpr float kPi = 3.14159265f;

struct Sample {
    float coverage;  // share of the pixel inside the shape
    float shade;     // mean grey level of the part inside
};

// A pixel from kSamples x kSamples points inside it, so edges and shading seams are smooth.
Sample sample(int px, int py, const std::function<bool(float, float)>& inside,
              const std::function<float(float, float)>& shade) {
    int hits = 0;
    float sum = 0;
    for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
            float x = px + (sx + 0.5f) / kSamples, y = py + (sy + 0.5f) / kSamples;
            if (!inside(x, y)) continue;
            ++hits;
            sum += shade(x, y);
        }
    }
    return {static_cast<float>(hits) / (kSamples * kSamples), hits ? sum / hits : 0};
}

uint8_t byte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Straight-alpha RGBA, rows top-down; `shade` gives the grey level at a point.
engine::Image* paint(const std::function<bool(float, float)>& inside,
                     const std::function<float(float, float)>& shade) {
    std::vector<uint8_t> rgba(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            uint8_t* p = &rgba[(y * kSide + x) * 4];
            Sample px = sample(x, y, inside, shade);
            p[0] = p[1] = p[2] = byte(px.shade);
            p[3] = byte(px.coverage);
        }
    }
    return engine::Image::createWithRawData(rgba.data(), kSide, kSide, false);
}

bool insideRoundedSquare(float x, float y) {
    constexpr float kRadius = 10, kMin = 1, kMax = kSide - 1;
    float cx = std::clamp(x, kMin + kRadius, kMax - kRadius);
    float cy = std::clamp(y, kMin + kRadius, kMax - kRadius);
    if (x < kMin || x > kMax || y < kMin || y > kMax) return false;
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= kRadius * kRadius;
}

// Bright at the top-left corner, darker towards the bottom-right, with a light rim: the
// diagonal makes a mirrored tile easy to tell from a plain one.
float tileShade(float x, float y) {
    float t = (x + y) / (2.0f * kSide);
    float rim = (x < 6 || y < 6) ? 0.15f : 0.0f;
    return 0.95f - 0.5f * t + rim;
}

bool insideCircle(float x, float y) {
    float c = kSide / 2.0f, r = kSide / 2.0f - 1;
    return (x - c) * (x - c) + (y - c) * (y - c) <= r * r;
}

// Lit from the upper left, like a ball.
float circleShade(float x, float y) {
    float lx = kSide * 0.36f, ly = kSide * 0.32f;
    float d = std::sqrt((x - lx) * (x - lx) + (y - ly) * (y - ly)) / kSide;
    return 1.0f - 0.5f * d * d * 2.2f;
}

// Five-pointed star, point up: inside when the point lies within the polygon of ten corners.
bool insideStar(float x, float y) {
    static const std::vector<std::pair<float, float>> corners = [] {
        std::vector<std::pair<float, float>> c;
        float cx = kSide / 2.0f, cy = kSide / 2.0f + 2, outer = kSide / 2.0f - 1,
              inner = outer * 0.45f;
        for (int i = 0; i < 10; ++i) {
            float r = (i % 2 == 0) ? outer : inner;
            float angle = -kPi / 2 + i * kPi / 5;
            c.emplace_back(cx + r * std::cos(angle), cy + r * std::sin(angle));
        }
        return c;
    }();
    bool in = false;
    for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        auto [xi, yi] = corners[i];
        auto [xj, yj] = corners[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

// Bevelled: each point has a lit half and a shaded half, split along its axis.
float starShade(float x, float y) {
    float angle = std::atan2(y - (kSide / 2.0f + 2), x - kSide / 2.0f) + kPi / 2;  // 0 = up
    float sector = std::fmod(angle + 4 * kPi, 2 * kPi / 5) / (2 * kPi / 5);        // 0..1 per point
    bool lit = sector < 0.5f;
    return (lit ? 1.0f : 0.78f) - 0.12f * (y / kSide);
}

bool addPicture(const char* key, const std::function<engine::Image*()>& make) {
    if (engine::TextureCache::instance().textureForKey(key)) return true;
    engine::Image* image = make();
    if (!image) {
        ENGINE_ERROR("demo: cannot make the picture %s", key);
        return false;
    }
    return engine::TextureCache::instance().addImage(image, key) != nullptr;
}

}  // namespace

bool DemoPictures::generate() {
    bool ok = addPicture(kTile, [] { return paint(insideRoundedSquare, tileShade); });
    ok = addPicture(kCircle, [] { return paint(insideCircle, circleShade); }) && ok;
    ok = addPicture(kStar, [] { return paint(insideStar, starShade); }) && ok;
    return ok;
}

engine::Texture* DemoPictures::texture(const char* key) {
    return engine::TextureCache::instance().textureForKey(key);
}

}  // namespace demo
