/*
 * Gives each render texture test a fresh headless engine, plus the helpers to build raw pictures,
 * read pixels back and count log lines. Pixel buffers are four bytes each in the order red, green,
 * blue, alpha, with rows stored top-down; pixelFromBottom turns that round so tests can count from
 * the lower-left corner. LogCapture redirects the engine's global log sink for as long as it
 * lives.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/harness/Harness.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/Director.h"
#include "tests/support/TestPictures.h"

// A headless engine at 480 x 800 pixels (320 x 533.33 design points, content scale 1.5).
class RtexTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness = std::make_unique<engine::Harness>();
        // A fatal failure here makes GoogleTest skip the test body, so tests may use harness
        // without checking it.
        ASSERT_TRUE(harness->ok());
    }
    void TearDown() override { harness.reset(); }

public:
    static std::vector<uint8_t> solid(int w, int h, uint32_t rgba) {
        return solidPixels(w, h, rgba);
    }
    static void fill(std::vector<uint8_t>& px, int stride, int x0, int y0, int w, int h,
                     uint32_t rgba) {
        // Nothing is clipped: the rectangle must lie inside the buffer. The stride is in pixels,
        // not bytes, and y0 counts from the first stored row.
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                uint8_t* p = &px[(static_cast<size_t>(y) * stride + x) * 4];
                // Unpacks the colour from the top byte down: 0xff0000ff becomes 255, 0, 0, 255.
                p[0] = rgba >> 24, p[1] = (rgba >> 16) & 255, p[2] = (rgba >> 8) & 255;
                p[3] = rgba & 255;
            }
    }
    // Writes a picture file into the writable directory; returns its full path.
    std::string writePicture(const std::string& name, const std::vector<uint8_t>& px, int w,
                             int h) {
        std::string path = harness->writableDir() + name;
        engine::Image* image = engine::Image::createWithRawData(px.data(), w, h, false);
        // A failed save marks the test as failed but does not stop it, and the path is returned
        // all the same.
        EXPECT_TRUE(image && image->saveToFile(path, true)) << path;
        return path;
    }

protected:
    std::unique_ptr<engine::Harness> harness;
};

// Each channel is judged alone and the tolerance is inclusive, so 125 matches 128 and 124 does
// not. Use it inside EXPECT_TRUE to get both colours printed on failure.
inline ::testing::AssertionResult near(const Rgba& got, const Rgba& want, int tolerance = 3) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got << ", want " << want;
}

// Pixel of a top-down image, counted from its lower-left corner (as a render texture's points).
inline Rgba pixelFromBottom(const engine::Image* image, int x, int y) {
    // With a height of 15, y = 0 reads stored row 14 and y = 14 reads row 0. The coordinates are
    // not checked, so they must lie within the image.
    const uint8_t* p =
        image->data() + (static_cast<size_t>(image->height() - 1 - y) * image->width() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Collects log lines while alive.
class LogCapture {
public:
    LogCapture() {
        // The sink holds a pointer to this object, so the capture must stay where it was built and
        // must not be copied.
        engine::setLogSink(
            [this](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    }
    // Sets an empty sink and does not bring back an earlier one, so captures cannot be nested.
    ~LogCapture() { engine::setLogSink({}); }
    size_t count() const { return lines.size(); }
    std::string all() const {
        std::string s;
        for (const auto& l : lines) s += l + "\n";
        return s;
    }
    std::vector<std::string> lines;
};
