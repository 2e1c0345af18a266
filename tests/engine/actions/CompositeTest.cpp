/*
 * Checks how sequences, spawns, repeats and eases pass time to their members and when they end.
 * The tests build small action trees, run them on nodes under the fixture's root and tick, then
 * compare the node's state and the frames on which call-backs fired. frame_ starts at 0 in a test
 * and is not reset, and runUntilIdle() returns that running total, so a later action in the same
 * test has to subtract the frame it started on. One second is 60 frames.
 */
#include "tests/engine/actions/ActionTestSupport.h"

namespace engine {
namespace {

using CompositeTest = ActionTest;

TEST_F(CompositeTest, SpawnOfDifferentDurationsEndsWithItsLongestMember) {
    // 0.5 s move, 1 s scale, 0.5 s fade together, then a call.
    Node* n = addNode({0, 0});
    int called = 0;
    n->runAction(Sequence::create({Spawn::create({MoveTo::create(0.5f, {50, 0}),
                                                  ScaleTo::create(1, 0.5f), FadeOut::create(0.5f)}),
                                   CallFunc::create([&] { called = frame_; })}));
    tick(30);
    EXPECT_EQ(n->getPosition(), Vec2(50, 0));
    EXPECT_EQ(n->getOpacity(), 0);
    EXPECT_NEAR(n->getScale(), 0.75, 1e-5);
    // The longest member sets the end: 1 s is 60 frames, and the call that follows the spawn runs
    // in that same tick.
    EXPECT_EQ(runUntilIdle(n), 60);
    EXPECT_EQ(n->getScale(), 0.5f);
    EXPECT_EQ(called, 60);
}

TEST_F(CompositeTest, SpawnStopsItsEndlessMemberWhenTheFiniteOnesEnd) {
    // The balloon: a rise together with an endless flap, then the pass call-back.
    Node* n = addNode({0, 0});
    int flaps = 0, passedOn = 0;
    auto* flap = RepeatForever::create(
        Sequence::create({DelayTime::create(0.2f), CallFunc::create([&] { ++flaps; })}));
    auto* spawn = Spawn::create({MoveTo::create(1.3f, {0, 600}), flap});
    ASSERT_FALSE(spawn->isEndless());
    // The endless flap counts for nothing in the length: 1.3 s is 78 frames.
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1.3f);
    n->runAction(Sequence::create({spawn, CallFunc::create([&] { passedOn = frame_; })}));
    EXPECT_EQ(runUntilIdle(n), 78);
    EXPECT_EQ(passedOn, 78);
    EXPECT_EQ(flaps, 6);  // at 0.2 … 1.2 s
    // A flap still running would have called again at frame 84, inside these 60 ticks.
    tick(60);
    EXPECT_EQ(flaps, 6);  // stopped with the spawn

    // Only endless members: the spawn itself never ends.
    Node* m = addNode();
    auto* endless = Spawn::create({RepeatForever::create(RotateBy::create(1, 360))});
    EXPECT_TRUE(endless->isEndless());
    m->runAction(endless);
    tick(300);
    EXPECT_EQ(m->numberOfRunningActions(), 1u);
}

TEST_F(CompositeTest, RepeatCarriesRemaindersSoNRunsTakeNTimesTheDuration) {
    // 0.125 s is 7.5 frames: the runs end at 7.5, 15, 22.5 and 30 frames. Dropping the
    // remainder at each restart would give 8, 16, 24, 32.
    Node* n = addNode();
    std::vector<int> ends;
    n->runAction(Repeat::create(Sequence::create({DelayTime::create(0.125f), CallFunc::create([&] {
                                                      ends.push_back(frame_);
                                                  })}),
                                4));
    EXPECT_EQ(runUntilIdle(n), 30);
    // A run's end is noticed on the first tick at or after it: 7.5 gives 8 and 22.5 gives 23.
    EXPECT_EQ(ends, (std::vector<int>{8, 15, 23, 30}));
}

TEST_F(CompositeTest, RepeatRestartsItsActionFromTheCurrentState) {
    Node* n = addNode({0, 0});
    auto* screw = Repeat::create(RotateBy::create(0.1f, 80), 10);
    EXPECT_FLOAT_EQ(screw->getDuration(), 1.0f);
    n->runAction(Spawn::create({screw, Repeat::create(MoveBy::create(0.25f, {0, -10}), 2)}));
    EXPECT_EQ(runUntilIdle(n), 60);
    // Ten turns of 80 add up, as each starts from where the last one ended, and the angle is not
    // wrapped at 360. The move is over at frame 30; the spawn goes on for the screw.
    EXPECT_EQ(n->getRotation(), 800);
    EXPECT_EQ(n->getPosition(), Vec2(0, -20));

    // The spanner: a sequence of three turns, three times.
    Node* s = addNode();
    std::vector<float> angles;
    auto turn = [&](float a) {
        return Sequence::create({RotateTo::create(0.3f, a),
                                 CallFunc::create([&] { angles.push_back(s->getRotation()); })});
    };
    s->runAction(Repeat::create(Sequence::create({turn(-120), turn(-90), turn(-60)}), 3));
    const int start = frame_;
    // 9 turns of 0.3 s, 18 frames each, make 162 with nothing lost between them. RotateTo goes to
    // a fixed angle, so the passes repeat the same three values instead of adding up.
    EXPECT_EQ(runUntilIdle(s) - start, 9 * 18);
    EXPECT_EQ(angles, (std::vector<float>{-120, -90, -60, -120, -90, -60, -120, -90, -60}));
}

TEST_F(CompositeTest, RepeatForeverNeverEndsUntilStopped) {
    Node* n = addNode();
    std::vector<int> calls;
    auto* forever = RepeatForever::create(Sequence::create(
        {DelayTime::create(0.1f), CallFunc::create([&] { calls.push_back(frame_); })}));
    n->runAction(forever);
    tick(30);
    EXPECT_EQ(calls, (std::vector<int>{6, 12, 18, 24, 30}));
    // Asked before stopAction(): after that nothing here holds the action, and the pool drains on
    // each tick.
    EXPECT_FALSE(forever->isDone());
    n->stopAction(forever);
    tick(30);
    EXPECT_EQ(calls.size(), 5u);

    // An inner action taking no time runs once a tick instead of spinning.
    Node* m = addNode();
    int instantCalls = 0;
    m->runAction(RepeatForever::create(CallFunc::create([&] { ++instantCalls; })));
    tick(4);
    EXPECT_EQ(instantCalls, 4);
}

TEST_F(CompositeTest, NestedCompositesPassTimeThroughEveryLevel) {
    // seq(spawn(0.1, 0.15), repeat(0.05 × 3), delay 0.1) = 0.15 + 0.15 + 0.1 = 0.4 s = 24 frames.
    Node* n = addNode({0, 0});
    auto* seq = Sequence::create(
        {Spawn::create({MoveBy::create(0.1f, {10, 0}), DelayTime::create(0.15f)}),
         Repeat::create(MoveBy::create(0.05f, {0, 1}), 3), DelayTime::create(0.1f)});
    EXPECT_FLOAT_EQ(seq->getDuration(), 0.4f);
    n->runAction(seq);
    // The move is done at frame 6, but the spawn waits for its delay until frame 9, so y is still
    // 0. The three short moves then take 3 frames each, up to frame 18.
    tick(9);
    EXPECT_EQ(n->getPosition(), Vec2(10, 0));
    tick(9);
    EXPECT_EQ(n->getPosition(), Vec2(10, 3));
    EXPECT_EQ(runUntilIdle(n), 24);
}

TEST_F(CompositeTest, InstantsAtTheEndOfOneTickAllRunThatTick) {
    Node* n = addNode();
    std::vector<std::string> order;
    auto note = [&](const char* s) {
        // s is captured by value because the parameter of note is gone by the time the call-back
        // runs; order lives as long as the test.
        return CallFunc::create([&order, s] { order.push_back(s); });
    };
    n->runAction(Sequence::create(
        {note("a"), Show::create(), note("b"), Hide::create(), Place::create({4, 4}), note("c")}));
    tick();
    // Six actions without duration need one tick and keep their list order: Hide comes after Show,
    // so the node ends up hidden.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(n->getPosition(), Vec2(4, 4));
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(CompositeTest, ACloneRunsOnItsOwnFromTheStart) {
    Node* a = addNode({0, 0});
    Node* b = addNode({100, 0});
    auto* seq = Sequence::create({MoveBy::create(0.1f, {10, 0}), JumpBy::create(0.1f, {5, 0}, 8, 1),
                                  EaseIn::create(MoveBy::create(0.1f, {0, 7}), 2)});
    a->runAction(seq);
    tick(7);
    // The original is one frame into its jump here; the clone must take over none of that
    // progress.
    b->runAction(seq->clone());
    runUntilIdle(a);
    runUntilIdle(b);
    // x gains 10 from the move and 5 from the jump, whose height of 8 is back at 0 when it lands;
    // the ease changes the pace of the last move, not its distance of 7.
    EXPECT_EQ(a->getPosition(), Vec2(15, 7));
    EXPECT_EQ(b->getPosition(), Vec2(115, 7));

    // The same object twice in a spawn runs as two, each at its own pace.
    Node* c = addNode();
    int calls = 0;
    auto* wait = Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })});
    c->runAction(Spawn::create({wait, wait}));
    const int start = frame_;
    EXPECT_EQ(runUntilIdle(c) - start, 6);
    EXPECT_EQ(calls, 2);
}

TEST_F(CompositeTest, BadArgumentsGiveNullAndALogLine) {
    auto& log = captureLog();
    auto* move = MoveBy::create(0.1f, {1, 1});
    struct Case {
        const char* what;
        Action* made;
    };
    // The capture has to be on already, as the lines are logged while this table is built. The
    // endless action to be eased wraps a clone, so that move itself stays free for the run below.
    const Case cases[] = {
        {"empty sequence", Sequence::create(std::vector<FiniteTimeAction*>{})},
        {"null in sequence", Sequence::create({move, nullptr})},
        {"empty spawn", Spawn::create(std::vector<FiniteTimeAction*>{})},
        {"null in spawn", Spawn::create({nullptr, move})},
        {"repeat of null", Repeat::create(nullptr, 3)},
        {"repeat forever of null", RepeatForever::create(nullptr)},
        {"ease of null", EaseIn::create(nullptr, 2)},
        {"ease rate zero", EaseOut::create(move, 0)},
        {"ease of endless", EaseInOut::create(RepeatForever::create(move->clone()), 2)},
        {"no jumps", JumpBy::create(1, {1, 1}, 10, 0)},
        {"no blinks", Blink::create(1, 0)},
        {"empty call-back", CallFunc::create(nullptr)},
        {"empty node call-back", CallFuncN::create(nullptr)},
        {"empty data call-back", CallFuncND::create(nullptr, nullptr)},
        {"follow of null", Follow::create(nullptr)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.made, nullptr) << c.what;
    EXPECT_EQ(log.size(), std::size(cases));

    // Running null, or an action that already runs, changes nothing.
    Node* n = addNode();
    log.clear();
    n->runAction(nullptr);
    n->runAction(move);
    n->runAction(move);
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
    // One line for the null and one for the second run of move; the first run logs nothing.
    EXPECT_EQ(log.size(), 2u);
}

}  // namespace
}  // namespace engine
