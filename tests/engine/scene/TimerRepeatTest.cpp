#include <gtest/gtest.h>

#include <vector>

#include "engine/core/RefPtr.h"
#include "tests/engine/scene/SceneFixture.h"

using namespace engine;

namespace {
// Ticks since the timer was scheduled, for each call.
struct Calls {
    unsigned long start = Director::instance().frameCount();
    std::vector<unsigned long> ticks;
    void operator()() { ticks.push_back(Director::instance().frameCount() - start + 1); }
};
}  // namespace

// repeat = extra calls after the first; the delay comes before the first call and the interval
// after it. Frames are 1/60 s, so 0.5 s is 30 ticks.
TEST_F(SceneTest, TimersWithRepeatCountsAndDelaysFireOnExactTicksAndThenStop) {
    Scene* scene = runEmptyScene(*harness);
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        std::vector<unsigned long> want;
    } cases[] = {
        {0.5f, 2, 1.0f, {60, 90, 120}},
        {0.25f, 0, -1, {15}},
        {0, 3, 0.1f, {6, 7, 8, 9}},
        {1.2f, 1, -1, {72, 144}},
    };
    std::vector<Calls> calls(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        Node* n = Node::create();
        scene->addChild(n);
        const Case& c = cases[i];
        calls[i] = Calls();
        Calls* rec = &calls[i];
        n->scheduleFn([rec](float) { (*rec)(); }, "t", c.interval, c.repeat, c.delay);
    }
    harness->advanceFrames(200);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(calls[i].ticks, cases[i].want) << "case " << i;
        EXPECT_FALSE(Scheduler::instance().isScheduled(scene->getChildren()[i], "t"))
            << "case " << i;
    }
}

// Pausing a node's timers in the middle of an interval keeps the time already waited; a node
// that is not on the screen yet starts counting only when it enters.
TEST_F(SceneTest, PausedTimersKeepTheirElapsedTimeAndWaitingNodesStartOnEnter) {
    Scene* scene = runEmptyScene(*harness);
    Node* n = Node::create();
    scene->addChild(n);
    Calls calls;
    n->scheduleFn([&](float) { calls(); }, "half", 0.5f);
    harness->advanceFrames(20);
    n->pauseSchedulerAndActions();
    harness->advanceFrames(100);
    EXPECT_TRUE(calls.ticks.empty());
    n->resumeSchedulerAndActions();
    harness->advanceFrames(10);
    EXPECT_EQ(calls.ticks, (std::vector<unsigned long>{130}));

    RefPtr<Node> later = Node::create();  // kept off the tree for a while
    Calls waiting;
    later->scheduleFn([&](float) { waiting(); }, "once", 0, 0, 0.5f);
    harness->advanceFrames(40);
    EXPECT_TRUE(waiting.ticks.empty());
    scene->addChild(later);
    harness->advanceFrames(30);
    EXPECT_EQ(waiting.ticks, (std::vector<unsigned long>{70}));
}

// A one-shot timer that schedules itself again from its own call keeps going, once per delay.
TEST_F(SceneTest, OneShotTimerReschedulingItselfFromItsCallKeepsGoing) {
    Scene* scene = runEmptyScene(*harness);
    Node* n = Node::create();
    scene->addChild(n);
    Calls calls;
    std::function<void(float)> again = [&](float) {
        calls();
        if (calls.ticks.size() < 3) n->scheduleFn(again, "again", 0, 0, 0.1f);
    };
    n->scheduleFn(again, "again", 0, 0, 0.1f);
    harness->advanceFrames(60);
    EXPECT_EQ(calls.ticks, (std::vector<unsigned long>{6, 12, 18}));
    EXPECT_FALSE(Scheduler::instance().isScheduled(n, "again"));
}
