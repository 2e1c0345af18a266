/*
 * Drives the touch dispatcher with raw events and compares the calls that come out with an
 * expected log. Targeted handlers are asked about one touch at a time, lowest priority number
 * first, and a handler that claims a touch hears its later phases; if it was registered as
 * swallowing, handlers after it never see that touch. Standard handlers then get the touches that
 * are left, as one set. Both kinds of test handler write to the same log, so it also shows the
 * order between them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/TouchDispatcher.h"

namespace engine {
namespace {

using Calls = std::vector<std::string>;
using P = TouchDispatcher::Point;

// A one-touch handler that writes every call into a shared log.
struct Tool : TargetedTouchDelegate {
    Tool(std::string n, Calls* c) : name(std::move(n)), calls(c) {}
    std::string name;
    Calls* calls;
    // What touchBegan answers. A handler that returns false hears nothing more of that touch.
    bool claims = true;
    std::function<bool(Touch*)> onBegan;  // replaces `claims` when set
    std::function<void(Touch*)> onMoved;

    void note(const char* what, Touch* t) {
        calls->push_back(name + " " + what + " " + std::to_string(t->id()));
    }
    bool touchBegan(Touch* t, Event* e) override {
        EXPECT_EQ(e->phase(), TouchPhase::Began);
        // Logged before the hook runs, so the entry is already in place when the hook removes this
        // handler or sends another event.
        note("began", t);
        return onBegan ? onBegan(t) : claims;
    }
    void touchMoved(Touch* t, Event*) override {
        note("moved", t);
        if (onMoved) onMoved(t);
    }
    void touchEnded(Touch* t, Event*) override { note("ended", t); }
    void touchCancelled(Touch* t, Event*) override { note("cancelled", t); }
};

// A multi-touch handler; logs the ids of each set in the order it iterates them.
struct Layer : StandardTouchDelegate {
    Layer(std::string n, Calls* c) : name(std::move(n)), calls(c) {}
    std::string name;
    Calls* calls;
    std::function<void(TouchSet&)> onBegan;

    void note(const char* what, TouchSet& set) {
        std::string ids;
        // The comma goes in front of every id but the first, so touches 1 and 3 give "1,3".
        for (Touch* t : set) ids += (ids.empty() ? "" : ",") + std::to_string(t->id());
        calls->push_back(name + " " + what + " " + ids);
    }
    void touchesBegan(TouchSet& s, Event*) override {
        note("began", s);
        if (onBegan) onBegan(s);
    }
    void touchesMoved(TouchSet& s, Event*) override { note("moved", s); }
    void touchesEnded(TouchSet& s, Event*) override { note("ended", s); }
    void touchesCancelled(TouchSet& s, Event*) override { note("cancelled", s); }
};

class TouchDispatcherTest : public ::testing::Test {
protected:
    TouchDispatcher& d = TouchDispatcher::instance();
    Calls calls;

    // The reset has to undo more than registrations: one test leaves dispatch switched off and
    // another installs a view mapping, and the tests after them count on neither being left over.
    void SetUp() override { d.reset(); }
    void TearDown() override { d.reset(); }

    // Hands over the calls logged so far and leaves the log empty, so each comparison covers only
    // the events since the previous take().
    Calls take() {
        Calls out;
        out.swap(calls);
        return out;
    }
    // Plays one whole touch. The move in the middle lets the log show who follows the touch in
    // every phase, not just who was asked at the start.
    void tap(int id) {
        d.touchesBegan({{id, {10, 10}}});
        d.touchesMoved({{id, {12, 10}}});
        d.touchesEnded({{id, {12, 10}}});
    }
};

// The game's handler line-up: scroll view at -129 (claims, leaves the touch), a menu at -128
// (swallows), the layer's multi-touch handler at 0 and a draggable tool at 1 (swallows).
TEST_F(TouchDispatcherTest, OverlappingHandlersFollowPriorityAndSwallowing) {
    struct Case {
        const char* name;
        // The layer has no flag here because a standard handler returns nothing from touchesBegan
        // and so cannot claim or decline.
        bool scrollClaims, menuClaims, toolClaims;
        Calls expected;
    };
    // In the third row scroll claims, but it is registered without swallowing, so menu and tool
    // are still asked and the layer still gets the touch; only scroll and layer hear the move and
    // the end. In the last row the tool would claim too, but the menu swallows first and the tool
    // is never asked.
    const Case cases[] = {
        {"menu swallows: the tool and layer below never hear the touch",
         true,
         true,
         true,
         {"scroll began 1", "menu began 1", "scroll moved 1", "menu moved 1", "scroll ended 1",
          "menu ended 1"}},
        {"menu declines: the tool swallows before the layer",
         true,
         false,
         true,
         {"scroll began 1", "menu began 1", "tool began 1", "scroll moved 1", "tool moved 1",
          "scroll ended 1", "tool ended 1"}},
        {"nobody swallows: the layer gets it after every targeted handler",
         true,
         false,
         false,
         {"scroll began 1", "menu began 1", "tool began 1", "layer began 1", "scroll moved 1",
          "layer moved 1", "scroll ended 1", "layer ended 1"}},
        {"nobody claims: later phases go to the layer alone",
         false,
         false,
         false,
         {"scroll began 1", "menu began 1", "tool began 1", "layer began 1", "layer moved 1",
          "layer ended 1"}},
        {"only the menu claims",
         false,
         true,
         true,
         {"scroll began 1", "menu began 1", "menu moved 1", "menu ended 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The handlers of the previous pass have been destroyed by now, so their registrations
        // must go before new ones are added.
        d.reset();
        Tool scroll("scroll", &calls), menu("menu", &calls), tool("tool", &calls);
        Layer layer("layer", &calls);
        scroll.claims = c.scrollClaims;
        menu.claims = c.menuClaims;
        tool.claims = c.toolClaims;
        // Registered in an order unlike the priorities, the standard handler first.
        d.addStandardDelegate(&layer, 0);
        d.addTargetedDelegate(&tool, 1, true);
        d.addTargetedDelegate(&menu, -128, true);
        d.addTargetedDelegate(&scroll, -129, false);
        tap(1);
        EXPECT_EQ(take(), c.expected);
        // Holds for every row, including the one where no targeted handler claims: the end removes
        // the touch whoever was following it.
        EXPECT_EQ(d.touchesDown(), 0u);
    }
}

TEST_F(TouchDispatcherTest, EqualPriorityAsksTheLastRegisteredFirst) {
    Tool a("a", &calls), b("b", &calls), c("c", &calls), first("first", &calls);
    // With every handler declining, the swallow flag never takes effect, and the log lists the
    // full order in which they are asked.
    for (Tool* t : {&a, &b, &c, &first}) t->claims = false;
    d.addTargetedDelegate(&first, -129, true);  // registered first, still ahead by priority
    d.addTargetedDelegate(&a, -128, true);
    d.addTargetedDelegate(&b, -128, true);
    d.addTargetedDelegate(&c, -128, true);
    d.touchesBegan({{1, {0, 0}}});
    EXPECT_EQ(take(), (Calls{"first began 1", "c began 1", "b began 1", "a began 1"}));

    // Registering again counts as new: b is now the most recent.
    d.removeDelegate(&b);
    d.addTargetedDelegate(&b, -128, true);
    // Touch 1 is still down, so this needs a new id; a second began for 1 would count as a lost
    // end.
    d.touchesBegan({{2, {0, 0}}});
    EXPECT_EQ(take(), (Calls{"first began 2", "b began 2", "c began 2", "a began 2"}));

    // A pop layer and the menu inside it, same priority: the menu answers, the layer blocks
    // the tool beneath.
    d.reset();
    Tool tool("tool", &calls), pop("pop", &calls), menu("menu", &calls);
    d.addTargetedDelegate(&tool, -128, true);
    d.addTargetedDelegate(&pop, -128, true);
    d.addTargetedDelegate(&menu, -128, true);
    // pop keeps its default answer and claims, so the log stops there and tool, the oldest of the
    // three, is missing from it.
    menu.claims = false;
    d.touchesBegan({{1, {0, 0}}});
    EXPECT_EQ(take(), (Calls{"menu began 1", "pop began 1"}));

    // The same holds among standard handlers: the canvas registered after the layer goes first.
    d.reset();
    Layer layer("layer", &calls), canvas("canvas", &calls);
    d.addStandardDelegate(&layer, 0);
    d.addStandardDelegate(&canvas, 0);
    d.touchesBegan({{1, {0, 0}}});
    EXPECT_EQ(take(), (Calls{"canvas began 1", "layer began 1"}));
}

// Swallowing has to stay with the touch, not with the registration that caused it. Otherwise
// removing the menu would send the layer a move for touch 1 without a began before it.
TEST_F(TouchDispatcherTest, SwallowOutlivesTheClaimerForTheRestOfTheTouch) {
    Tool menu("menu", &calls), tool("tool", &calls);
    Layer layer("layer", &calls);
    d.addTargetedDelegate(&menu, -128, true);
    d.addTargetedDelegate(&tool, 1, true);
    d.addStandardDelegate(&layer, 0);
    d.touchesBegan({{1, {0, 0}}});
    // The menu goes away mid-touch: its claim is forgotten, but the touch never resurfaces for
    // the handlers it was swallowed from.
    d.removeDelegate(&menu);
    d.touchesMoved({{1, {1, 0}}});
    d.touchesEnded({{1, {1, 0}}});
    EXPECT_EQ(take(), (Calls{"menu began 1"}));
}

TEST_F(TouchDispatcherTest, SelfDismissingPopUpSwallowsTheTouchThatClosesIt) {
    Tool pop("pop", &calls), tool("tool", &calls);
    Layer layer("layer", &calls);
    d.addTargetedDelegate(&tool, 1, true);
    d.addStandardDelegate(&layer, 0);
    d.addTargetedDelegate(&pop, -128, true);
    pop.onBegan = [&](Touch*) {
        d.removeDelegate(&pop);
        EXPECT_FALSE(d.isRegistered(&pop));  // a pending removal no longer counts
        // The answer still counts after the handler has removed itself: touch 1 is swallowed, and
        // with its claimer gone the move and the end reach nobody.
        return true;
    };
    tap(1);
    EXPECT_EQ(take(), (Calls{"pop began 1"}));
    EXPECT_FALSE(d.isRegistered(&pop));
    tap(2);  // with the pop-up gone the next tap reaches what was beneath
    EXPECT_EQ(take(), (Calls{"tool began 2", "tool moved 2", "tool ended 2"}));
}

TEST_F(TouchDispatcherTest, RemovedHandlerIsNeverCalledAgainEvenIfDestroyed) {
    Tool first("first", &calls);
    // Held by pointer so that they can be destroyed in the middle of an event; any later call to
    // them would go through a dangling pointer.
    auto doomed = std::make_unique<Tool>("doomed", &calls);
    auto doomedLayer = std::make_unique<Layer>("doomedLayer", &calls);
    Layer layer("layer", &calls);
    first.claims = false;
    doomed->claims = false;
    d.addTargetedDelegate(doomed.get(), 0, true);
    // Registered after doomed, but priority -1 puts it ahead, so the removal happens before doomed
    // is asked about touch 1.
    d.addTargetedDelegate(&first, -1, true);
    d.addStandardDelegate(&layer, 0);
    // Added last at equal priority, so it would come before layer in the standard pass if it were
    // still registered by then.
    d.addStandardDelegate(doomedLayer.get(), 0);
    // On the first touch of a two-touch event, `first` removes and destroys handlers that come
    // after it; neither hears the rest of this event.
    first.onBegan = [&](Touch* t) {
        if (t->id() == 1) {
            // Removal comes before destruction, because the dispatcher was given plain pointers
            // and must drop them while they still point to live objects.
            d.removeDelegate(doomed.get());
            d.removeDelegate(doomedLayer.get());
            doomed.reset();
            doomedLayer.reset();
        }
        return false;
    };
    d.touchesBegan({{1, {0, 0}}, {2, {0, 0}}});
    EXPECT_EQ(take(), (Calls{"first began 1", "first began 2", "layer began 1,2"}));
}

TEST_F(TouchDispatcherTest, HandlerAddedDuringAnEventHearsNothingOfIt) {
    Tool opener("opener", &calls), lateTool("lateTool", &calls);
    Layer lateLayer("lateLayer", &calls);
    opener.claims = false;
    opener.onBegan = [&](Touch* t) {
        // Registers once, on the first touch. Touch 2 of the same event is handled after that, and
        // lateTool must miss it as well, despite its priority of -200.
        if (t->id() == 1) {
            d.addTargetedDelegate(&lateTool, -200, true);  // would be asked first
            d.addStandardDelegate(&lateLayer, 0);
            EXPECT_TRUE(d.isRegistered(&lateTool));  // a pending add counts
        }
        return false;
    };
    d.addTargetedDelegate(&opener, 0, false);
    d.touchesBegan({{1, {0, 0}}, {2, {0, 0}}});
    // The later phases of touches 1 and 2 pass the new handlers by too: lateLayer was never told
    // that these touches began.
    d.touchesMoved({{1, {5, 0}}, {2, {5, 0}}});
    d.touchesEnded({{1, {5, 0}}, {2, {5, 0}}});
    EXPECT_EQ(take(), (Calls{"opener began 1", "opener began 2"}));

    // A touch that begins afterwards reaches both.
    tap(3);
    EXPECT_EQ(take(), (Calls{"lateTool began 3", "lateTool moved 3", "lateTool ended 3"}));
    // Until now lateTool claimed and swallowed, which kept touch 3 from opener and lateLayer. Once
    // it declines, touch 4 runs down the whole line.
    lateTool.claims = false;
    tap(4);
    EXPECT_EQ(take(), (Calls{"lateTool began 4", "opener began 4", "lateLayer began 4",
                             "lateLayer moved 4", "lateLayer ended 4"}));
}

TEST_F(TouchDispatcherTest, HandlerRemovedAndAddedAgainMidTouchStartsAfresh) {
    Tool tool("tool", &calls);
    d.addTargetedDelegate(&tool, 1, true);
    tool.onMoved = [&](Touch*) {
        // The new registration does not inherit the old one's claim on touch 1, so the second move
        // and the end go unheard.
        d.removeDelegate(&tool);
        d.addTargetedDelegate(&tool, 1, true);
        EXPECT_TRUE(d.isRegistered(&tool));
    };
    d.touchesBegan({{1, {0, 0}}});
    d.touchesMoved({{1, {1, 0}}});
    d.touchesMoved({{1, {2, 0}}});
    d.touchesEnded({{1, {2, 0}}});
    EXPECT_EQ(take(), (Calls{"tool began 1", "tool moved 1"}));
    EXPECT_TRUE(d.isRegistered(&tool));
    // With the hook still set, the next tap would give up its own claim at the move and never log
    // an end.
    tool.onMoved = nullptr;
    tap(2);
    EXPECT_EQ(take(), (Calls{"tool began 2", "tool moved 2", "tool ended 2"}));
}

TEST_F(TouchDispatcherTest, MultiTouchSetsAreOrderedAndHoldOnlyWhatIsLeft) {
    Tool tool("tool", &calls);
    Layer layer("layer", &calls);
    tool.onBegan = [](Touch* t) { return t->id() == 2; };  // the tool sits under finger 2
    d.addTargetedDelegate(&tool, 1, true);
    d.addStandardDelegate(&layer, 0);
    // The set is handed over after the targeted handlers have had their turn, so swallowed touch 2
    // is already missing and first() gives the lowest id left.
    layer.onBegan = [](TouchSet& s) {
        EXPECT_EQ(s.first()->id(), 1);
        EXPECT_EQ(s.size(), 2u);
    };
    // Passed as 3, 1, 2 to show that delivery goes by ascending id, not by the order in the event.
    // The tool is asked about all three and takes only 2.
    d.touchesBegan({{3, {0, 0}}, {1, {0, 0}}, {2, {0, 0}}});
    EXPECT_EQ(take(), (Calls{"tool began 1", "tool began 2", "tool began 3", "layer began 1,3"}));

    d.touchesMoved({{2, {1, 1}}});  // only the swallowed touch: the layer is not called
    EXPECT_EQ(take(), (Calls{"tool moved 2"}));
    d.touchesMoved({{3, {1, 1}}, {2, {2, 2}}, {1, {1, 1}}});
    EXPECT_EQ(take(), (Calls{"tool moved 2", "layer moved 1,3"}));
    // One event is split by who follows each touch: the tool gets the end of 2, the layer that of
    // 1, and 3 stays down.
    d.touchesEnded({{1, {1, 1}}, {2, {2, 2}}});
    EXPECT_EQ(take(), (Calls{"tool ended 2", "layer ended 1"}));
    d.touchesMoved({{1, {5, 5}}, {3, {2, 2}}});  // 1 is gone; its move is ignored
    d.touchesCancelled({{3, {2, 2}}});
    EXPECT_EQ(take(), (Calls{"layer moved 3", "layer cancelled 3"}));
    EXPECT_EQ(d.touchesDown(), 0u);
}

TEST_F(TouchDispatcherTest, DisabledDispatchDropsEventsAndCancelsTouchesDown) {
    Tool tool("tool", &calls);
    Layer layer("layer", &calls);
    tool.onBegan = [](Touch* t) { return t->id() == 1; };
    d.addTargetedDelegate(&tool, 1, true);
    d.addStandardDelegate(&layer, 0);
    d.touchesBegan({{1, {0, 0}}, {2, {0, 0}}});
    // Discards the began calls, so the next check sees nothing but the cancels.
    take();
    // Switching off mid-touch ends both touches for those who heard them begin.
    d.setEnabled(false);
    EXPECT_EQ(take(), (Calls{"tool cancelled 1", "layer cancelled 2"}));
    // A touch made while dispatch is off leaves no trace, neither now nor after the switch back
    // on.
    tap(3);
    d.touchesMoved({{1, {1, 1}}});
    EXPECT_EQ(take(), Calls{});
    d.setEnabled(true);
    d.touchesEnded({{1, {1, 1}}});  // began before the switch: forgotten
    EXPECT_EQ(take(), Calls{});
    // Id 1 was forgotten with its old touch, so it can start a new one as usual.
    tap(1);
    EXPECT_EQ(take(), (Calls{"tool began 1", "tool moved 1", "tool ended 1"}));
}

TEST_F(TouchDispatcherTest, SwitchingOffInsideAHandlerFinishesTheEventThenCancels) {
    Tool button("button", &calls), tool("tool", &calls);
    button.claims = false;
    button.onBegan = [&](Touch*) {
        // The switch waits for the current event to finish. tool is still asked and claims touch
        // 1, then gets a cancel to match its began; button declined, so it gets none.
        d.setEnabled(false);  // e.g. a tap that starts a scene transition
        return false;
    };
    d.addTargetedDelegate(&button, -128, true);
    d.addTargetedDelegate(&tool, 1, true);
    d.touchesBegan({{1, {0, 0}}});
    // Arrives after the switch has taken effect, so it adds nothing to the log.
    d.touchesMoved({{1, {1, 0}}});
    EXPECT_EQ(take(), (Calls{"button began 1", "tool began 1", "tool cancelled 1"}));
    EXPECT_EQ(d.touchesDown(), 0u);
}

TEST_F(TouchDispatcherTest, LostEndAndAppLeavingCancelTouches) {
    Tool tool("tool", &calls);
    Layer layer("layer", &calls);
    tool.onBegan = [](Touch* t) { return t->id() == 1; };
    d.addTargetedDelegate(&tool, 1, true);
    d.addStandardDelegate(&layer, 0);
    d.touchesBegan({{1, {0, 0}}, {2, {0, 0}}});
    // A began for an id that is already down means its end was lost. The old touch is cancelled
    // for its claimer first, so the tool sees began, cancelled, began and never two begans in a
    // row.
    d.touchesBegan({{1, {5, 5}}});  // id 1 again without an end
    EXPECT_EQ(take(), (Calls{"tool began 1", "tool began 2", "layer began 2", "tool cancelled 1",
                             "tool began 1"}));
    // Each handler is told only about what it was following: the tool claimed touch 1, and the
    // layer was left with touch 2.
    d.cancelAllTouches();
    EXPECT_EQ(take(), (Calls{"tool cancelled 1", "layer cancelled 2"}));
    EXPECT_EQ(d.touchesDown(), 0u);
}

TEST_F(TouchDispatcherTest, RawEventFromInsideAHandlerWaitsForTheCurrentOne) {
    Tool first("first", &calls), second("second", &calls);
    first.claims = false;
    first.onBegan = [&](Touch* t) {
        // Sent while the began of touch 1 is still being handed out. Handled at once, it would end
        // the touch before second had been asked; held back, it lets second get its began and then
        // the matching end.
        d.touchesEnded({{t->id(), {0, 0}}});
        return false;
    };
    d.addTargetedDelegate(&first, 0, false);
    d.addTargetedDelegate(&second, 1, true);
    d.touchesBegan({{1, {0, 0}}});
    EXPECT_EQ(take(), (Calls{"first began 1", "second began 1", "second ended 1"}));
}

TEST_F(TouchDispatcherTest, TouchCarriesViewAndDesignLocationsAcrossPhases) {
    // A 640 x 960 window on a 320 x 480 design area: half scale, y flipped.
    d.setViewToDesign([](Vec2 v) { return Vec2(v.x * 0.5f, (960 - v.y) * 0.5f); });
    // The locations are copied at every call because one Touch object is updated from phase to
    // phase; reading them at the end would show only the last state.
    struct Seen {
        Touch* touch;
        Vec2 view, previousView, startView, location, previousLocation, startLocation;
    };
    std::vector<Seen> seen;
    auto record = [&](Touch* t) {
        seen.push_back({t, t->locationInView(), t->previousLocationInView(),
                        t->startLocationInView(), t->location(), t->previousLocation(),
                        t->startLocation()});
    };
    Tool tool("tool", &calls);
    tool.onBegan = [&](Touch* t) {
        record(t);
        return true;
    };
    tool.onMoved = record;
    d.addTargetedDelegate(&tool, 1, true);
    d.touchesBegan({{7, {100, 200}}});
    d.touchesMoved({{7, {120, 220}}});
    d.touchesMoved({{7, {140, 260}}});
    ASSERT_EQ(seen.size(), 3u);

    EXPECT_EQ(seen[0].touch->id(), 7);
    EXPECT_EQ(seen[0].view, Vec2(100, 200));
    // Halved and flipped: x = 100 * 0.5 = 50, y = (960 - 200) * 0.5 = 380.
    EXPECT_EQ(seen[0].location, Vec2(50, 380));
    // At began there is no earlier point, so the previous location equals the current one.
    EXPECT_EQ(seen[0].previousLocation, Vec2(50, 380));
    const Seen& last = seen[2];
    EXPECT_EQ(last.touch, seen[0].touch);  // one object for the whole touch
    EXPECT_EQ(last.view, Vec2(140, 260));
    EXPECT_EQ(last.previousView, Vec2(120, 220));
    EXPECT_EQ(last.startView, Vec2(100, 200));
    // From view (140, 260): y = (960 - 260) * 0.5 = 350. The previous point (120, 220) gives (60,
    // 370) in the same way.
    EXPECT_EQ(last.location, Vec2(70, 350));
    EXPECT_EQ(last.previousLocation, Vec2(60, 370));
    EXPECT_EQ(last.startLocation, Vec2(50, 380));
}

// The dispatcher reuses a finished touch for a later finger, but only one nobody holds.
TEST_F(TouchDispatcherTest, AFinishedTouchIsReusedOnlyWhenNobodyHoldsIt) {
    std::vector<RefPtr<Touch>> kept;
    Tool tool("tool", &calls);
    tool.onBegan = [&](Touch* t) {
        // Takes a counted reference, which keeps the touch in use after its end.
        kept.emplace_back(t);
        return true;
    };
    d.addTargetedDelegate(&tool, 1, true);
    d.touchesBegan({{1, {10, 20}}});
    d.touchesMoved({{1, {30, 40}}});
    d.touchesEnded({{1, {30, 40}}});
    // Drops references that may still be parked in the pool, so that kept alone decides whether
    // the first touch may be reused.
    AutoreleasePool::instance().drain();
    d.touchesBegan({{2, {50, 60}}});
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_NE(kept[1].get(), kept[0].get()) << "a held touch is not handed out again";
    // Had the object been handed out again, it would now carry id 2 and the location (50, 60).
    EXPECT_EQ(kept[0]->id(), 1);
    EXPECT_EQ(kept[0]->locationInView(), Vec2(30, 40));
    EXPECT_EQ(kept[0]->startLocationInView(), Vec2(10, 20));

    d.touchesEnded({{2, {50, 60}}});
    // Gives up the references to both finished touches, so the next began may take over an old
    // object. The checks below hold for a reused or a new one: no earlier id or position may show
    // through.
    kept.clear();
    AutoreleasePool::instance().drain();
    d.touchesBegan({{3, {70, 80}}});
    ASSERT_EQ(kept.size(), 1u);
    Touch* fresh = kept[0].get();
    EXPECT_EQ(fresh->id(), 3);
    for (Vec2 v :
         {fresh->locationInView(), fresh->previousLocationInView(), fresh->startLocationInView(),
          fresh->location(), fresh->previousLocation(), fresh->startLocation()})
        EXPECT_EQ(v, Vec2(70, 80)) << "a reused touch starts afresh";
    d.touchesEnded({{3, {70, 80}}});
}

// A layer-like owner: the delegate is not its first base, so its `this` differs from the
// delegate pointer the dispatcher was given.
struct OwnerBase {
    virtual ~OwnerBase() = default;
    // Gives this base some content of its own, so the delegate bases that follow it in Owner start
    // at a different address.
    int padding = 0;
};
struct Owner : OwnerBase, TargetedTouchDelegate, StandardTouchDelegate {
    int began = 0;
    bool touchBegan(Touch*, Event*) override {
        ++began;
        // Declines, so the touch also goes on to the standard registration and both kinds can be
        // counted.
        return false;
    }
    void touchesBegan(TouchSet&, Event*) override { ++began; }
};

TEST_F(TouchDispatcherTest, RegistrationBookkeeping) {
    Owner owner;
    const void* self = &owner;
    // Checks the premise of the test: if the two addresses were equal, removing by the owner's own
    // address would prove nothing.
    ASSERT_NE(self, static_cast<const void*>(static_cast<TargetedTouchDelegate*>(&owner)));
    d.addTargetedDelegate(&owner, 1, true);
    d.addTargetedDelegate(&owner, -5, true);  // already registered: ignored
    d.addStandardDelegate(&owner, 0);         // the other kind is its own registration
    d.addTargetedDelegate(nullptr, 0, true);
    d.addStandardDelegate(nullptr, 0);
    EXPECT_TRUE(d.isRegistered(self));
    d.touchesBegan({{1, {0, 0}}});
    // One call from each kind of registration. Had the repeated targeted add been accepted, the
    // count would be 3.
    EXPECT_EQ(owner.began, 2);

    d.removeDelegate(self);  // the owner's own address removes both registrations
    EXPECT_FALSE(d.isRegistered(self));
    // The delegate's address must give the same answer as the owner's, as both stand for the same
    // object.
    EXPECT_FALSE(d.isRegistered(static_cast<TargetedTouchDelegate*>(&owner)));
    d.touchesBegan({{2, {0, 0}}});
    EXPECT_EQ(owner.began, 2);
    d.removeDelegate(nullptr);
    d.removeDelegate(self);  // removing what is not registered is harmless
}

}  // namespace
}  // namespace engine
