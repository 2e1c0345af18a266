#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/harness/Harness.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/Director.h"
#include "tests/support/TestPictures.h"

// A headless engine at 480 x 800 pixels (320 x 533.33 design points) for each test, with
// pictures made from raw pixels.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness = std::make_unique<engine::Harness>();
        ASSERT_TRUE(harness->ok());
    }
    void TearDown() override { harness.reset(); }

    // A solid picture registered in the texture cache under `key` (usable as a file name).
    static engine::Texture* solid(const std::string& key, int w, int h, uint8_t r, uint8_t g,
                                  uint8_t b, uint8_t a = 255) {
        return solidTexture(key, w, h, r, g, b, a);
    }

    // A picture with a border of one colour around a centre of another.
    static engine::Texture* framed(const std::string& key, int w, int h, int border,
                                   engine::Color3B edge, engine::Color3B centre) {
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                bool isEdge = x < border || y < border || x >= w - border || y >= h - border;
                const engine::Color3B& c = isEdge ? edge : centre;
                uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
            }
        return add(key, px, w, h);
    }

    static engine::Texture* add(const std::string& key, const std::vector<uint8_t>& px, int w,
                                int h) {
        return textureOf(key, px, w, h);
    }

    engine::Scene* runEmptyScene() {
        engine::Scene* scene = engine::Scene::create();
        harness->runScene(scene);
        return scene;
    }

    void saveScreenshot(const std::string& name) {
        if (const char* dir = std::getenv("SCREENSHOT_DIR"))
            harness->screenshot(std::string(dir) + "/" + name);
    }

    std::unique_ptr<engine::Harness> harness;
};

inline bool near(int a, int b, int tolerance = 3) {
    return a - b <= tolerance && b - a <= tolerance;
}
