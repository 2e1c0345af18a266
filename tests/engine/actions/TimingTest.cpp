/*
 * Pins down on which tick actions start, step and end, using moves of known length and calls that
 * record the fixture's frame counter. The tests cover single intervals, sequences with instant
 * members, actions started from inside a tick, and nodes that are paused or off the stage.
 * runUntilIdle returns that same counter, not the number of ticks it took itself, so its results
 * include earlier ticks.
 */
#include "tests/engine/actions/ActionTestSupport.h"

namespace engine {
namespace {

using TimingTest = ActionTest;

// The frame rule at 1/60 s: an action's first step is the next tick, time is summed exactly,
// and an action ends on the tick its duration is reached.
TEST_F(TimingTest, IntervalEndsOnTheFrameItsDurationIsReached) {
    struct Case {
        float duration;
        int frames;
    };
    // 0.13 s is 7.8 frames, so it ends on tick 8; the other durations are whole frame counts, such
    // as 1.2 · 60 = 72.
    for (Case c : {Case{0.3f, 18}, Case{1.2f, 72}, Case{0.1f, 6}, Case{0.5f, 30}, Case{0.13f, 8}}) {
        SCOPED_TRACE(c.duration);
        Node* n = addNode({0, 0});
        n->runAction(MoveTo::create(c.duration, {100, 50}));
        tick(c.frames - 1);
        EXPECT_LT(n->getPositionX(), 100);
        EXPECT_EQ(n->numberOfRunningActions(), 1u);
        tick();
        EXPECT_EQ(n->getPosition(), Vec2(100, 50));  // exactly, not nearly
        EXPECT_EQ(n->numberOfRunningActions(), 0u);
    }
}

TEST_F(TimingTest, MoveAfterSeventeenFramesIsSeventeenEighteenthsOfTheWay) {
    Node* n = addNode({10, 10});
    n->runAction(MoveTo::create(0.3f, {190, 10}));
    tick(17);
    // The first tick already counts as a full frame: 17 of 18 gives 180. If it only started the
    // action, the node would be at 170.
    EXPECT_NEAR(n->getPositionX(), 10 + 180 * 17.0 / 18, 1e-3);
}

TEST_F(TimingTest, SequenceOfThreeTenthsEndsOnFrameEighteen) {
    Node* n = addNode({0, 0});
    std::vector<int> ends;
    auto mark = [&] { ends.push_back(frame_); };
    n->runAction(Sequence::create({MoveBy::create(0.1f, {10, 0}), CallFunc::create(mark),
                                   MoveBy::create(0.1f, {10, 0}), CallFunc::create(mark),
                                   MoveBy::create(0.1f, {10, 0}), CallFunc::create(mark)}));
    // Time left over or lost at a member's end would add up and push the later marks off frames 12
    // and 18.
    EXPECT_EQ(runUntilIdle(n), 18);
    EXPECT_EQ(ends, (std::vector<int>{6, 12, 18}));
    EXPECT_EQ(n->getPosition(), Vec2(30, 0));
}

TEST_F(TimingTest, InstantMembersRunInTheTickThePreviousMemberEnded) {
    Node* a = addNode();
    Node* b = addNode();
    int callA = 0, callB = 0;
    a->runAction(Sequence::create(
        {MoveBy::create(0.3f, {30, 0}), CallFunc::create([&] { callA = frame_; })}));
    b->runAction(Sequence::create(
        {CallFunc::create([&] { callB = frame_; }), MoveBy::create(0.3f, {30, 0})}));
    // The call and the first step of the move share tick 1; if the call used up a tick, this would
    // be 19.
    EXPECT_EQ(runUntilIdle(b), 18);  // the leading call takes no time
    EXPECT_EQ(callA, 18);
    EXPECT_EQ(callB, 1);
}

TEST_F(TimingTest, StandaloneInstantRunsOnTheNextTickNotAtOnce) {
    Node* n = addNode();
    int calledOn = -1;
    n->runAction(CallFunc::create([&] { calledOn = frame_; }));
    EXPECT_EQ(calledOn, -1);
    tick();
    EXPECT_EQ(calledOn, 1);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(TimingTest, ActionStartedDuringATickFirstStepsOnTheNext) {
    Node* n = addNode({0, 0});
    Node* other = addNode({0, 0});
    int innerCall = -1;
    n->runAction(CallFunc::create([&] {
        other->runAction(MoveBy::create(0.1f, {60, 0}));
        // Adds to the very node whose action is being stepped, so its action list grows during the
        // step. The new call still has to wait for tick 2.
        n->runAction(CallFunc::create([&] { innerCall = frame_; }));
    }));
    tick();
    EXPECT_EQ(other->getPositionX(), 0);  // not stepped in the tick it was started in
    EXPECT_EQ(innerCall, -1);
    tick();
    EXPECT_EQ(innerCall, 2);
    EXPECT_NEAR(other->getPositionX(), 10, 1e-4);
    // The move takes six steps, on ticks 2 to 7.
    EXPECT_EQ(runUntilIdle(other), 7);
}

TEST_F(TimingTest, ActionsOfANodeNotRunningWaitUntilItEnters) {
    // No parent holds the node yet, so this reference keeps it alive, here and again while it is
    // out of the tree.
    RefPtr<Node> n = Node::create();
    int calls = 0;
    n->runAction(MoveTo::create(0.1f, {60, 0}));
    n->runAction(CallFunc::create([&] { ++calls; }));
    tick(10);
    EXPECT_EQ(n->getPositionX(), 0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(n->numberOfRunningActions(), 2u);

    root_->addChild(n);
    tick();
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(n->getPositionX(), 10, 1e-4);

    // Leaving the tree pauses them again, keeping their state; entering resumes.
    n->removeFromParentAndCleanup(false);
    // Passing false to the removal above skips the cleanup, which is why the move survives these
    // ticks with one of its six steps done.
    tick(10);
    EXPECT_NEAR(n->getPositionX(), 10, 1e-4);
    root_->addChild(n);
    // 21 ticks have passed and five steps of the move are left: 21 + 5 = 26.
    EXPECT_EQ(runUntilIdle(n), 26);
    EXPECT_EQ(n->getPositionX(), 60);
}

TEST_F(TimingTest, PausedNodeKeepsItsActionsAndResumesWhereItStopped) {
    Node* n = addNode({0, 0});
    n->runAction(MoveTo::create(0.5f, {300, 0}));
    tick(10);
    n->pauseSchedulerAndActions();
    tick(100);
    EXPECT_NEAR(n->getPositionX(), 100, 1e-3);
    n->resumeSchedulerAndActions();
    // The move covers 10 points a frame: 10 frames before the pause and 19 after it make 290, and
    // the 100 paused ticks count for nothing.
    tick(19);
    EXPECT_LT(n->getPositionX(), 300);
    tick();
    EXPECT_EQ(n->getPositionX(), 300);
}

}  // namespace
}  // namespace engine
