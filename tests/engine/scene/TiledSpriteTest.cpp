#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "tests/engine/scene/SceneFixture.h"

using namespace engine;

namespace {
// A power-of-two picture split in two halves across x (stripes) or y (bands).
Texture* halves(const std::string& key, int w, int h, bool acrossX, Color3B first, Color3B second) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color3B& c = (acrossX ? x < w / 2 : y < h / 2) ? first : second;
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
        }
    return textureOf(key, px, w, h);
}
}  // namespace

// The two scrolling worlds tile one picture over a texture rectangle far larger than it: a
// backdrop 3,200,000 points wide repeating across, and one 48,000 points high repeating upwards,
// each seen at its far end. The tiles must still land on whole picture widths there.
TEST_F(SceneTest, TextureRectsFarLargerThanTheTextureTileToTheirFarEnd) {
    Size win = Director::instance().winSize();
    Texture* stripes = halves("stripes", 256, 16, true, {255, 0, 0}, {0, 0, 255});
    stripes->setTexParameters(GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_CLAMP_TO_EDGE);
    Texture* bands = halves("bands", 16, 256, false, {0, 255, 0}, {255, 255, 255});
    bands->setTexParameters(GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_REPEAT);

    Scene* scene = Scene::create();
    Sprite* wide = Sprite::createWithTexture(stripes, Rect(0, 0, 3200000, 100));
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->getContentSize(), Size(3200000, 100));
    wide->setAnchorPoint({0, 0});
    wide->setPosition(win.width - 3200000, 0);  // its right end fills the window's width
    scene->addChild(wide);

    Sprite* tall = Sprite::createWithTexture(bands);
    tall->setTextureRect(Rect(0, 0, 16, 48000));
    EXPECT_EQ(tall->getContentSize(), Size(16, 48000));
    tall->setAnchorPoint({0, 0});
    tall->setPosition(150, win.height - 48000);  // its top end at the window's top
    scene->addChild(tall);
    harness->runScene(scene);

    // The window's left edge shows texture column 3,199,680 mod 256 = 192 (blue); red runs
    // from x = 64 to 192 and blue again from 192.
    for (float x : {20.f, 60.f}) EXPECT_EQ(Rgba(harness->pixelAt({x, 50})).b, 255) << x;
    for (float x : {70.f, 128.f, 186.f}) EXPECT_EQ(Rgba(harness->pixelAt({x, 50})).r, 255) << x;
    for (float x : {198.f, 300.f}) EXPECT_EQ(Rgba(harness->pixelAt({x, 50})).b, 255) << x;

    // The top of the picture (green) is at the top of the sprite, then white, then green.
    float top = win.height;
    for (float dy : {5.f, 120.f}) EXPECT_EQ(Rgba(harness->pixelAt({158, top - dy})).r, 0) << dy;
    for (float dy : {136.f, 250.f}) EXPECT_EQ(Rgba(harness->pixelAt({158, top - dy})).r, 255) << dy;
    EXPECT_EQ(Rgba(harness->pixelAt({158, top - 262})).r, 0);
    EXPECT_EQ(Rgba(harness->pixelAt({158, top - 262})).g, 255);
}
