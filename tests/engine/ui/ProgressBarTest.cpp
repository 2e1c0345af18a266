/*
 * Checks a bar that shows part of a sprite according to a percentage, both by the fractions it
 * reports and by the pixels it draws. The fixture paints the bar red and its track blue, then
 * scans a row of the screen for the red stretch. Midpoint and change rate together decide which
 * part is shown, so the tests set both before they read a result.
 */
#include <gtest/gtest.h>

#include "engine/ui/ProgressBar.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {

class ProgressBarTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        solid("jdt5.png", 200, 20, 255, 0, 0);
        solid("track.png", 220, 30, 0, 0, 255);
        scene = runEmptyScene();
    }
    // Red span along the row at design y, in whole design points from x0 to x1.
    std::pair<int, int> redSpan(float y, int x0, int x1) {
        // A frame is drawn first, so that the scan sees the latest percentage.
        harness->advanceFrames(1);
        int first = -1, last = -1;
        for (int x = x0; x <= x1; ++x) {
            // Half a point in, to sample the middle of each design point and not its edge.
            Rgba p(harness->pixelAt({x + 0.5f, y}));
            if (p.r > 200 && p.b < 50) {
                if (first < 0) first = x;
                last = x;
            }
        }
        // Both ends are inclusive, and both are -1 when no red was found.
        return {first, last};
    }
    Scene* scene = nullptr;
};

TEST_F(ProgressBarTest, BarFromTheLeftDrawsPercentOfTheSpriteWidth) {
    // As the game places it: a child of its track, anchored at its lower-left corner.
    Sprite* track = Sprite::create("track.png");
    track->setAnchorPoint({0, 0});
    track->setPosition(50, 95);
    scene->addChild(track);
    ProgressBar* bar = ProgressBar::create(Sprite::create("jdt5.png"));
    ASSERT_NE(bar, nullptr);
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setAnchorPoint({0, 0});
    bar->setPosition(10, 5);  // (60, 100) on screen
    track->addChild(bar);
    EXPECT_EQ(bar->getContentSize(), Size(200, 20));

    struct Case {
        float percent;
        int width;  // drawn, in points
    };
    // 73 percent of 200 points is 146; 140 percent is clamped and draws the full 200.
    const Case cases[] = {{0, 0}, {25, 50}, {50, 100}, {73, 146}, {100, 200}, {140, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        bar->setPercentage(c.percent);
        auto [first, last] = redSpan(110, 40, 280);
        // An empty span of -1 to -1 would work out as a width of 1 below, so it is checked on its
        // own.
        if (c.width == 0) {
            EXPECT_EQ(first, -1);
            continue;
        }
        EXPECT_EQ(first, 60);
        EXPECT_NEAR(last - first + 1, c.width, 1);
    }
    // The last case set 140, so the stored percentage is clamped too, not just the drawing.
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
}

TEST_F(ProgressBarTest, MidpointAndRateChooseWhereTheBarGrowsFrom) {
    struct Case {
        Vec2 midpoint, rate;
        float percent;
        Vec2 lower, upper;
    };
    // A rate of 1 lets an axis follow the percentage and 0 keeps it whole. The hidden part is
    // split by the midpoint: at 40 percent and midpoint 0.5, 0.6 is hidden, 0.3 on each side,
    // leaving 0.3 to 0.7.
    const Case cases[] = {
        {{0, 0}, {1, 0}, 40, {0, 0}, {0.4f, 1}},           // from the left, full height
        {{1, 0}, {1, 0}, 40, {0.6f, 0}, {1, 1}},           // from the right
        {{0.5f, 0.5f}, {1, 0}, 40, {0.3f, 0}, {0.7f, 1}},  // from the middle outwards
        {{0, 0}, {0, 1}, 25, {0, 0}, {1, 0.25f}},          // from the bottom
        {{0.5f, 0.5f}, {1, 1}, 50, {0.25f, 0.25f}, {0.75f, 0.75f}},
    };
    ProgressBar* bar = ProgressBar::create(Sprite::create("jdt5.png"));
    ASSERT_NE(bar, nullptr);
    for (const Case& c : cases) {
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percent);
        Vec2 lo, hi;
        // Works before the bar is in a scene, as nothing has to be drawn.
        bar->shownFractions(lo, hi);
        EXPECT_NEAR(lo.x, c.lower.x, 1e-5);
        EXPECT_NEAR(lo.y, c.lower.y, 1e-5);
        EXPECT_NEAR(hi.x, c.upper.x, 1e-5);
        EXPECT_NEAR(hi.y, c.upper.y, 1e-5);
    }
    // Drawn from the right: the right quarter of a bar at (60, 100).
    bar->setMidpoint({1, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(25);
    bar->setAnchorPoint({0, 0});
    bar->setPosition(60, 100);
    scene->addChild(bar);
    auto [first, last] = redSpan(110, 40, 280);
    // A quarter of 200 is 50 points, so the red runs from 60 + 150 = 210 to 259 inclusive.
    EXPECT_EQ(first, 210);
    EXPECT_EQ(last, 259);
    EXPECT_EQ(ProgressBar::create(nullptr), nullptr);
}

}  // namespace
