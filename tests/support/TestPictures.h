#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

// Pictures made in memory for tests, and the colour of a pixel read back.

// Splits a packed 0xRRGGBBAA pixel.
struct Rgba {
    int r, g, b, a;
    explicit Rgba(uint32_t p) : r(p >> 24), g((p >> 16) & 255), b((p >> 8) & 255), a(p & 255) {}
    Rgba(int r_, int g_, int b_, int a_) : r(r_), g(g_), b(b_), a(a_) {}
};

inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// Straight-alpha RGBA pixels of one 0xRRGGBBAA colour.
inline std::vector<uint8_t> solidPixels(int w, int h, uint32_t rgba) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = rgba >> 24;
        px[i + 1] = (rgba >> 16) & 255;
        px[i + 2] = (rgba >> 8) & 255;
        px[i + 3] = rgba & 255;
    }
    return px;
}

// Pixels registered in the texture cache under `key` (usable as a file name).
inline engine::Texture* textureOf(const std::string& key, const std::vector<uint8_t>& px, int w,
                                  int h) {
    engine::Image* image = engine::Image::createWithRawData(px.data(), w, h, false);
    return engine::TextureCache::instance().addImage(image, key);
}

// A solid picture of one 0xRRGGBBAA colour in the texture cache under `key`.
inline engine::Texture* solidTexture(const std::string& key, int w, int h, uint32_t rgba) {
    return textureOf(key, solidPixels(w, h, rgba), w, h);
}

// The same from separate channels.
inline engine::Texture* solidTexture(const std::string& key, int w, int h, uint8_t r, uint8_t g,
                                     uint8_t b, uint8_t a = 255) {
    uint32_t rgba = (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | a;
    return solidTexture(key, w, h, rgba);
}
