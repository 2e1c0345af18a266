#include <gtest/gtest.h>

#include <functional>

#include "engine/input/KeypadDispatcher.h"
#include "tests/engine/scene/SceneFixture.h"

using namespace engine;

namespace {
// A layer that counts its hooks and can run code in them.
class Hooked : public Layer {
public:
    static Hooked* create() { return createAutoreleased<Hooked>(); }
    int enters = 0, exits = 0;
    std::function<void()> whenEntering, whenExiting;
    void onEnter() override {
        Layer::onEnter();
        ++enters;
        if (whenEntering) whenEntering();
    }
    void onExit() override {
        Layer::onExit();
        ++exits;
        if (whenExiting) whenExiting();
    }
};
}  // namespace

// A node's exit hook that removes a sibling must leave the sibling fully off the screen: its
// handlers unregistered and its hooks balanced, whether or not the parent is mid-way through
// its own exit.
TEST_F(SceneTest, SiblingRemovedInsideAnExitHookLeavesTheScreenToo) {
    Scene* scene = runEmptyScene(*harness);
    Node* group = Node::create();
    scene->addChild(group);
    Hooked* first = Hooked::create();
    Hooked* second = Hooked::create();
    second->setKeypadEnabled(true);
    group->addChild(first);
    group->addChild(second, 0, 7);
    ASSERT_TRUE(second->isRunning());
    ASSERT_TRUE(KeypadDispatcher::instance().isRegistered(second));
    first->whenExiting = [group] { group->removeChildByTag(7); };

    group->removeFromParentAndCleanup(false);
    EXPECT_EQ(group->getChildByTag(7), nullptr);
    EXPECT_EQ(second->exits, 1);
    EXPECT_FALSE(second->isRunning());
    EXPECT_FALSE(KeypadDispatcher::instance().isRegistered(second));
    harness->advanceFrames(1);
}

// An enter hook that removes a sibling not yet entered must not run that sibling's exit.
TEST_F(SceneTest, SiblingRemovedInsideAnEnterHookBeforeItEnteredGetsNoExit) {
    Scene* scene = runEmptyScene(*harness);
    Node* group = Node::create();
    Hooked* first = Hooked::create();
    Hooked* second = Hooked::create();
    group->addChild(first);
    group->addChild(second, 0, 7);
    first->whenEntering = [group] { group->removeChildByTag(7); };
    scene->addChild(group);
    EXPECT_EQ(first->enters, 1);
    EXPECT_EQ(second->enters, 0);
    EXPECT_EQ(second->exits, 0);
    EXPECT_FALSE(second->isRunning());
    harness->advanceFrames(1);
}
