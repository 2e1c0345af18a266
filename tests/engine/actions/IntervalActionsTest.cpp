/*
 * Checks actions that change a node over a duration: moves, jumps, turns, scales, fades, blinks
 * and tints. The tests start an action on a node from the fixture, step it by ticks of 1/60 s and
 * read the node's state at chosen frames and at the end. Relative actions take their start from
 * the node when their own turn comes, not when they are created, so their place in a sequence
 * matters. End states are compared exactly, because the last step has to land on the target.
 */
#include <algorithm>

#include "tests/engine/actions/ActionTestSupport.h"

namespace engine {
namespace {

using IntervalActionsTest = ActionTest;

TEST_F(IntervalActionsTest, MoveByIsRelativeToThePositionAtStart) {
    Node* n = addNode({5, 5});
    n->runAction(Sequence::create({Place::create({100, 100}), MoveBy::create(0.1f, {0, -20})}));
    runUntilIdle(n);
    EXPECT_EQ(n->getPosition(), Vec2(100, 80));
}

TEST_F(IntervalActionsTest, NegativeJumpDipsBelowAndComesBackToTheStart) {
    // The title's dip: in place, 0.3 s, height −48, one jump.
    Node* n = addNode({160, 300});
    n->runAction(JumpTo::create(0.3f, {160, 300}, -48, 1));
    float lowest = 300, highest = 300;
    // 0.3 s is 18 frames and the loop stops one short, so that the end gets its own check. Frame 9
    // is half the time, where y is 300 − 48 = 252.
    for (int i = 0; i < 17; ++i) {
        tick();
        lowest = std::min(lowest, n->getPositionY());
        highest = std::max(highest, n->getPositionY());
        EXPECT_FLOAT_EQ(n->getPositionX(), 160);
    }
    EXPECT_NEAR(lowest, 300 - 48, 0.5);  // the bottom of the parabola, at the middle frame
    EXPECT_EQ(highest, 300);
    tick();
    EXPECT_EQ(n->getPosition(), Vec2(160, 300));
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(IntervalActionsTest, JumpsArcPerHopAndEndExactlyAtTheTarget) {
    Node* n = addNode({0, 0});
    n->runAction(JumpBy::create(0.4f, {48, -24}, 30, 2));  // 24 frames, a hop each 12
    std::vector<Vec2> path;
    for (int i = 0; i < 24; ++i) {
        tick();
        // Index i holds the position after frame i + 1. So path[5] is frame 6, a quarter of the
        // way: the line is at −6, the first hop adds its full 30, and y is 24.
        path.push_back(n->getPosition());
    }
    // Between the hops the node is back on the straight line from start to end.
    EXPECT_NEAR(path[11].x, 24, 1e-3);
    EXPECT_NEAR(path[11].y, -12, 1e-3);
    // Tops of the hops: 30 above the line.
    EXPECT_NEAR(path[5].y, -6 + 30, 1e-3);
    EXPECT_NEAR(path[17].y, -18 + 30, 1e-3);
    EXPECT_EQ(path[23], Vec2(48, -24));

    // These fractions have no exact float form, so start plus difference could miss the target by
    // a rounding; the jump must end on the target itself.
    Node* m = addNode({3.3f, 7.7f});
    m->runAction(JumpTo::create(0.6f, {5.3f, -32.3f}, 40, 1));
    runUntilIdle(m);
    EXPECT_EQ(m->getPosition(), Vec2(5.3f, -32.3f));
}

TEST_F(IntervalActionsTest, RotateToTurnsTheShortestWay) {
    struct Case {
        float from, to, turn;
    };
    // Turns are cut down to half a circle at most: 750 is 30 past two full circles, so reaching 0
    // takes −30. An exact half circle keeps the sign of the difference, which is why 180 and −180
    // turn opposite ways.
    const Case cases[] = {
        {0, -120, -120}, {-120, -90, 30}, {-90, -60, 30}, {0, 270, -90},
        {350, 10, 20},   {10, 350, -20},  {750, 0, -30},  {-750, 0, 30},
        {0, 180, 180},   {0, -180, -180}, {45, 45, 0},    {-170, 170, -20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        EXPECT_FLOAT_EQ(RotateTo::shortestTurn(c.from, c.to), c.turn);
        Node* n = addNode();
        n->setRotation(c.from);
        n->runAction(RotateTo::create(0.1f, c.to));
        tick(3);
        EXPECT_NEAR(n->getRotation(), c.from + c.turn / 2, 1e-3);
        tick(3);
        // From 0 to 270 the node turns by −90 yet must report 270, so the end is the requested
        // angle, not start plus turn.
        EXPECT_EQ(n->getRotation(), c.to);
    }
}

TEST_F(IntervalActionsTest, RotateByAndScaleStartFromTheCurrentState) {
    Node* n = addNode();
    n->setRotation(30);
    n->setScale(2);
    // ScaleBy multiplies: 2 · 0.5 = 1 and 2 · 1.5 = 3, so half the time gives 1.5 and 2.5. The
    // rotation adds up to 510 and is not reduced to 150.
    n->runAction(Spawn::create({RotateBy::create(0.5f, 480), ScaleBy::create(0.5f, 0.5f, 1.5f)}));
    tick(15);
    EXPECT_NEAR(n->getRotation(), 30 + 240, 1e-3);
    EXPECT_NEAR(n->getScaleX(), 1.5, 1e-5);
    EXPECT_NEAR(n->getScaleY(), 2.5, 1e-5);
    runUntilIdle(n);
    EXPECT_EQ(n->getRotation(), 510);
    EXPECT_EQ(n->getScaleX(), 1);
    EXPECT_EQ(n->getScaleY(), 3);

    // Scale y only, x kept: the pop-up's squash.
    n->setScale(1);
    n->runAction(ScaleTo::create(0.1333f, 1, 1.1f));
    runUntilIdle(n);
    EXPECT_EQ(n->getScaleX(), 1);
    EXPECT_EQ(n->getScaleY(), 1.1f);
}

TEST_F(IntervalActionsTest, FadesWorkOnAPlainNode) {
    Node* n = addNode();
    n->runAction(
        Sequence::create({FadeTo::create(0.3f, 150), FadeOut::create(0.1f), FadeIn::create(0.5f)}));
    // The fades last 18, 6 and 30 frames. Halfway through the first the opacity is 202.5, and the
    // tolerance of 1 leaves room for rounding.
    tick(9);
    EXPECT_NEAR(n->getOpacity(), 255 - 105 / 2.0, 1);
    tick(9);
    EXPECT_EQ(n->getOpacity(), 150);
    tick(6);
    EXPECT_EQ(n->getOpacity(), 0);
    tick(15);
    EXPECT_NEAR(n->getOpacity(), 128, 1);
    tick(15);
    EXPECT_EQ(n->getOpacity(), 255);
}

TEST_F(IntervalActionsTest, BlinkBlinksNTimesAndRestoresVisibility) {
    for (bool startVisible : {true, false}) {
        SCOPED_TRACE(startVisible);
        Node* n = addNode();
        n->setVisible(startVisible);
        n->runAction(Blink::create(0.25f, 5));  // 15 frames, 3 a blink
        int shownRuns = 0;
        bool wasVisible = false;
        // Frame 15 is left out of the count because it restores the starting visibility, which is
        // checked on its own.
        for (int i = 0; i < 14; ++i) {
            tick();
            if (n->isVisible() && !wasVisible) ++shownRuns;
            wasVisible = n->isVisible();
        }
        EXPECT_EQ(shownRuns, 5);
        tick();
        EXPECT_EQ(n->isVisible(), startVisible);
        EXPECT_EQ(n->numberOfRunningActions(), 0u);
    }

    // Stopped halfway through a hidden phase: the node shows again.
    Node* n = addNode();
    n->runAction(Blink::create(1, 2));
    tick(5);
    ASSERT_FALSE(n->isVisible());
    n->stopAllActions();
    EXPECT_TRUE(n->isVisible());
}

TEST_F(IntervalActionsTest, TintAndDelay) {
    Node* n = addNode();
    n->setColor({0, 100, 200});
    n->runAction(Sequence::create({DelayTime::create(0.5f), TintTo::create(0.2f, {200, 100, 0})}));
    tick(30);
    EXPECT_EQ(n->getColor(), Color3B(0, 100, 200));
    // The tint takes 12 frames and starts from the colour found after the delay; at 6, red and
    // blue meet at 100.
    tick(6);
    EXPECT_EQ(n->getColor(), Color3B(100, 100, 100));
    tick(6);
    EXPECT_EQ(n->getColor(), Color3B(200, 100, 0));
}

TEST_F(IntervalActionsTest, ZeroDurationIntervalEndsOnItsFirstStep) {
    Node* n = addNode();
    n->runAction(MoveTo::create(0, {7, 7}));
    // There is no duration to divide by here, so the first tick has to go straight to the end.
    tick();
    EXPECT_EQ(n->getPosition(), Vec2(7, 7));
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace engine
