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
#include "tests/support/TestPictures.h"

// A headless engine at 480 x 800 pixels (320 x 533.33 design points) for each test.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness = std::make_unique<engine::Harness>();
        ASSERT_TRUE(harness->ok());
    }
    void TearDown() override { harness.reset(); }

    // A solid picture of a size, registered in the texture cache under `key`.
    static engine::Scene* runEmptyScene(engine::Harness& h) {
        engine::Scene* scene = engine::Scene::create();
        h.runScene(scene);
        return scene;
    }

    std::unique_ptr<engine::Harness> harness;
};

inline bool near(int a, int b, int tolerance = 3) {
    return a - b <= tolerance && b - a <= tolerance;
}
