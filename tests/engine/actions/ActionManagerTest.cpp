#include "tests/engine/actions/ActionTestSupport.h"

namespace engine {

class ActionManagerTest : public ActionTest {};

// Many short actions end while long ones keep running, so finished entries pile up and the
// list is compacted under the survivors: each survivor must still be found, stopped and
// counted as its own, and a finished action can run again.
TEST_F(ActionManagerTest, RunningActionsStayAddressableAcrossCompaction) {
    std::vector<Node*> nodes;
    std::vector<RefPtr<Action>> longOnes;
    RefPtr<Action> shortOne;
    for (int i = 0; i < 40; ++i) {
        Node* n = addNode();
        nodes.push_back(n);
        Action* s = MoveBy::create(0.1f, Vec2(1, 0));  // ends on tick 6
        if (i == 0) shortOne = s;
        n->runAction(s);
        Action* l = MoveBy::create(10.0f, Vec2(100, 0));
        l->setTag(i);
        n->runAction(l);
        longOnes.push_back(l);
    }
    tick(7);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(nodes[i]->numberOfRunningActions(), 1u);
        EXPECT_EQ(nodes[i]->getActionByTag(i), longOnes[i].get());
    }
    // Stop every other survivor by pointer and by tag; the rest keep moving.
    for (int i = 0; i < 40; i += 2) nodes[i]->stopAction(longOnes[i].get());
    for (int i = 1; i < 40; i += 4) nodes[i]->stopActionByTag(i);
    float before = nodes[3]->getPosition().x;
    tick();
    EXPECT_GT(nodes[3]->getPosition().x, before);
    for (int i = 0; i < 40; ++i) {
        bool stopped = i % 2 == 0 || i % 4 == 1;
        EXPECT_EQ(nodes[i]->numberOfRunningActions(), stopped ? 0u : 1u) << i;
    }
    // A finished action is free to run again, and only once.
    float x = nodes[0]->getPosition().x;
    nodes[0]->runAction(shortOne.get());
    nodes[0]->runAction(shortOne.get());
    EXPECT_EQ(nodes[0]->numberOfRunningActions(), 1u);
    runUntilIdle(nodes[0]);
    EXPECT_FLOAT_EQ(nodes[0]->getPosition().x, x + 1);
}

}  // namespace engine
