#include "tests/engine/actions/ActionTestSupport.h"

namespace engine {
namespace {

using CallbackTest = ActionTest;

TEST_F(CallbackTest, CallBacksGetTheTargetAndTheirData) {
    Node* n = addNode();
    Node* seenN = nullptr;
    Node* seenND = nullptr;
    void* seenData = nullptr;
    int data = 7;
    n->runAction(Sequence::create(
        {CallFuncN::create([&](Node* t) { seenN = t; }), CallFuncND::create(
                                                             [&](Node* t, void* d) {
                                                                 seenND = t;
                                                                 seenData = d;
                                                             },
                                                             &data)}));
    tick();
    EXPECT_EQ(seenN, n);
    EXPECT_EQ(seenND, n);
    EXPECT_EQ(seenData, &data);
}

TEST_F(CallbackTest, ObjectDataIsRetainedUntilTheActionGoes) {
    Node* n = addNode();
    RefPtr<Node> data = Node::create();
    AutoreleasePool::instance().drain();
    const int before = data->refCount();
    Ref* seen = nullptr;
    n->runAction(Sequence::create(
        {DelayTime::create(0.1f),
         CallFuncND::createWithObject([&](Node*, Ref* object) { seen = object; }, data.get())}));
    EXPECT_EQ(data->refCount(), before + 1);
    runUntilIdle(n);
    EXPECT_EQ(seen, data.get());
    EXPECT_EQ(data->refCount(), before);
}

TEST_F(CallbackTest, CallBackRemovingItsOwnNodeAndStartingANewActionOnIt) {
    RefPtr<Node> n = addNode({0, 0});
    bool laterRan = false;
    n->runAction(Sequence::create({MoveBy::create(0.1f, {10, 0}), CallFuncN::create([](Node* t) {
                                       t->removeFromParent();
                                       t->runAction(MoveTo::create(0.1f, {0, 50}));
                                   }),
                                   CallFunc::create([&] { laterRan = true; }),
                                   MoveBy::create(0.1f, {10, 0})}));
    tick(6);
    EXPECT_EQ(n->getParent(), nullptr);
    EXPECT_EQ(n->numberOfRunningActions(), 1u);  // only the new move, waiting off the tree
    tick(20);
    EXPECT_FALSE(laterRan);
    EXPECT_EQ(n->getPosition(), Vec2(10, 0));

    // Put back, the new move runs from where the node is.
    root_->addChild(n);
    tick(6);
    EXPECT_EQ(n->getPosition(), Vec2(0, 50));
    EXPECT_FALSE(laterRan);
}

TEST_F(CallbackTest, RemoveSelfInsideASpawnInsideASequence) {
    RefPtr<Node> n = addNode();
    bool after = false;
    n->runAction(Sequence::create(
        {DelayTime::create(0.05f),
         Spawn::create({RemoveSelf::create(), RepeatForever::create(RotateBy::create(1, 90))}),
         CallFunc::create([&] { after = true; })}));
    tick(3);
    EXPECT_EQ(n->getParent(), nullptr);
    EXPECT_EQ(root_->getChildrenCount(), 0u);
    tick(60);
    EXPECT_FALSE(after);
    EXPECT_EQ(n->getRotation(), 0);  // the endless member was stopped with everything else
}

TEST_F(CallbackTest, RemovedNodeThatDiesAtTheFrameEndIsNotTouchedAgain) {
    // Nothing keeps the node but its parent: it is freed when the frame's pool drains.
    Node* n = addNode();
    int calls = 0;
    n->runAction(Sequence::create({RemoveSelf::create(), CallFunc::create([&] { ++calls; })}));
    n->runAction(RepeatForever::create(CallFunc::create([&] { ++calls; })));
    tick(5);              // the sanitizer build catches any later use of it
    EXPECT_EQ(calls, 0);  // the clean-up stopped the other action before its turn
    EXPECT_EQ(root_->getChildrenCount(), 0u);
}

TEST_F(CallbackTest, CallBackStartsTheNextLapOnTheSameNode) {
    // The bug: each lap ends with a call that stops the finished lap and starts the next one
    // from where the bug is.
    Node* bug = addNode({0, 0});
    int laps = 0;
    std::function<void(Node*, Ref*)> next;
    auto startLap = [&] {
        auto* lap = MoveBy::create(0.1f, {10, 0});
        bug->runAction(Sequence::create({lap, CallFuncND::createWithObject(next, lap)}));
    };
    next = [&](Node* target, Ref* lap) {
        EXPECT_EQ(target, bug);
        target->stopAction(static_cast<Action*>(lap));
        if (++laps < 5) startLap();
    };
    startLap();
    tick(6);
    EXPECT_EQ(laps, 1);
    EXPECT_EQ(bug->numberOfRunningActions(), 1u);  // the new lap; the old sequence is gone
    tick(1);
    EXPECT_NEAR(bug->getPositionX(), 10 + 10.0 / 6, 1e-4);  // the new lap starts from the end
    runUntilIdle(bug);
    EXPECT_EQ(laps, 5);
    EXPECT_NEAR(bug->getPositionX(), 50, 1e-4);
}

TEST_F(CallbackTest, CallBackStoppingAndRestartingItsOwnSequence) {
    Node* n = addNode({0, 0});
    int calls = 0;
    RefPtr<Sequence> seq;
    seq = Sequence::create({CallFunc::create([&] {
                                if (++calls == 1) {
                                    n->stopAllActions();
                                    n->runAction(seq);  // the same object, from the start
                                }
                            }),
                            MoveBy::create(0.1f, {10, 0})});
    n->runAction(seq);
    tick();
    // The first run was abandoned inside its call: its move did not step.
    EXPECT_EQ(n->getPositionX(), 0);
    EXPECT_EQ(calls, 1);
    runUntilIdle(n);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(n->getPositionX(), 10);
}

TEST_F(CallbackTest, CallBackRemovingAnotherNodeStopsItsActionsThisTick) {
    Node* first = addNode();
    RefPtr<Node> second = addNode({0, 0});
    second->runAction(MoveBy::create(1, {60, 0}));
    tick();
    first->runAction(CallFunc::create([&] { second->removeFromParent(); }));
    // Actions of the removed node that come later in this tick do not run.
    second->runAction(CallFunc::create([] { ADD_FAILURE() << "ran after its node was removed"; }));
    tick();
    EXPECT_NEAR(second->getPositionX(), 2, 1e-4);  // stepped once more before the removal
    tick(5);
}

}  // namespace
}  // namespace engine
