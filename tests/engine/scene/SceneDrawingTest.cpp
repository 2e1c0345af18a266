/*
 * Renders whole scenes and checks pixels read from the screen, the renderer's counts of quads and
 * draw calls, and recovery after a lost context. The helper `at` puts a centred sprite into the
 * scene and hands it back, so one effect can be applied in the same statement. Positions are
 * design points with y going up, and each sample point is chosen to tell the wanted effect from
 * its absence.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/Renderer.h"
#include "tests/engine/scene/SceneFixture.h"

using namespace engine;

namespace {
// A picture whose left half and right half differ, to see mirroring.
Texture* halves(const std::string& key) {
    const int w = 20, h = 20;
    std::vector<uint8_t> px(w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(y * w + x) * 4];
            // Columns 0 to 9 are red and 10 to 19 blue, all opaque.
            p[0] = x < w / 2 ? 255 : 0;
            p[2] = x < w / 2 ? 0 : 255;
            p[1] = 0;
            p[3] = 255;
        }
    return textureOf(key, px, w, h);
}

// The scene owns the sprite after this; the returned pointer is for further settings. Higher z is
// drawn later.
Sprite* at(Scene* scene, Texture* t, Vec2 p, int z = 0) {
    Sprite* s = Sprite::createWithTexture(t);
    s->setPosition(p);
    scene->addChild(s, z);
    return s;
}
}  // namespace

TEST_F(SceneTest, DrawsTintOpacityRotationMirrorColourLayerAndBlends) {
    Scene* scene = Scene::create();
    Texture* white = solidTexture("white", 20, 20, 255, 255, 255);
    Texture* halfRed = solidTexture("half-red", 20, 20, 255, 0, 0, 128);
    Texture* bar = solidTexture("bar", 40, 6, 255, 255, 255);
    Texture* split = halves("halves");

    at(scene, white, {40, 40})->setColor({255, 0, 0});  // tint
    at(scene, white, {100, 40})->setOpacity(128);       // opacity over black
    // The upright bar covers 157..163 x 40..80. Unturned it would cover 140..180 x 57..63, so
    // (160, 75) is lit just when it has turned, and (175, 60) is dark just then.
    at(scene, bar, {160, 60})->setRotation(90);         // now 6 wide, 40 high
    at(scene, split, {240, 40})->setScaleX(-1);         // mirrored: blue on the left
    ColorLayer* green = ColorLayer::create({0, 255, 0, 255}, 30, 30);
    green->setPosition(20, 100);
    scene->addChild(green);

    // Three white panels to blend onto.
    for (float x : {100.f, 160.f, 220.f}) {
        ColorLayer* panel = ColorLayer::create({255, 255, 255, 255}, 40, 40);
        panel->setPosition(x - 20, 180);
        // The panels are at z 1 and the blended sprites at z 2, so there is white underneath when
        // the blend functions run.
        scene->addChild(panel, 1);
    }
    at(scene, halfRed, {100, 200}, 2);                                    // over
    at(scene, white, {160, 200}, 2)->setBlendFunc(blend::kErase);         // erase
    at(scene, halfRed, {220, 200}, 2)->setBlendFunc(blend::kSilhouette);  // keep where opaque

    harness->runScene(scene);
    if (const char* dir = std::getenv("SCREENSHOT_DIR"))
        harness->screenshot(std::string(dir) + "/drawing.png");

    Rgba tint(harness->pixelAt({40, 40}));
    EXPECT_EQ(tint.r, 255);
    EXPECT_EQ(tint.g, 0);
    Rgba faded(harness->pixelAt({100, 40}));
    EXPECT_TRUE(near(faded.r, 128)) << faded.r;
    EXPECT_GT(Rgba(harness->pixelAt({160, 75})).r, 200);  // the bar turned upright
    EXPECT_EQ(Rgba(harness->pixelAt({175, 60})).r, 0);
    // Both samples are 6 points from the centre at 240. Blue on the left is possible only when the
    // picture is mirrored.
    Rgba left(harness->pixelAt({234, 40}));
    Rgba right(harness->pixelAt({246, 40}));
    EXPECT_EQ(left.b, 255);
    EXPECT_EQ(left.r, 0);
    EXPECT_EQ(right.r, 255);
    Rgba layer(harness->pixelAt({35, 115}));
    EXPECT_EQ(layer.g, 255);
    EXPECT_EQ(layer.r, 0);

    // The white shows through by 1 - 128 / 255, which leaves 127 in green, while red stays full
    // from both layers.
    Rgba over(harness->pixelAt({100, 200}));  // half red over white
    EXPECT_EQ(over.r, 255);
    EXPECT_TRUE(near(over.g, 127)) << over.g;
    Rgba erased(harness->pixelAt({160, 200}));
    // Alpha is part of the sum: erasing empties the frame's alpha too, not just its colour.
    EXPECT_EQ(erased.r + erased.g + erased.b + erased.a, 0);
    // White is scaled by the sprite's alpha, 255 * 128 / 255 = 128, in red and green alike. The
    // equal green shows that none of the sprite's red was added.
    Rgba silhouette(harness->pixelAt({220, 200}));  // white kept at half
    EXPECT_TRUE(near(silhouette.r, 128)) << silhouette.r;
    EXPECT_TRUE(near(silhouette.g, 128)) << silhouette.g;
    // The erasing sprite reaches down to y = 190 and the panel to 180, so this point belongs to
    // the panel alone.
    Rgba untouched(harness->pixelAt({160, 185}));  // panel outside the erasing sprite
    EXPECT_EQ(untouched.r, 255);
}

TEST_F(SceneTest, TwoHundredSpritesFromTwoTexturesInRunsOfTenTakeTwentyDrawCalls) {
    Scene* scene = Scene::create();
    Texture* a = solidTexture("a", 8, 8, 255, 0, 0);
    Texture* b = solidTexture("b", 8, 8, 0, 0, 255);
    for (int i = 0; i < 200; ++i) {
        // The texture changes after every ten sprites: 0 to 9 use a, 10 to 19 use b, and so on.
        Sprite* s = Sprite::createWithTexture((i / 10) % 2 ? b : a);
        // Twenty to a row, 15 points apart. The last sprite is centred at (295, 145), so the whole
        // grid fits in the window and the 8 point sprites do not overlap.
        s->setPosition(static_cast<float>(i % 20) * 15 + 10, static_cast<float>(i / 20) * 15 + 10);
        scene->addChild(s);
    }
    harness->runScene(scene);
    Renderer::Stats stats = Renderer::instance().frameStats();
    EXPECT_EQ(stats.quads, 200);
    // Neighbours with the same texture share a draw call, so 200 sprites in runs of ten need 20.
    // Drawing order is kept: grouping by texture across the runs would need just 2.
    EXPECT_EQ(stats.drawCalls, 20);
}

TEST_F(SceneTest, TexturesComeBackAfterALostContext) {
    Scene* scene = Scene::create();
    Texture* t = solidTexture("teal", 20, 20, 0, 128, 128);
    at(scene, t, {60, 60});
    harness->runScene(scene);
    // Establishes that the colour was right before the loss, so a failure further down points to
    // the recovery.
    ASSERT_EQ(Rgba(harness->pixelAt({60, 60})).g, 128);
    ASSERT_TRUE(harness->loseContext());
    // The screen has to be drawn again in the new context before its pixels can be read.
    harness->advanceFrames(1);
    Rgba after(harness->pixelAt({60, 60}));
    EXPECT_EQ(after.g, 128);
    EXPECT_EQ(after.b, 128);
}
