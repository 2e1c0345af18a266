#include <gtest/gtest.h>

#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/NineSliceSprite.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {

class NineSliceSpriteTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // 30 x 30: a red border 10 wide around a green centre.
        framed("frame.png", 30, 30, 10, {255, 0, 0}, {0, 255, 0});
        scene = runEmptyScene();
    }
    NineSliceSprite* place(NineSliceSprite* s, Size size) {
        EXPECT_NE(s, nullptr);
        s->setAnchorPoint({0, 0});
        s->setPosition(20, 20);
        s->setPreferredSize(size);
        scene->addChild(s);
        harness->advanceFrames(1);
        return s;
    }
    // 'r' red, 'g' green, 'b' blue, 'k' black, '?' other, at a point of the sprite.
    char at(float x, float y) {
        Rgba p(harness->pixelAt({20 + x, 20 + y}));
        if (p.r > 200 && p.g < 50 && p.b < 50) return 'r';
        if (p.g > 200 && p.r < 50 && p.b < 50) return 'g';
        if (p.b > 200 && p.r < 50 && p.g < 50) return 'b';
        if (p.r < 20 && p.g < 20 && p.b < 20) return 'k';
        return '?';
    }
    Scene* scene = nullptr;
};

TEST_F(NineSliceSpriteTest, StretchesTheMiddleAndKeepsTheBorders) {
    NineSliceSprite* s = place(NineSliceSprite::create("frame.png"), {150, 90});
    EXPECT_EQ(s->getOriginalSize(), Size(30, 30));
    struct Probe {
        float x, y;
        char want;
    };
    // A uniform stretch would make the border 50 x 30 points wide; sliced it stays 10.
    const Probe probes[] = {{5, 5, 'r'},    {5, 45, 'r'},   {25, 45, 'g'}, {75, 45, 'g'},
                            {145, 45, 'r'}, {125, 45, 'g'}, {75, 85, 'r'}, {75, 15, 'g'},
                            {75, 5, 'r'},   {145, 85, 'r'}, {160, 45, 'k'}};
    for (const Probe& p : probes) EXPECT_EQ(at(p.x, p.y), p.want) << p.x << "," << p.y;
}

TEST_F(NineSliceSpriteTest, GivenInsetsMoveTheCut) {
    // Borders of 5: picture pixels 5-10 (still red) stretch into the middle.
    place(NineSliceSprite::create("frame.png", Insets{5, 5, 5, 5}), {150, 90});
    EXPECT_EQ(at(30, 45), 'r');
    EXPECT_EQ(at(75, 45), 'g');
    // Insets that do not fit fall back to thirds.
    NineSliceSprite* bad = NineSliceSprite::create("frame.png", Insets{20, 0, 20, 0});
    ASSERT_NE(bad, nullptr);
    EXPECT_FLOAT_EQ(bad->getInsets().left, 10);
}

TEST_F(NineSliceSpriteTest, FromAFrameOfAnAtlasSamplesOnlyItsRect) {
    // 64 x 32 atlas: the framed picture at the top-left, blue everywhere else.
    const int w = 64, h = 32;
    std::vector<uint8_t> px(w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(y * w + x) * 4];
            bool inPicture = x < 30 && y < 30;
            bool edge = inPicture && (x < 10 || y < 10 || x >= 20 || y >= 20);
            p[0] = edge ? 255 : 0;
            p[1] = inPicture && !edge ? 255 : 0;
            p[2] = inPicture ? 0 : 255;
            p[3] = 255;
        }
    Texture* atlas = add("atlas.png", px, w, h);
    SpriteFrameCache::instance().addSpriteFrame(SpriteFrame::create(atlas, Rect(0, 0, 30, 30)),
                                                "btn.png");
    place(NineSliceSprite::createWithSpriteFrameName("btn.png"), {150, 90});
    EXPECT_EQ(at(149, 45), 'r');
    EXPECT_EQ(at(75, 89), 'r');
    EXPECT_EQ(at(75, 45), 'g');
    SpriteFrameCache::instance().removeSpriteFrameByName("btn.png");
}

TEST_F(NineSliceSpriteTest, TintsLikeASpriteAndShrinksBordersThatDoNotFit) {
    NineSliceSprite* s = place(NineSliceSprite::create("frame.png"), {150, 90});
    s->setOpacity(128);
    Node* child = Node::create();
    s->addChild(child);
    harness->advanceFrames(1);
    Rgba centre(harness->pixelAt({95, 65}));
    EXPECT_TRUE(near(centre.g, 128, 4)) << centre.g;
    EXPECT_EQ(child->getDisplayedOpacity(), 255);  // kept to itself, as a sprite does

    s->setOpacity(255);
    s->setPreferredSize({12, 12});  // under the 20 the borders need: all border, no middle
    harness->advanceFrames(1);
    EXPECT_EQ(at(6, 6), 'r');
    EXPECT_EQ(at(14, 6), 'k');
}

TEST_F(NineSliceSpriteTest, MissingPicturesGiveNull) {
    EXPECT_EQ(NineSliceSprite::create("nope.png"), nullptr);
    EXPECT_EQ(NineSliceSprite::createWithSpriteFrameName("nope.png"), nullptr);
    EXPECT_EQ(NineSliceSprite::createWithSpriteFrame(nullptr), nullptr);
    NineSliceSprite* s = NineSliceSprite::create("frame.png");
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->setSpriteFrame(nullptr));
    EXPECT_NE(s->getSpriteFrame(), nullptr);
}

}  // namespace
