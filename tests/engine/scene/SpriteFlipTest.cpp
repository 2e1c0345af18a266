#include <gtest/gtest.h>

#include "engine/scene/SpriteFrame.h"
#include "tests/engine/scene/SceneFixture.h"

using namespace engine;

namespace {
constexpr uint32_t kRed = 0xff0000ff, kGreen = 0x00ff00ff, kBlue = 0x0000ffff;
constexpr uint32_t kWhite = 0xffffffff, kYellow = 0xffff00ff, kBlack = 0x000000ff;

// 24 x 8: an 8 x 4 picture of four quarters (red | blue over green | white) stored turned 90
// degrees clockwise at (0, 0), the same picture upright at (8, 0), and a 6 x 4 yellow patch at
// (16, 0) trimmed out of a 20 x 20 picture.
Texture* atlas() {
    const int w = 24, h = 8;
    std::vector<uint8_t> px(w * h * 4, 0);
    auto put = [&](int x, int y, uint32_t c) {
        uint8_t* p = &px[(y * w + x) * 4];
        p[0] = c >> 24, p[1] = (c >> 16) & 255, p[2] = (c >> 8) & 255, p[3] = c & 255;
    };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            uint32_t c = y < 2 ? (x < 4 ? kRed : kBlue) : (x < 4 ? kGreen : kWhite);
            put(3 - y, x, c);  // turned clockwise: the top row becomes the right column
            put(8 + x, y, c);
        }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) put(16 + x, y, kYellow);
    return textureOf("flip-atlas", px, w, h);
}

bool is(uint32_t pixel, uint32_t want) {
    Rgba a(pixel), b(want);
    return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b);
}

struct Case {
    bool rotated, flipX, flipY;
    uint32_t topLeft, topRight, bottomLeft, bottomRight;
};
const Case kCases[] = {
    {false, false, false, kRed, kBlue, kGreen, kWhite},
    {false, true, false, kBlue, kRed, kWhite, kGreen},
    {false, false, true, kGreen, kWhite, kRed, kBlue},
    {true, false, false, kRed, kBlue, kGreen, kWhite},
    {true, true, false, kBlue, kRed, kWhite, kGreen},
    {true, false, true, kGreen, kWhite, kRed, kBlue},
    {true, true, true, kWhite, kGreen, kBlue, kRed},
};

SpriteFrame* frameOf(Texture* t, const Case& c) {
    return c.rotated ? SpriteFrame::create(t, Rect(0, 0, 8, 4), true, Vec2(), Size(8, 4))
                     : SpriteFrame::create(t, Rect(8, 0, 8, 4));
}

std::string nameOf(const Case& c) {
    return std::string(c.rotated ? "rotated" : "upright") + (c.flipX ? " flipX" : "") +
           (c.flipY ? " flipY" : "");
}

// The four quarters of a 32 x 16 point sprite centred on (160, 100).
void expectQuarters(Harness& h, const Case& c, const std::string& what) {
    EXPECT_TRUE(is(h.pixelAt({152, 104}), c.topLeft)) << what << ", top left";
    EXPECT_TRUE(is(h.pixelAt({168, 104}), c.topRight)) << what << ", top right";
    EXPECT_TRUE(is(h.pixelAt({152, 96}), c.bottomLeft)) << what << ", bottom left";
    EXPECT_TRUE(is(h.pixelAt({168, 96}), c.bottomRight)) << what << ", bottom right";
}
}  // namespace

// Mirroring swaps the picture's own left and right (or top and bottom), whether its frame is
// stored upright or turned in the atlas; a trimmed frame's offset is mirrored with it.
TEST_F(SceneTest, FlipMirrorsUprightRotatedAndTrimmedFrames) {
    Texture* t = atlas();
    ASSERT_TRUE(t);
    for (const Case& c : kCases) {
        Scene* scene = Scene::create();
        Sprite* s = Sprite::createWithSpriteFrame(frameOf(t, c));
        ASSERT_TRUE(s);
        s->setPosition(160, 100);
        s->setScale(4);  // 32 x 16 points
        s->setFlipX(c.flipX);
        s->setFlipY(c.flipY);
        EXPECT_EQ(s->getContentSize(), Size(8, 4));
        scene->addChild(s);
        Director::instance().replaceScene(scene);
        harness->advanceFrames(1);
        expectQuarters(*harness, c, nameOf(c));
    }

    // Trimmed: the patch sits 3 right and 2 down of the picture's centre; mirrored, 3 left.
    Scene* scene = Scene::create();
    Sprite* trimmed = Sprite::createWithSpriteFrame(
        SpriteFrame::create(t, Rect(16, 0, 6, 4), false, {3, -2}, {20, 20}));
    ASSERT_TRUE(trimmed);
    trimmed->setPosition(260, 100);
    trimmed->setScale(2);
    trimmed->setFlipX(true);
    scene->addChild(trimmed);
    Director::instance().replaceScene(scene);
    harness->advanceFrames(1);
    EXPECT_TRUE(is(harness->pixelAt({254, 96}), kYellow));
    EXPECT_TRUE(is(harness->pixelAt({266, 96}), kBlack));
    EXPECT_EQ(trimmed->getContentSize(), Size(20, 20));
    trimmed->setFlipX(false);
    harness->advanceFrames(1);
    EXPECT_TRUE(is(harness->pixelAt({266, 96}), kYellow));
    EXPECT_TRUE(is(harness->pixelAt({254, 96}), kBlack));
}

// One sprite, drawn between changes, shows each new frame and flip at once: nothing of the
// frame it showed before stays in what it draws.
TEST_F(SceneTest, ASpriteDrawnBeforeShowsEachChangeOfFrameAndFlip) {
    Texture* t = atlas();
    ASSERT_TRUE(t);
    Scene* scene = Scene::create();
    Sprite* s = Sprite::createWithSpriteFrame(frameOf(t, kCases[0]));
    ASSERT_TRUE(s);
    s->setPosition(160, 100);
    s->setScale(4);
    scene->addChild(s);
    Director::instance().replaceScene(scene);
    // Each case after every other one, and back to the first.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : kCases) {
            s->setDisplayFrame(frameOf(t, c));
            s->setFlipX(c.flipX);
            s->setFlipY(c.flipY);
            harness->advanceFrames(1);
            expectQuarters(*harness, c, nameOf(c) + " after the one before");
        }
    }
    // The same texture, another rectangle: the trimmed yellow patch.
    s->setFlipX(false);
    s->setFlipY(false);
    s->setTextureRect(Rect(16, 0, 6, 4));
    harness->advanceFrames(1);
    EXPECT_TRUE(is(harness->pixelAt({160, 100}), kYellow));
}
