#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/scene/SceneFixture.h"

using namespace engine;

namespace {
void expectNear(Vec2 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
}
}  // namespace

// A layer keeps its lower-left corner at its position only while unscaled; scaled, it shrinks
// about its anchor (the centre unless changed), which is why the fitting code moves the anchor
// to (0, 0) first.
TEST_F(SceneTest, ScaledLayerShrinksAboutItsCentreAnchorOrItsCornerOnceMoved) {
    Size win = Director::instance().winSize();
    Layer* layer = Layer::create();
    layer->setPosition(10, 20);
    expectNear(layer->convertToWorldSpace({0, 0}), {10, 20}, "unscaled corner");

    layer->setScale(0.5f);
    Vec2 centre(10 + win.width / 2, 20 + win.height / 2);
    expectNear(layer->convertToWorldSpace({win.width / 2, win.height / 2}), centre, "centre stays");
    expectNear(layer->convertToWorldSpace({0, 0}), centre - Vec2(win.width / 4, win.height / 4),
               "corner moves in");
    Rect box = layer->boundingBox();
    EXPECT_NEAR(box.origin.x, 10 + win.width / 4, 1e-3);
    EXPECT_NEAR(box.size.height, win.height / 2, 1e-3);

    layer->setAnchorPoint({0, 0});
    expectNear(layer->convertToWorldSpace({0, 0}), {10, 20}, "corner anchor");
    expectNear(layer->convertToWorldSpace({100, 100}), {60, 70}, "scaled about the corner");
    expectNear(layer->convertToNodeSpace({60, 70}), {100, 100}, "and back");

    // A sprite-like node places its anchor at the position instead.
    Node* n = Node::create();
    n->setContentSize({40, 20});
    n->setAnchorPoint({0.25f, 0.5f});
    n->setPosition(100, 100);
    expectNear(n->convertToWorldSpace({0, 0}), {90, 90}, "anchor at the position");
    expectNear(n->convertToNodeSpaceAR({100, 100}), {0, 0}, "AR is measured from the anchor");
}

// The ancestor chain composes in order: a node's own scale, then its rotation, then its parent's
// scale and rotation, and so on up.
TEST_F(SceneTest, ConversionsComposeNonUniformScaleAndRotationInTreeOrder) {
    Node* stretched = Node::create();  // stretches x only, like the map
    stretched->setScale(2, 1);
    Node* turned = Node::create();  // a quarter turn clockwise, like an arrow
    turned->setRotation(90);
    turned->setPosition(10, 0);
    Node* tip = Node::create();
    stretched->addChild(turned);
    turned->addChild(tip);

    // Up in the turned node points right; the stretch then doubles it.
    expectNear(turned->convertToWorldSpace({0, 5}), {30, 0}, "up turns right, then stretches");
    // Right in the turned node points down; the stretch leaves y alone.
    expectNear(turned->convertToWorldSpace({5, 0}), {20, -5}, "right turns down");
    expectNear(turned->convertToNodeSpace({30, 0}), {0, 5}, "world back to local");

    // Deeper: a child scaled by 3 and turned back by -90 inside the turned node.
    tip->setScale(3);
    tip->setRotation(-90);
    tip->setPosition(0, 5);
    // Its x axis points right in the world again, tripled and then doubled by the stretch.
    expectNear(tip->convertToWorldSpace({1, 0}), {36, 0}, "grandchild x axis");
    expectNear(tip->convertToWorldSpace({0, 1}), {30, 3}, "grandchild y axis");
    Vec2 p(-17.5f, 41.25f);
    expectNear(tip->convertToWorldSpace(tip->convertToNodeSpace(p)), p, "round trip");

    // The same drag in world space moves a child of a scaled parent by the drag / scale.
    Vec2 step =
        stretched->convertToNodeSpace({112, 93}) - stretched->convertToNodeSpace({100, 100});
    expectNear(step, {6, -7}, "drag through a stretched parent");
}

TEST_F(SceneTest, BoundingBoxOfATurnedOrMirroredNodeIsTheBoxAroundItsCorners) {
    Node* n = Node::create();
    n->setContentSize({40, 20});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(100, 100);
    n->setRotation(30);
    const float c = std::cos(degreesToRadians(30)), s = std::sin(degreesToRadians(30));
    Rect box = n->boundingBox();
    EXPECT_NEAR(box.size.width, 40 * c + 20 * s, 1e-3);
    EXPECT_NEAR(box.size.height, 40 * s + 20 * c, 1e-3);
    EXPECT_NEAR(box.midX(), 100, 1e-3);
    EXPECT_NEAR(box.midY(), 100, 1e-3);

    // Mirrored (negative scale) and scaled about an off-centre anchor: still a positive box.
    n->setRotation(0);
    n->setAnchorPoint({0, 0});
    n->setScale(-1, 2);
    box = n->boundingBox();
    EXPECT_NEAR(box.origin.x, 60, 1e-3);
    EXPECT_NEAR(box.origin.y, 100, 1e-3);
    EXPECT_NEAR(box.size.width, 40, 1e-3);
    EXPECT_NEAR(box.size.height, 40, 1e-3);
    EXPECT_TRUE(box.containsPoint({80, 130}));
    EXPECT_FALSE(box.containsPoint({120, 130}));
}

// A node squashed to nothing has no inside: no world point converts into its content, and a
// drag through it moves nothing.
TEST_F(SceneTest, NodeScaledToNothingHasNoInsideAndDragsThroughItMoveNothing) {
    Node* panel = Node::create();
    panel->setContentSize({100, 100});
    panel->setPosition(50, 50);
    panel->setScale(0);
    Rect inside(0, 0, 100, 100);
    for (Vec2 p : {Vec2(0, 0), Vec2(20, 20), Vec2(50, 50), Vec2(99, 99)})
        EXPECT_FALSE(inside.containsPoint(panel->convertToNodeSpace(p))) << p.x << "," << p.y;
    Vec2 step = panel->convertToNodeSpace({112, 93}) - panel->convertToNodeSpace({100, 100});
    expectNear(step, {0, 0}, "no movement");
    panel->setScale(1, 0);  // flat in one direction only
    EXPECT_FALSE(inside.containsPoint(panel->convertToNodeSpace({60, 50})));
}
