/*
 * Checks a camera action that runs on a layer and moves it against a child node, so that the child
 * stays at a fixed spot of the window. The base action is tested for its limits, its centring and
 * its end; two subclasses replace step() with other focus points but reuse the inherited target,
 * window size and limits. The limits are layer positions, not world positions, so a layer scrolled
 * along its world has negative coordinates. The window size comes from the shared Director, so
 * tests that check positions set it before creating the action.
 */
#include <algorithm>

#include "engine/stage/Director.h"
#include "tests/engine/actions/ActionTestSupport.h"

namespace engine {
namespace {

// The jumping game's camera: the jumper at 0.5 of the window's width and 0.4 of its height,
// and the backdrop following the layer at a quarter of its height.
class JumperFollow : public Follow {
public:
    static JumperFollow* create(Node* jumper, const Rect& world) {
        return createAutoreleased<JumperFollow>(jumper, world);
    }
    bool initWithTarget(Node* jumper, const Rect& world) override {
        ++inits;
        return Follow::initWithTarget(jumper, world);
    }
    void step(float) override {
        if (!target_) return;
        Vec2 focus(fullScreenSize_.width * 0.5f, fullScreenSize_.height * 0.4f);
        // The followed node's position is in the layer's own space, so focus minus that position
        // brings it to the focus. With a window height of 533.33 and the jumper at 5000, y is
        // 213.33 − 5000 = −4786.67. The backdrop takes a quarter of the clamped value, so it stops
        // where the layer stops.
        target_->setPosition(clampToBoundaries(focus - followedNode_->getPosition()));
        if (backdrop)
            backdrop->setPosition(target_->getPositionX(), target_->getPositionY() * 0.25f);
    }
    // Optional plain pointer that holds no reference: the node must stay alive as long as the
    // camera steps.
    Node* backdrop = nullptr;
    // Lets a test see that create() goes through this class's initWithTarget exactly once.
    int inits = 0;
};

// The flying game's camera: sideways only, the bird at a quarter of the window's width.
class BirdCameraFollow : public Follow {
public:
    static BirdCameraFollow* create(Node* bird, const Rect& world) {
        return createAutoreleased<BirdCameraFollow>(bird, world);
    }
    void step(float) override {
        // Without a world there are no limits to clamp to, so the layer stays where it is.
        if (!target_ || !boundarySet_) return;
        float x = fullScreenSize_.width * 0.25f - followedNode_->getPositionX();
        target_->setPosition(std::clamp(x, leftBoundary_, rightBoundary_), 0);
    }
};

class FollowTest : public ActionTest {
protected:
    void TearDown() override {
        // The Director outlives a single test, so a window size chosen in one would otherwise
        // carry over into the next.
        Director::instance().setFrameSize(480, 800);
        ActionTest::TearDown();
    }
    // A game layer holding the followed node.
    Node* layer_ = nullptr;
    Node* followed_ = nullptr;
    void makeLayer(Vec2 followedAt) {
        layer_ = addNode();
        followed_ = Node::create();
        followed_->setPosition(followedAt);
        layer_->addChild(followed_);
    }
};

TEST_F(FollowTest, BoundariesOfTheTwoGameWorlds) {
    Director::instance().setFrameSize(480, 800);  // 320 × 533.33 design points
    const float h = Director::instance().winSize().height;
    makeLayer({100, 100});
    struct Case {
        const char* name;
        Rect world;
        float left, right, bottom, top;
    };
    // The lower limit is the window size minus the world's far edge, the upper one minus the
    // world's origin. In a world smaller than the window these would cross, and both become minus
    // the origin: for the offset world 320 − 110 = 210 lies above −10, so left and right are both
    // −10.
    const Case cases[] = {
        {"tall world", Rect(0, 0, 320, 48000), 0, 0, h - 48000, 0},
        {"wide world", Rect(0, 0, 320 * 10000, 480), 320 - 3200000, 0, 0, 0},
        {"offset small world", Rect(10, 20, 100, 100), -10, -10, -20, -20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Follow* f = Follow::create(followed_, c.world);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->isBoundarySet());
        EXPECT_FLOAT_EQ(f->getLeftBoundary(), c.left);
        EXPECT_FLOAT_EQ(f->getRightBoundary(), c.right);
        EXPECT_FLOAT_EQ(f->getBottomBoundary(), c.bottom);
        EXPECT_FLOAT_EQ(f->getTopBoundary(), c.top);
    }
    EXPECT_FALSE(Follow::create(followed_)->isBoundarySet());
}

TEST_F(FollowTest, KeepsTheFollowedNodeCentredWithinTheWorld) {
    Director::instance().setFrameSize(320, 480);
    makeLayer({50, 1000});
    layer_->runAction(Follow::create(followed_, Rect(0, 0, 320, 48000)));
    tick();
    EXPECT_EQ(layer_->getPosition(), Vec2(0, 240 - 1000));  // x fixed: world as wide as window
    followed_->setPosition(50, 100);
    tick();
    EXPECT_EQ(layer_->getPosition(), Vec2(0, 0));  // never below the world's bottom
    followed_->setPosition(50, 47990);
    tick();
    EXPECT_EQ(layer_->getPosition(), Vec2(0, 480 - 48000));  // nor above its top

    // Without a world the layer just centres the node.
    Node* other = addNode();
    Node* ball = Node::create();
    ball->setPosition(-500, 900);
    other->addChild(ball);
    other->runAction(Follow::create(ball));
    tick();
    // Window centre minus ball: 160 + 500 = 660 and 240 − 900 = −660, with no limit applied.
    EXPECT_EQ(other->getPosition(), Vec2(660, -660));
}

TEST_F(FollowTest, JumperCameraSubclassSteppedRightAfterRunAction) {
    Director::instance().setFrameSize(480, 800);
    const float h = Director::instance().winSize().height;
    makeLayer({160, 100});
    Node* backdrop = addNode();
    auto* camera = JumperFollow::create(followed_, Rect(0, 0, 320, 48000));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->inits, 1);
    camera->backdrop = backdrop;
    layer_->runAction(camera);
    camera->step(0);                               // at once, before any tick
    EXPECT_EQ(layer_->getPosition(), Vec2(0, 0));  // 0.4 h − 100 > 0: clamped to the top

    followed_->setPosition(160, 5000);
    tick();
    EXPECT_NEAR(layer_->getPositionY(), h * 0.4f - 5000, 1e-2);
    EXPECT_NEAR(backdrop->getPositionY(), (h * 0.4f - 5000) * 0.25f, 1e-2);

    followed_->setPosition(160, 60000);
    tick();
    EXPECT_FLOAT_EQ(layer_->getPositionY(), h - 48000);
}

TEST_F(FollowTest, BirdCameraScrollsSidewaysOnly) {
    Director::instance().setFrameSize(480, 800);
    makeLayer({128, 240});
    auto* camera = BirdCameraFollow::create(followed_, Rect(0, 0, 320 * 10000, 480));
    layer_->runAction(camera);
    // step() returns early without a target, so the −48 expected below also shows that runAction
    // sets the target at once and not on the first tick.
    camera->step(0);
    EXPECT_EQ(layer_->getPosition(), Vec2(80 - 128, 0));  // the bird 80 points from the left
    followed_->setPosition(20, 400);
    tick();
    EXPECT_EQ(layer_->getPosition(), Vec2(0, 0));  // never left of the world
    followed_->setPosition(3200000, 10);
    tick();
    EXPECT_EQ(layer_->getPosition(), Vec2(320 - 3200000, 0));  // nor right of it
}

TEST_F(FollowTest, EndsOnlyWhenTheFollowedNodeStopsRunning) {
    makeLayer({0, 0});
    // This reference keeps the node alive after the layer lets go of it, so the test covers a node
    // that left the stage, not one that was destroyed.
    RefPtr<Node> followed = followed_;
    auto* f = Follow::create(followed_);
    layer_->runAction(f);
    tick(600);
    EXPECT_EQ(layer_->numberOfRunningActions(), 1u);
    EXPECT_TRUE(f->isEndless());
    followed_->removeFromParent();
    tick();
    EXPECT_EQ(layer_->numberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace engine
