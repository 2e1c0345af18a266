#include <string>
#include <vector>

#include "engine/input/TouchDispatcher.h"
#include "game/kit/KVTouchableSprite.h"
#include "tests/game/kit/KitFixture.h"

using engine::Rect;
using engine::Vec2;

namespace {

TEST_F(KitTest, DefaultHitRectangleIsAtLeastFiftyPointsAndCentred) {
    KVTouchableSprite* small = addTool(gameLayer, "tool_small.png", {100, 100}, nullptr);
    KVTouchableSprite* big = addTool(gameLayer, "tool_big.png", {200, 200}, nullptr);
    ASSERT_TRUE(small && big);
    EXPECT_EQ(small->getRect(), Rect(-10, -15, 50, 50));
    EXPECT_EQ(big->getRect(), Rect(0, 0, 120, 80));

    small->setRect(Rect(-30, 0, 60, 20));
    EXPECT_EQ(small->getRect(), Rect(-30, 0, 60, 20));
    small->setTouchEnabled(false);
    small->initSprite();
    EXPECT_EQ(small->getRect(), Rect(-10, -15, 50, 50));
    EXPECT_TRUE(small->isTouchEnabled());
}

// Points in the tool's content coordinates, touched on screen through the fitted layer (scale
// 0.8889, offset) and the tool's own scale.
TEST_F(KitTest, GrabsOnlyInsideTheHitRectangleUnderAScaledParent) {
    struct Case {
        const char* picture;
        float toolScale;
        bool customRect;
        Vec2 local;
        bool grabbed;
    };
    const Case cases[] = {
        // 30 x 20: centre (15, 10), grabbable 25 points from it either way.
        {"tool_small.png", 1, false, {15 + 24.5f, 10}, true},
        {"tool_small.png", 1, false, {15 - 24.5f, 10}, true},
        {"tool_small.png", 1, false, {15, 10 + 24.5f}, true},
        {"tool_small.png", 1, false, {15, 10 - 24.5f}, true},
        {"tool_small.png", 1, false, {-9.5f, -14.5f}, true},
        {"tool_small.png", 1, false, {15 + 25.5f, 10}, false},
        {"tool_small.png", 1, false, {15, 10 - 25.5f}, false},
        // The tool's own scale shrinks the square with the picture, as the levels' 0.6 does.
        {"tool_small.png", 0.6f, false, {15 + 24.5f, 10}, true},
        {"tool_small.png", 0.6f, false, {15 + 25.5f, 10}, false},
        // 120 x 80: only its own box.
        {"tool_big.png", 1, false, {0.5f, 0.5f}, true},
        {"tool_big.png", 1, false, {119.5f, 79.5f}, true},
        {"tool_big.png", 1, false, {-0.5f, 40}, false},
        {"tool_big.png", 1, false, {60, 80.5f}, false},
        // A custom rectangle replaces the default one: the left half beside the picture.
        {"tool_big.png", 1, true, {-60, 40}, true},
        {"tool_big.png", 1, true, {60, 40}, false},
    };
    ASSERT_NEAR(gameLayer->getScale(), 0.8889f, 1e-4);
    ASSERT_NEAR(gameLayer->getPositionX(), 17.78f, 1e-2);
    for (const Case& c : cases) {
        std::string what = std::string(c.picture) + " at (" + std::to_string(c.local.x) + ", " +
                           std::to_string(c.local.y) + ") scale " + std::to_string(c.toolScale);
        RecordingDelegate d;
        KVTouchableSprite* tool = addTool(gameLayer, c.picture, {160, 200}, &d);
        ASSERT_NE(tool, nullptr);
        tool->setScale(c.toolScale);
        if (c.customRect) tool->setRect(Rect(-120, 0, 120, 80));
        size_t below = background->began;
        Vec2 at = onScreen(tool, c.local);
        down(at);
        up(at);
        EXPECT_EQ(d.count("start"), c.grabbed ? 1u : 0u) << what;
        EXPECT_EQ(background->began - below, c.grabbed ? 0u : 1u) << what << ": swallowed or not";
        tool->removeFromParent();
        harness->advanceFrames(1);
    }
}

// The tool moves by the finger's movement in the parent's space, so it stays under the finger
// with the offset it was grabbed at, whatever the parent's scale.
TEST_F(KitTest, DragMovesByTheFingersMovementInTheParentsSpace) {
    const float parentScales[] = {1.0f, 0.0f /* fitted: 0.8889 */, 0.5f, 2.0f};
    for (float scale : parentScales) {
        engine::Layer* parent = fittedLayer();
        if (scale != 0) parent->setScale(scale);
        scene->addChild(parent, 2);
        RecordingDelegate d;
        KVTouchableSprite* tool = addTool(parent, "tool_big.png", {100, 100}, &d);
        ASSERT_NE(tool, nullptr);
        tool->setScale(0.6f);
        std::string what = "parent scale " + std::to_string(parent->getScale());

        Vec2 grab(110, 105);  // off the tool's centre, in the parent's space
        down(onScreen(parent, grab));
        move(onScreen(parent, grab + Vec2(12, -7)));
        expectNear(tool->getPosition(), Vec2(112, 93), what + ": one step");
        move(onScreen(parent, grab + Vec2(12, -7) + Vec2(-40, 30)));
        move(onScreen(parent, grab + Vec2(12, -7) + Vec2(-40, 30) + Vec2(3.5f, 0)));
        expectNear(tool->getPosition(), Vec2(75.5f, 123), what + ": summed steps");
        expectNear(tool->getLastTouchPoint(), grab + Vec2(-24.5f, 23), what + ": last touch point");
        up(onScreen(parent, grab + Vec2(-24.5f, 23)));
        EXPECT_EQ(d.names(), "start move move move end") << what;

        parent->removeFromParent();
        harness->advanceFrames(1);
    }
}

TEST_F(KitTest, DelegateHearsStartMovesAndEndInOrderWithTheTool) {
    RecordingDelegate d;
    KVTouchableSprite* tool = addTool(gameLayer, "tool_small.png", {100, 100}, &d);
    ASSERT_NE(tool, nullptr);
    Vec2 grab(100, 100);
    down(onScreen(gameLayer, grab));
    move(onScreen(gameLayer, grab + Vec2(5, 0)));
    move(onScreen(gameLayer, grab + Vec2(5, 8)));
    up(onScreen(gameLayer, grab + Vec2(5, 8)));

    ASSERT_EQ(d.names(), "start move move end");
    for (const auto& c : d.calls) EXPECT_EQ(c.sprite, tool) << c.what;
    expectNear(d.calls[0].position, {100, 100}, "start: not moved yet");
    EXPECT_TRUE(d.calls[0].moving);
    expectNear(d.calls[1].position, {105, 100}, "first move: position already set");
    expectNear(d.calls[2].position, {105, 108}, "second move");
    EXPECT_FALSE(d.calls[3].moving) << "the drag is over when the end is heard";

    // A cancelled touch ends the drag the same way.
    d.calls.clear();
    down(onScreen(gameLayer, {105, 108}));
    harness->touchCancel(onScreen(gameLayer, {105, 108}));
    harness->advanceFrames(1);
    EXPECT_EQ(d.names(), "start end");
}

TEST_F(KitTest, ToolWithoutDelegateIsDraggedSilently) {
    KVTouchableSprite* tool = addTool(gameLayer, "tool_small.png", {100, 100}, nullptr);
    ASSERT_NE(tool, nullptr);
    harness->drag({onScreen(gameLayer, {100, 100}), onScreen(gameLayer, {130, 90})});
    expectNear(tool->getPosition(), {130, 90}, "dragged");
    EXPECT_EQ(background->began, 0u);
}

// Switching touches off mid-drag stops the drag without the end callback; the rest of that
// touch is ignored even when touches come back on before the finger lifts.
TEST_F(KitTest, DisablingMidDragSendsNoEnd) {
    enum class When { InStart, InMove, BetweenFrames };
    for (When when : {When::InStart, When::InMove, When::BetweenFrames}) {
        std::string what = "case " + std::to_string(static_cast<int>(when));
        RecordingDelegate d;
        KVTouchableSprite* tool = addTool(gameLayer, "tool_small.png", {100, 100}, &d);
        ASSERT_NE(tool, nullptr);
        if (when == When::InStart)
            d.onStart = [](KVTouchableSprite* s) { s->setTouchEnabled(false); };
        if (when == When::InMove)
            d.onMove = [](KVTouchableSprite* s) { s->setTouchEnabled(false); };

        down(onScreen(gameLayer, {100, 100}));
        if (when != When::InStart) move(onScreen(gameLayer, {110, 100}));
        if (when == When::BetweenFrames) tool->setTouchEnabled(false);
        EXPECT_FALSE(tool->getIsMoving()) << what;
        Vec2 stopped = tool->getPosition();
        move(onScreen(gameLayer, {140, 100}));
        tool->setTouchEnabled(true);
        move(onScreen(gameLayer, {170, 100}));
        up(onScreen(gameLayer, {170, 100}));

        EXPECT_EQ(d.count("end"), 0u) << what;
        EXPECT_EQ(d.count("move"), when == When::InStart ? 0u : 1u) << what;
        expectNear(tool->getPosition(), stopped, what + ": no move after the switch");
        EXPECT_EQ(background->began, 0u) << what << ": the claimed touch stays swallowed";

        // The next touch grabs it again.
        d.calls.clear();
        d.onStart = d.onMove = nullptr;
        harness->drag({onScreen(tool, {15, 10}), onScreen(tool, {25, 10})});
        EXPECT_EQ(d.names(), "start move end") << what;
        tool->removeFromParent();
        harness->advanceFrames(1);
    }
}

// The top tool sits in a layer added over the game layer; a second tool lies under it in the
// game layer, and a standard handler under both.
TEST_F(KitTest, TouchFallsThroughHiddenToolsAndLayers) {
    struct Case {
        const char* name;
        bool hideTop, hideTopLayer, disableTop, hideLower;
        const char* taker;  // "top", "lower" or "background"
    };
    const Case cases[] = {
        {"all shown", false, false, false, false, "top"},
        {"top tool hidden", true, false, false, false, "lower"},
        {"top layer hidden", false, true, false, false, "lower"},
        {"top tool's touch off", false, false, true, false, "lower"},
        {"both hidden", true, false, false, true, "background"},
    };
    for (const Case& c : cases) {
        engine::Layer* topLayer = fittedLayer();
        scene->addChild(topLayer, 2);
        RecordingDelegate lowerD, topD;
        KVTouchableSprite* lower = addTool(gameLayer, "tool_big.png", {160, 200}, &lowerD);
        KVTouchableSprite* top = addTool(topLayer, "tool_big.png", {160, 200}, &topD);
        ASSERT_TRUE(lower && top);
        top->setVisible(!c.hideTop);
        topLayer->setVisible(!c.hideTopLayer);
        top->setTouchEnabled(!c.disableTop);
        lower->setVisible(!c.hideLower);
        size_t below = background->began;

        Vec2 at = onScreen(gameLayer, {165, 205});
        harness->drag({at, at + Vec2(10, 0)});
        std::string taker = topD.count("start") ? "top" : lowerD.count("start") ? "lower" : "";
        if (background->began > below) taker += "background";
        EXPECT_EQ(taker, c.taker) << c.name;

        lower->removeFromParent();
        topLayer->removeFromParent();
        harness->advanceFrames(1);
    }
}

// Equal priorities: the tool registered last is asked first, whatever the drawing order.
TEST_F(KitTest, OverlappingToolsAskTheLastRegisteredFirst) {
    RecordingDelegate firstD, secondD;
    KVTouchableSprite* first = addTool(gameLayer, "tool_big.png", {160, 200}, &firstD);
    KVTouchableSprite* second = addTool(gameLayer, "tool_big.png", {170, 200}, &secondD);
    ASSERT_TRUE(first && second);
    gameLayer->reorderChild(first, 5);  // drawn on top, registered first
    Vec2 at = onScreen(gameLayer, {165, 200});
    harness->drag({at, at + Vec2(0, 10)});
    EXPECT_EQ(firstD.names(), "");
    EXPECT_EQ(secondD.names(), "start move end");

    // Taken off the screen and put back, the first one registers anew and is asked first.
    first->retain();
    first->removeFromParent();
    gameLayer->addChild(first, 3);
    first->release();
    firstD.calls.clear();
    secondD.calls.clear();
    harness->drag({at, at + Vec2(0, 10)});
    EXPECT_EQ(firstD.names(), "start move end");
    EXPECT_EQ(secondD.names(), "");
}

// A level may remove the tool inside any callback: no crash, and no call after the removal.
TEST_F(KitTest, ToolRemovedInsideACallbackHearsNothingMore) {
    struct Case {
        const char* in;
        const char* heard;
    };
    const Case cases[] = {
        {"start", "start"}, {"move", "start move"}, {"end", "start move move end"}};
    for (const Case& c : cases) {
        RecordingDelegate d;
        KVTouchableSprite* tool = addTool(gameLayer, "tool_small.png", {100, 100}, &d);
        ASSERT_NE(tool, nullptr);
        auto remove = [](KVTouchableSprite* s) { s->removeFromParent(); };
        std::string in = c.in;
        if (in == "start") d.onStart = remove;
        if (in == "move") d.onMove = remove;
        if (in == "end") d.onEnd = remove;

        harness->drag({onScreen(gameLayer, {100, 100}), onScreen(gameLayer, {110, 100}),
                       onScreen(gameLayer, {120, 100})});
        EXPECT_EQ(d.names(), c.heard) << "removed in " << c.in;
        EXPECT_FALSE(engine::TouchDispatcher::instance().isRegistered(tool)) << c.in;
        harness->advanceFrames(1);  // the pool lets the tool go

        // What lay under it gets the next touch there.
        size_t below = background->began;
        harness->tap(onScreen(gameLayer, {100, 100}));
        EXPECT_EQ(background->began - below, 1u) << c.in;
    }
}

TEST_F(KitTest, FactoriesReturnNullAndLogForBadPictures) {
    for (const char* name : {"missing.png", "corrupt.png", ""}) {
        LogLines log;
        EXPECT_EQ(KVTouchableSprite::spriteWithFileName(name), nullptr) << name;
        EXPECT_EQ(log.lines.size(), 1u) << name;
    }
}

}  // namespace
