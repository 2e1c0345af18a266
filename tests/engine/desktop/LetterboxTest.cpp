#include <gtest/gtest.h>

#include "engine/platform/desktop/Letterbox.h"
#include "engine/stage/Director.h"

using engine::Letterbox;
using engine::Vec2;

namespace {

TEST(LetterboxTest, FitsThePhoneShapeInWindowsOfEveryShape) {
    struct Case {
        int w, h;
        Letterbox expected;
    } cases[] = {
        {480, 800, {0, 0, 480, 800}},       // the phone shape itself: no bars
        {1920, 1080, {636, 0, 648, 1080}},  // 16:9 fullscreen: pillarbox
        {1366, 768, {452, 0, 461, 768}},
        {600, 800, {60, 0, 480, 800}},
        {480, 1000, {0, 100, 480, 800}},  // taller than the phone: letterbox
        {1, 1, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        Letterbox box = Letterbox::fit(c.w, c.h, 480.0f / 800.0f);
        EXPECT_EQ(box.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(box.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_EQ(box.width, c.expected.width) << c.w << "x" << c.h;
        EXPECT_EQ(box.height, c.expected.height) << c.w << "x" << c.h;
    }
    EXPECT_EQ(Letterbox::fit(0, 800, 0.6f).width, 0);
}

// A touch on a 1920 x 1080 fullscreen lands on the design point under it; one on a bar is held
// at the game's edge.
TEST(LetterboxTest, WindowPixelsOfA16To9FullscreenLandOnTheRightDesignPoints) {
    Letterbox box = Letterbox::fit(1920, 1080, 0.6f);
    engine::Director& director = engine::Director::instance();
    director.setFrameSize(static_cast<float>(box.width), static_cast<float>(box.height));
    director.setDesignResolutionSize(320, 0);
    ASSERT_NEAR(director.winSize().height, 533.33f, 0.01f);

    struct Case {
        Vec2 window, design;
    } cases[] = {
        {{960, 540}, {160, 266.67f}},  // the screen's centre is the design area's centre
        {{636, 1080}, {0, 0}},         // the frame's bottom-left corner
        {{1284, 0}, {320, 533.33f}},   // its top-right corner
        {{798, 810}, {80, 133.33f}},   // a quarter in from the left, a quarter up
        {{100, 540}, {0, 266.67f}},    // on the left bar: the left edge
        {{1900, 20}, {320, 523.46f}},  // on the right bar
    };
    for (const Case& c : cases) {
        Vec2 design = director.convertToGL(box.toFrame(c.window));
        EXPECT_NEAR(design.x, c.design.x, 0.01f) << c.window.x << "," << c.window.y;
        EXPECT_NEAR(design.y, c.design.y, 0.01f) << c.window.x << "," << c.window.y;
    }
}

}  // namespace
