#include <gtest/gtest.h>

#include "tests/engine/scene/SceneFixture.h"

using namespace engine;

namespace {
Sprite* square(Node* parent, Texture* t, Vec2 at, int z) {
    Sprite* s = Sprite::createWithTexture(t);
    s->setPosition(at);
    parent->addChild(s, z);
    return s;
}
}  // namespace

// Children below zero draw behind their parent, the rest over it; equal z draws in the order
// added, a reordered child goes last among its z; hidden nodes draw nothing, and nothing of
// what they carry.
TEST_F(SceneTest, DrawOrderFollowsZThenInsertionAndHiddenNodesDrawNothing) {
    Texture* red = solidTexture("red", 20, 20, 255, 0, 0);
    Texture* green = solidTexture("green", 20, 20, 0, 255, 0);
    Texture* blue = solidTexture("blue", 40, 40, 0, 0, 255);
    Texture* white = solidTexture("white", 10, 10, 255, 255, 255);
    Scene* scene = Scene::create();

    // A red parent with a big blue child behind it and a small white one over it.
    Sprite* parent = square(scene, red, {60, 60}, 0);
    square(parent, blue, {10, 10}, -1);
    square(parent, white, {10, 10}, 1);

    // Two equal-z siblings overlapping: the later one covers the earlier.
    Sprite* first = square(scene, red, {150, 60}, 2);
    Sprite* second = square(scene, green, {155, 60}, 2);

    // Hidden: a sprite, and a node whose child is visible itself.
    Sprite* hidden = square(scene, red, {240, 60}, 0);
    hidden->setVisible(false);
    Node* hiddenGroup = Node::create();
    scene->addChild(hiddenGroup);
    square(hiddenGroup, green, {240, 120}, 0);
    hiddenGroup->setVisible(false);

    harness->runScene(scene);
    auto at = [&](Vec2 p) { return Rgba(harness->pixelAt(p)); };
    EXPECT_EQ(at({45, 60}).b, 255);  // the blue child shows around the parent only
    EXPECT_EQ(at({54, 54}).r, 255);  // the parent covers the blue child
    EXPECT_EQ(at({54, 54}).b, 0);
    EXPECT_EQ(at({60, 60}).g, 255);  // the white child is on top
    EXPECT_EQ(at({60, 60}).b, 255);
    EXPECT_EQ(at({152, 60}).g, 255);  // the later sibling on top
    EXPECT_EQ(at({152, 60}).r, 0);
    EXPECT_EQ(at({240, 60}).r, 0);   // hidden sprite
    EXPECT_EQ(at({240, 120}).g, 0);  // child of a hidden node

    scene->reorderChild(first, 2);  // the same z again: now last among its equals
    hiddenGroup->setVisible(true);
    harness->advanceFrames(1);
    EXPECT_EQ(at({152, 60}).r, 255);
    EXPECT_EQ(at({152, 60}).g, 0);
    EXPECT_EQ(at({240, 120}).g, 255);
    EXPECT_EQ(second->getZOrder(), 2);
}
