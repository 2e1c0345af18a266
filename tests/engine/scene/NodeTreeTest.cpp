/*
 * Drives the node tree through a headless engine one frame at a time and checks which callbacks
 * ran, who owns a node, and where it ends up. A test usually starts an empty scene, adds nodes,
 * schedules work, advances a known number of frames and then compares counters or positions. Probe
 * supplies the counters and a hook that runs inside the update itself. Created nodes belong to the
 * autorelease pool at first, and advancing a frame drains it, so a node that is outside the tree
 * across a frame needs a reference of its own.
 */
#include <gtest/gtest.h>

#include "engine/actions/ActionManager.h"
#include "engine/core/RefPtr.h"
#include "tests/engine/scene/SceneFixture.h"

using namespace engine;

namespace {
// A node that counts its hooks and can run code in its own update.
class Probe : public Node {
public:
    // The result is autoreleased: give it a parent, a RefPtr or a retain before the next frame
    // ends.
    static Probe* create() { return createAutoreleased<Probe>(); }
    int enters = 0, exits = 0, updates = 0;
    // May be left empty, in which case update just counts. The probe keeps the function, so locals
    // captured by reference must outlive the last frame in which it can run.
    std::function<void(Probe*)> onUpdate;
    void onEnter() override {
        Node::onEnter();
        ++enters;
    }
    void onExit() override {
        Node::onExit();
        ++exits;
    }
    void update(float) override {
        // Counted before the hook runs, so the hook sees the current update included: 1 during the
        // first one.
        ++updates;
        if (onUpdate) onUpdate(this);
    }
};
}  // namespace

TEST_F(SceneTest, RemovedNodeLivesUntilTheFrameEndsSoItCanBeReparented) {
    Scene* scene = runEmptyScene(*harness);
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    Node* moving = Node::create();
    a->addChild(moving, 3, 42);
    harness->advanceFrames(1);  // the pool no longer holds `moving`: only its parent does
    ASSERT_EQ(moving->refCount(), 1);

    // Passing false detaches the node without cleanup. The parent's reference is given up, yet the
    // pointer stays usable until the frame ends, which is what allows the addChild below.
    moving->removeFromParentAndCleanup(false);
    EXPECT_EQ(a->getChildByTag(42), nullptr);  // gone from the tree at once
    EXPECT_EQ(moving->getParent(), nullptr);
    b->addChild(moving, 1, 42);  // no manual retain needed
    // These frames drain the pool again. A count of 1 afterwards shows that b holds the sole
    // reference and that the removal left no extra one behind.
    harness->advanceFrames(2);
    EXPECT_EQ(b->getChildByTag(42), moving);
    EXPECT_EQ(moving->refCount(), 1);
    EXPECT_TRUE(moving->isRunning());
}

TEST_F(SceneTest, NodeMayRemoveItselfInItsOwnUpdateAndKeepWorking) {
    Scene* scene = runEmptyScene(*harness);
    Probe* p = Probe::create();
    scene->addChild(p);
    int afterRemoval = -1;
    p->onUpdate = [&](Probe* self) {
        // The parent held the last lasting reference, so the next line touches freed memory unless
        // removal defers the release.
        self->removeFromParent();
        afterRemoval = self->updates;  // still a live object here
    };
    p->scheduleUpdate();
    // Three frames are run although the probe leaves in the first. A schedule that outlived the
    // removal would touch the probe again, and the later assignments would push afterRemoval past
    // 1.
    harness->advanceFrames(3);
    EXPECT_EQ(afterRemoval, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(SceneTest, UpdatesRunInTheOrderTheyWereScheduled) {
    Scene* scene = runEmptyScene(*harness);
    std::vector<int> order;
    Probe* first = Probe::create();
    Probe* second = Probe::create();
    scene->addChild(second);  // tree order differs from scheduling order
    scene->addChild(first);
    first->onUpdate = [&](Probe*) { order.push_back(1); };
    second->onUpdate = [&](Probe*) { order.push_back(2); };
    first->scheduleUpdate();
    second->scheduleUpdate();
    harness->advanceFrames(2);
    // Two frames, each running first and then second. Had tree order decided, the result would be
    // 2, 1, 2, 1.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 2}));
}

TEST_F(SceneTest, TimersFireOnExactFramesAndRescheduleKeepsOne) {
    Scene* scene = runEmptyScene(*harness);
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<unsigned long> fired;
    auto tick = [&](float) { fired.push_back(Director::instance().frameCount()); };
    unsigned long start = Director::instance().frameCount();
    n->scheduleFn(tick, "half", 0.5f);
    n->scheduleFn(tick, "half", 0.5f);  // the same key again: still one timer
    // At 60 frames a second, 0.5 s is 30 frames, so the timer is due on frames 30 and 60 and the
    // 61st is spare. Two separate timers under the key would have left four entries instead of
    // two.
    harness->advanceFrames(61);
    ASSERT_EQ(fired.size(), 2u);
    // During the 30th frame 29 frames are finished, hence 29, and likewise 59 during the 60th. A
    // drift of even one frame in the timer's accumulated time fails here.
    EXPECT_EQ(fired[0] - start, 29u);  // frame counter counts frames finished before this one
    EXPECT_EQ(fired[1] - start, 59u);

    std::vector<int> once;
    // A one-shot after a delay of 0.6 s, which is 36 frames: nothing after 35, one call on the
    // next, and still one after another 60.
    n->scheduleFn([&](float) { once.push_back(1); }, "once", 0, 0, 0.6f);
    harness->advanceFrames(35);
    EXPECT_EQ(once.size(), 0u);
    harness->advanceFrames(1);
    EXPECT_EQ(once.size(), 1u);
    harness->advanceFrames(60);
    EXPECT_EQ(once.size(), 1u);
}

TEST_F(SceneTest, TimerUnscheduledFromAnotherCallbackInTheSameTickDoesNotRun) {
    Scene* scene = runEmptyScene(*harness);
    Node* n = Node::create();
    scene->addChild(n);
    int b = 0;
    // Both timers fall due in the same tick, and "a" was scheduled first, so it removes "b" while
    // the scheduler is still working through that tick. The 12 frames cover two periods of 0.1 s,
    // so a late removal would show up as b being 1.
    n->scheduleFn([&](float) { n->unscheduleKey("b"); }, "a", 0.1f);
    n->scheduleFn([&](float) { ++b; }, "b", 0.1f);
    harness->advanceFrames(12);
    EXPECT_EQ(b, 0);
}

TEST_F(SceneTest, ExitPausesTimersAndActionsAndEnterResumesThem) {
    Scene* scene = runEmptyScene(*harness);
    // The RefPtr is needed because the probe spends whole frames without a parent, both before it
    // is first added and after its removal. The pool would otherwise free it.
    RefPtr<Probe> p = Probe::create();
    p->scheduleUpdate();  // scheduled before it runs: waits until it enters
    harness->advanceFrames(2);
    EXPECT_EQ(p->updates, 0);
    scene->addChild(p);
    harness->advanceFrames(2);
    EXPECT_EQ(p->updates, 2);
    // Without cleanup the schedule is paused, not dropped. That is why the second addChild makes
    // updates go on from 2 to 3 with no new scheduleUpdate.
    p->removeFromParentAndCleanup(false);
    harness->advanceFrames(2);
    EXPECT_EQ(p->updates, 2);
    EXPECT_EQ(p->exits, 1);
    scene->addChild(p);
    harness->advanceFrames(1);
    EXPECT_EQ(p->updates, 3);
    EXPECT_EQ(p->enters, 2);
}

TEST_F(SceneTest, RemovalWithCleanupStopsTimersForGood) {
    Scene* scene = runEmptyScene(*harness);
    Probe* p = Probe::create();
    scene->addChild(p);
    p->scheduleUpdate();
    harness->advanceFrames(1);
    // Holds the probe across the gap between leaving the scene and being added again. It is
    // balanced by the release once the scene owns the probe.
    p->retain();
    p->removeFromParent();  // cleans up
    scene->addChild(p);
    p->release();
    harness->advanceFrames(3);
    // The one update came before the removal. Cleanup dropped the schedule, so entering the scene
    // again does not bring it back; the caller would have to schedule anew.
    EXPECT_EQ(p->updates, 1);
}

TEST_F(SceneTest, ChildrenSortByZThenInsertionAndTransformsCompose) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, -1);
    parent->addChild(c, 1);
    ASSERT_EQ(parent->getChildren().size(), 3u);
    EXPECT_EQ(parent->getChildren()[0], b);
    EXPECT_EQ(parent->getChildren()[1], a);
    EXPECT_EQ(parent->getChildren()[2], c);
    // The z order does not change, but the order among equals does: b, a, c becomes b, c, a.
    parent->reorderChild(a, 1);  // re-added last among equals
    EXPECT_EQ(parent->getChildren()[2], a);

    // A layer scaled about its lower-left corner, a child rotated clockwise.
    Layer* layer = Layer::create();
    layer->setAnchorPoint({0, 0});
    layer->setScale(2);
    Node* child = Node::create();
    child->setContentSize({10, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(50, 50);
    child->setRotation(90);
    layer->addChild(child);
    // The point lies 10 above the child's centre (5, 10). Turned 90 degrees clockwise that offset
    // becomes (10, 0), the child's position makes it (60, 50), and the layer's scale of 2 gives
    // (120, 100).
    Vec2 top = child->convertToWorldSpace({5, 20});  // middle of the top edge
    EXPECT_NEAR(top.x, 120, 1e-3);                   // clockwise: up turns to the right
    EXPECT_NEAR(top.y, 100, 1e-3);
    Rect box = child->boundingBox();
    // The box is in the parent's space: the quarter turn swaps 10 x 20 into 20 x 10, and the
    // layer's scale is not applied.
    EXPECT_NEAR(box.size.width, 20, 1e-3);
    EXPECT_NEAR(box.size.height, 10, 1e-3);
    // A drag of (12, -7) in world space moves the child by (12, -7)/2 in the layer.
    Vec2 local = layer->convertToNodeSpace(Vec2(112, 93)) - layer->convertToNodeSpace({100, 100});
    EXPECT_NEAR(local.x, 6, 1e-4);
    EXPECT_NEAR(local.y, -3.5f, 1e-4);
}

TEST_F(SceneTest, OpacityCascadesFromContainersNotFromSprites) {
    Scene* scene = runEmptyScene(*harness);
    solidTexture("white", 4, 4, 255, 255, 255);
    Node* group = Node::create();
    Sprite* inGroup = Sprite::create("white");
    Sprite* parentSprite = Sprite::create("white");
    Sprite* underSprite = Sprite::create("white");
    ASSERT_TRUE(inGroup && parentSprite && underSprite);
    scene->addChild(group);
    group->addChild(inGroup);
    group->addChild(parentSprite);
    parentSprite->addChild(underSprite);
    group->setOpacity(128);
    parentSprite->setOpacity(64);
    harness->advanceFrames(1);
    EXPECT_EQ(inGroup->getDisplayedOpacity(), 128);
    // Its own 64 is scaled by the group's 128: 64 * 128 / 255 is about 32. The sprite below it
    // gets the group's 128 and not this 32.
    EXPECT_EQ(parentSprite->getDisplayedOpacity(), 32);
    EXPECT_EQ(underSprite->getDisplayedOpacity(), 128);  // the sprite keeps its own to itself
}

TEST_F(SceneTest, SettingATextureKeepsTheTextureRect) {
    Texture* big = solidTexture("big", 40, 30, 255, 0, 0);
    Texture* other = solidTexture("other", 64, 64, 0, 255, 0);
    Sprite* s = Sprite::createWithTexture(big);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getContentSize(), Size(40, 30));
    // The new texture is 64 x 64, but the rect stays 40 x 30, so swapping pictures does not resize
    // a sprite that already had one.
    s->setTexture(other);
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 40, 30));
    Sprite* empty = Sprite::create();
    empty->setTexture(other);  // a sprite that had none takes the whole picture
    EXPECT_EQ(empty->getContentSize(), Size(64, 64));
    EXPECT_EQ(Sprite::create("no-such-picture.png"), nullptr);
    EXPECT_EQ(harness->missingResources(), 1);
}

TEST_F(SceneTest, MoveToParentKeepsTagActionsAndOptionallyTheWorldPlace) {
    Scene* scene = runEmptyScene(*harness);
    Node* from = Node::create();
    from->setPosition(40, 60);
    Node* to = Node::create();
    to->setPosition(100, 20);
    to->setScale(2);
    scene->addChild(from);
    scene->addChild(to);

    for (bool keepWorldPlace : {true, false}) {
        Probe* moving = Probe::create();
        moving->setPosition(10, 10);
        from->addChild(moving, 1, 77);
        moving->scheduleUpdate();
        harness->advanceFrames(1);
        int updates = moving->updates;
        // Taken before the move, since it depends on the old parent: (40, 60) + (10, 10) = (50,
        // 70). To stay there under `to`, the local position must become ((50 - 100) / 2, (70 - 20)
        // / 2) = (-25, 25).
        Vec2 world = from->convertToWorldSpace(moving->getPosition());

        moving->moveToParent(to, 5, keepWorldPlace);
        ASSERT_EQ(moving->getParent(), to);
        EXPECT_EQ(moving->getTag(), 77);
        EXPECT_EQ(moving->getZOrder(), 5);
        if (keepWorldPlace) {
            Vec2 now = to->convertToWorldSpace(moving->getPosition());
            EXPECT_NEAR(now.x, world.x, 1e-4);
            EXPECT_NEAR(now.y, world.y, 1e-4);
        } else {
            EXPECT_EQ(moving->getPosition(), Vec2(10, 10));
        }
        harness->advanceFrames(1);
        EXPECT_EQ(moving->updates, updates + 1) << "its schedule survives the move";
        moving->removeFromParent();
    }

    // Never into its own subtree, never under nothing; a node without a parent is added.
    Node* child = Node::create();
    from->addChild(child);
    // The move is refused and the node keeps its place in the scene; accepting it would make a
    // cycle in the tree.
    from->moveToParent(child, 0, true);
    EXPECT_EQ(from->getParent(), scene);
    from->moveToParent(nullptr, 0, true);
    EXPECT_EQ(from->getParent(), scene);
    Node* loose = Node::create();
    loose->setPosition(3, 4);
    loose->moveToParent(to, 2, true);
    EXPECT_EQ(loose->getParent(), to);
    // Asking to keep the world place has no effect here: with no former parent, the position is
    // taken as local to the new one.
    EXPECT_EQ(loose->getPosition(), Vec2(3, 4));
}
