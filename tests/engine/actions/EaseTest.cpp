/*
 * Checks easing first as bare arithmetic, by calling ease() directly, and then on nodes whose
 * moves and scalings run through an eased wrapper. The running tests advance the fixture by ticks
 * of 1/60 s, so a tick count divided by the duration in frames gives the time to put into the
 * curve. Values along the way get a tolerance, while end values are compared exactly.
 */
#include "tests/engine/actions/ActionTestSupport.h"

namespace engine {
namespace {

using EaseTest = ActionTest;

TEST_F(EaseTest, RateCurves) {
    auto* inner = DelayTime::create(1);
    struct Case {
        const char* name;
        EaseRate* ease;
        float at25, at50, at75;
    };
    // Ease-in raises time to the rate, so 0.25^1.5 = 0.125; ease-out uses 1/rate, so 0.25^(1/1.5)
    // = 0.39685. In-out applies the power to each half, 0.5 · (2 · 0.25)^1.8 = 0.14359, mirrored
    // after 0.5. Rate 1 leaves time unchanged.
    const Case cases[] = {
        {"in 1.5", EaseIn::create(inner, 1.5f), 0.125f, 0.3535534f, 0.6495191f},
        {"out 1.5", EaseOut::create(inner, 1.5f), 0.3968503f, 0.6299605f, 0.8254818f},
        {"in-out 1.8", EaseInOut::create(inner, 1.8f), 0.1435873f, 0.5f, 0.8564127f},
        {"in 3", EaseIn::create(inner, 3), 0.015625f, 0.125f, 0.421875f},
        {"in-out 1", EaseInOut::create(inner, 1), 0.25f, 0.5f, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.ease, nullptr);
        EXPECT_FLOAT_EQ(c.ease->ease(0), 0);
        EXPECT_NEAR(c.ease->ease(0.25f), c.at25, 1e-6);
        EXPECT_NEAR(c.ease->ease(0.5f), c.at50, 1e-6);
        EXPECT_NEAR(c.ease->ease(0.75f), c.at75, 1e-6);
        EXPECT_FLOAT_EQ(c.ease->ease(1), 1);
    }
}

TEST_F(EaseTest, EasedMoveFollowsTheCurveAndEndsExactly) {
    // The pop-up's hide: a 0.4 s move eased in and out with rate 1.8.
    Node* n = addNode({0, 0});
    n->runAction(EaseInOut::create(MoveTo::create(0.4f, {0, 480}), 1.8f));
    tick(6);
    EXPECT_NEAR(n->getPositionY(), 480 * 0.1435873f, 1e-2);
    tick(6);
    EXPECT_NEAR(n->getPositionY(), 240, 1e-2);
    // 0.4 s is 24 frames; this stops at 23, where the move must still be short of 480.
    tick(11);
    EXPECT_LT(n->getPositionY(), 480);
    tick();
    EXPECT_EQ(n->getPositionY(), 480);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(EaseTest, EasedCompositesRunForwardAlongTheCurve) {
    // The drop-down's squash: eased steps inside a sequence, and a whole eased sequence.
    Node* n = addNode({0, 0});
    int called = 0;
    n->runAction(EaseIn::create(
        Sequence::create({MoveBy::create(0.2f, {10, 0}), MoveBy::create(0.2f, {0, 10}),
                          CallFunc::create([&] { called = frame_; })}),
        2));
    tick(12);  // t = 0.5 → 0.25 of the time: halfway through the first move
    EXPECT_NEAR(n->getPositionX(), 5, 1e-3);
    EXPECT_EQ(n->getPositionY(), 0);
    tick(12);
    EXPECT_EQ(n->getPosition(), Vec2(10, 10));
    EXPECT_EQ(called, 24);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);

    Node* m = addNode({0, 0});
    m->setScaleY(0.9f);
    m->runAction(Sequence::create({EaseIn::create(ScaleTo::create(0.1333f, 1, 1.1f), 1.5f),
                                   ScaleTo::create(0.1333f, 1, 0.9f),
                                   EaseOut::create(ScaleTo::create(0.1333f, 1, 1), 1.5f)}));
    // 0.1333 s is 7.998 frames, so four ticks give 0.50013 of the time, and 0.50013^1.5 is about
    // 0.3537.
    tick(4);
    EXPECT_NEAR(m->getScaleY(), 0.9f + 0.2f * 0.3537f,
                1e-4);  // halfway in time, 0.5^1.5 of the way
    runUntilIdle(m);
    EXPECT_EQ(m->getScaleY(), 1);
}

}  // namespace
}  // namespace engine
