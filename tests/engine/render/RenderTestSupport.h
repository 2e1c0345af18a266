/*
 * Shared helpers for the render tests: log capture, a temporary folder, small pictures and quads
 * built from colour lists, and a tolerant colour comparison. GLTest adds a headless GL context
 * that is created on first use and kept between tests. Its usual path is makeQuad() into the
 * Renderer, then probe() to read a pixel back and near() to judge it.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/platform/headless/HeadlessSurface.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace enginetest {

// Collects log lines while alive.
class LogCapture {
public:
    LogCapture() {
        // The sink holds a pointer to this object, so the capture must stay where it was built
        // until its destructor runs.
        engine::setLogSink(
            [this](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    }
    // Installs an empty sink instead of the previous one, so captures must not overlap: the inner
    // one's end would cut off the outer.
    ~LogCapture() { engine::setLogSink({}); }
    size_t count() const { return lines.size(); }
    std::string all() const {
        std::string s;
        for (const auto& l : lines) s += l + "\n";
        return s;
    }
    std::vector<std::string> lines;
};

class TempDir {
public:
    TempDir() {
        // mkdtemp() writes the final name over the X characters, so this has to be a writable
        // array.
        char pattern[] = "/tmp/render_test_XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    // Only joins the names and creates nothing, which lets a test name a folder that doesn't
    // exist.
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Channels are int so that differences can go negative without wrapping.
struct Rgba {
    int r, g, b, a;
};

inline Rgba pixelAt(const engine::Image* image, int x, int yFromTop) {
    // Rows are tightly packed at 4 bytes per pixel: (2, 13) in a 16-wide picture is at (13 * 16 +
    // 2) * 4 = 840. The position isn't checked.
    const uint8_t* p = image->data() + (static_cast<size_t>(yFromTop) * image->width() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

inline ::testing::AssertionResult near(Rgba got, Rgba want, int tolerance = 2) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << got.r << "," << got.g << "," << got.b << "," << got.a << ") want ("
           << want.r << "," << want.g << "," << want.b << "," << want.a << ")";
}

// A quad covering (x, y)-(x+w, y+h) in design points, texture rows top-down.
inline engine::Quad makeQuad(float x, float y, float w, float h, Rgba c, float u0 = 0, float v0 = 0,
                             float u1 = 1, float v1 = 1) {
    auto vtx = [&](float px, float py, float u, float v) {
        return engine::Vertex{px,
                              py,
                              static_cast<uint8_t>(c.r),
                              static_cast<uint8_t>(c.g),
                              static_cast<uint8_t>(c.b),
                              static_cast<uint8_t>(c.a),
                              u,
                              v};
    };
    // Order is top left, bottom left, top right, bottom right. The top edge gets v0, so the first
    // texture row appears at the top.
    return {vtx(x, y + h, u0, v0), vtx(x, y, u0, v1), vtx(x + w, y + h, u1, v0),
            vtx(x + w, y, u1, v1)};
}

// Pixels run row by row from the top. No length is passed on, so the list must hold at least w * h
// entries.
inline engine::Image* makeImage(int w, int h, const std::vector<Rgba>& pixels,
                                bool premultiplied = false) {
    std::vector<uint8_t> bytes;
    for (const Rgba& p : pixels) {
        bytes.push_back(static_cast<uint8_t>(p.r));
        bytes.push_back(static_cast<uint8_t>(p.g));
        bytes.push_back(static_cast<uint8_t>(p.b));
        bytes.push_back(static_cast<uint8_t>(p.a));
    }
    return engine::Image::createWithRawData(bytes.data(), w, h, premultiplied);
}

// One headless context for the whole program; each test starts a clear 64 x 64 frame whose
// design points are its pixels.
class GLTest : public ::testing::Test {
protected:
    static constexpr int kSize = 64;

    static engine::HeadlessSurface& surface() {
        static engine::HeadlessSurface s;
        return s;
    }
    // Creates only what isn't there yet, but sets the default framebuffer on each call, since a
    // test may have recreated the surface.
    static bool ensureContext() {
        engine::HeadlessSurface& s = surface();
        if (!s.valid() && !s.create(kSize, kSize)) return false;
        engine::Renderer& r = engine::Renderer::instance();
        if (!r.ready() && !r.initGL()) return false;
        r.setDefaultFramebuffer(s.framebuffer());
        return true;
    }

    void SetUp() override {
        // A fatal failure in SetUp() makes gtest skip the test body, so no test draws without a
        // context.
        ASSERT_TRUE(ensureContext());
        startFrame();
    }
    void TearDown() override { engine::AutoreleasePool::instance().drain(); }

    void startFrame() {
        engine::Renderer& r = engine::Renderer::instance();
        // Pixel size and design size are equal, so one design point is one pixel.
        r.beginFrame(kSize, kSize, kSize, kSize);
        r.clear({0, 0, 0, 0});
    }
    // Pixel (x, y) of the surface counted from the bottom-left, as design points are.
    Rgba probe(int x, int y) {
        engine::Image* image = surface().readPixels();
        if (!image) return {-1, -1, -1, -1};
        // Image rows run from the top: y = 2 reads row 64 - 1 - 2 = 61.
        return pixelAt(image, x, kSize - 1 - y);
    }
};

}  // namespace enginetest
