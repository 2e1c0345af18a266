#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/harness/Harness.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/Director.h"

// A headless engine at 480 x 800 pixels (320 x 533.33 design points) for each test.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness = std::make_unique<engine::Harness>();
        ASSERT_TRUE(harness->ok());
    }
    void TearDown() override { harness.reset(); }

    // A solid picture of a size, registered in the texture cache under `key`.
    static engine::Texture* solidTexture(const std::string& key, int w, int h, uint8_t r, uint8_t g,
                                         uint8_t b, uint8_t a = 255) {
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = r;
            px[i + 1] = g;
            px[i + 2] = b;
            px[i + 3] = a;
        }
        engine::Image* image = engine::Image::createWithRawData(px.data(), w, h, false);
        return engine::TextureCache::instance().addImage(image, key);
    }

    static engine::Scene* runEmptyScene(engine::Harness& h) {
        engine::Scene* scene = engine::Scene::create();
        h.runScene(scene);
        return scene;
    }

    std::unique_ptr<engine::Harness> harness;
};

// Splits a packed 0xRRGGBBAA pixel.
struct Rgba {
    int r, g, b, a;
    explicit Rgba(uint32_t p) : r(p >> 24), g((p >> 16) & 255), b((p >> 8) & 255), a(p & 255) {}
};

inline bool near(int a, int b, int tolerance = 3) { return a - b <= tolerance && b - a <= tolerance; }
