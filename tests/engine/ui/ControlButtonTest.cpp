/*
 * Drives buttons with simulated touches and checks the events they send, the state they report,
 * the background they show and the size they take. A shared fixture builds each button on a 60 x
 * 40 background and records its events by name, so a test can compare the whole sequence in order.
 * Small layers stand above or below the buttons to show who gets a touch, and two subclasses show
 * which overrides can change the look or the release. Touches are followed by advanced frames
 * before state or pixels are read.
 */
#include <gtest/gtest.h>

#include "engine/text/TextLabel.h"
#include "engine/ui/ControlButton.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {

// A modal layer: at priority -128 it claims a touch whenever it is visible in the tree, which
// keeps the touch from buttons at the default priority.
class PopLayer : public Layer {
public:
    bool init() override {
        if (!Layer::init()) return false;
        setTouchMode(TouchMode::OneByOne);
        setTouchPriority(-128);
        setTouchEnabled(true);
        return true;
    }
    bool touchBegan(Touch*, Event*) override { return isVisibleInTree(); }
};

// Counts the touches that get past the buttons. It keeps the default touch mode and priority, so a
// count of 1 after a tap means that the button declined it.
class BackLayer : public Layer {
public:
    bool init() override {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        return true;
    }
    void touchesBegan(TouchSet& touches, Event*) override { began += touches.size(); }
    size_t began = 0;
};

// A button whose look follows only its selected flag, not the finger.
class TopBarButton : public ControlButton {
public:
    // Nothing owns the object until autorelease, so a failed init has to delete it here. On
    // success the caller must add it to a parent or retain it to keep it.
    static TopBarButton* create(NineSliceSprite* background) {
        auto* b = new TopBarButton();
        if (!b->initWithTitleAndBackground(nullptr, background)) {
            delete b;
            return nullptr;
        }
        b->autorelease();
        return b;
    }
    void setSelected(bool selected) override {
        // The state is written before the base call so that the base works with the new value.
        // Only the flag decides it, hence a press cannot bring in the highlighted look.
        state_ = selected ? ControlState::Selected : ControlState::Normal;
        ControlButton::setSelected(selected);
    }
    void setHighlighted(bool highlighted) override {
        // Calls Control directly, passing over ControlButton's own version, so the highlight flag
        // changes without that class choosing a look. Setting the selected flag to its present
        // value then puts the state back in line with it.
        Control::setHighlighted(highlighted);
        setSelected(isSelected());
    }
};

// A button that toggles on release inside instead of sending touch-up events.
class ToggleButton : public ControlButton {
public:
    static ToggleButton* create(NineSliceSprite* background) {
        auto* b = new ToggleButton();
        if (!b->initWithTitleAndBackground(nullptr, background)) {
            delete b;
            return nullptr;
        }
        b->autorelease();
        return b;
    }
    void touchEnded(Touch* touch, Event* event) override {
        // A disabled button leaves the release to the base class and does not toggle.
        if (!isEnabled()) {
            ControlButton::touchEnded(touch, event);
            return;
        }
        // The flag is copied before it is cleared, so a test can see that the button still counted
        // as pushed when the override was entered.
        pushedAtEnd = isPushed();
        pushed_ = false;
        setHighlighted(false);
        // By this point the press is already undone, so a release outside ends it too, but without
        // a toggle or an event.
        if (isTouchInside(touch)) {
            setSelected(!isSelected());
            sendActionsForControlEvents(kControlEventValueChanged);
        }
    }
    bool pushedAtEnd = false;
};

// Expects a single event, not a mask: a combination such as down with up-inside matches no case
// and gives "?".
const char* eventName(ControlEvent e) {
    switch (e) {
        case kControlEventTouchDown:
            return "down";
        case kControlEventTouchUpInside:
            return "up-inside";
        case kControlEventTouchUpOutside:
            return "up-outside";
        case kControlEventValueChanged:
            return "changed";
    }
    return "?";
}

constexpr unsigned kAllEvents = kControlEventTouchDown | kControlEventTouchUpInside |
                                kControlEventTouchUpOutside | kControlEventValueChanged;

class ControlButtonTest : public UiTest {
protected:
    // The four backgrounds have different colours, so one pixel at the centre tells which of them
    // is drawn.
    void SetUp() override {
        UiTest::SetUp();
        solid("bg_n.png", 60, 40, 128, 128, 128);
        solid("bg_h.png", 60, 40, 255, 255, 0);
        solid("bg_d.png", 60, 40, 40, 40, 40);
        solid("bg_s.png", 60, 40, 0, 0, 255);
        scene = runEmptyScene();
    }
    // Builds any button class that has a create taking just a background. With allStates false
    // only the normal background is set, which leaves the other states to fall back on it. The
    // recording handler is added here, so it runs ahead of handlers a test adds later.
    template <typename T = ControlButton>
    T* button(Node* parent, Vec2 at, bool allStates) {
        T* b = T::create(NineSliceSprite::create("bg_n.png"));
        EXPECT_NE(b, nullptr);
        if (allStates) {
            b->setBackgroundSpriteForState(NineSliceSprite::create("bg_h.png"),
                                           ControlState::Highlighted);
            b->setBackgroundSpriteForState(NineSliceSprite::create("bg_d.png"),
                                           ControlState::Disabled);
            b->setBackgroundSpriteForState(NineSliceSprite::create("bg_s.png"),
                                           ControlState::Selected);
        }
        b->setPosition(at);
        b->addHandler(kAllEvents, [this](Ref*, ControlEvent e) { events.push_back(eventName(e)); });
        parent->addChild(b);
        return b;
    }
    // The colour drawn at the button's centre.
    Rgba centreColour(Vec2 at) {
        // A frame has to pass first, or the pixel would still show the picture from before the
        // change.
        harness->advanceFrames(1);
        return Rgba(harness->pixelAt(at));
    }

    Scene* scene = nullptr;
    std::vector<std::string> events;
};

TEST_F(ControlButtonTest, TapSendsDownThenUpInsideAndDraggingOutSendsUpOutside) {
    ControlButton* b = button(scene, {100, 100}, false);
    EXPECT_EQ(b->getDefaultTouchPriority(), Control::kDefaultPriority);
    harness->touchDown({110, 105});
    harness->advanceFrames(1);
    EXPECT_TRUE(b->isPushed());
    EXPECT_TRUE(b->isHighlighted());
    EXPECT_EQ(b->getState(), ControlState::Highlighted);
    harness->touchUp({110, 105});
    harness->advanceFrames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up-inside"}));
    EXPECT_FALSE(b->isPushed());
    EXPECT_EQ(b->getState(), ControlState::Normal);

    events.clear();
    harness->touchDown({100, 100});
    harness->touchMove({250, 300});
    harness->advanceFrames(1);
    EXPECT_FALSE(b->isHighlighted());  // the highlight follows the finger
    harness->touchUp({250, 300});
    harness->advanceFrames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up-outside"}));

    // A handler that removes a later one keeps it from hearing the same event.
    int owner = 0, later = 0;
    // The local `owner` serves only as an address that identifies the second handler. The remover
    // is registered first, so on touch down it runs before the counter and `later` stays 0.
    b->addHandler(kControlEventTouchDown,
                  [&](Ref*, ControlEvent) { b->removeHandlers(&owner, kControlEventTouchDown); });
    b->addHandler(
        kControlEventTouchDown, [&](Ref*, ControlEvent) { ++later; }, &owner);
    // Zoom on touch: larger while pressed, back after.
    b->setZoomOnTouchDown(true);
    harness->touchDown({100, 100});
    harness->advanceFrames(1);
    EXPECT_FLOAT_EQ(b->getScale(), 1.1f);
    harness->touchUp({100, 100});
    harness->advanceFrames(1);
    EXPECT_FLOAT_EQ(b->getScale(), 1);
    EXPECT_EQ(later, 0);

    // The recording handler was added without an owner, and a null owner removes it, so the tap
    // below leaves the list empty.
    b->removeHandlers(nullptr, kAllEvents);
    events.clear();
    harness->tap({100, 100});
    EXPECT_TRUE(events.empty());
}

TEST_F(ControlButtonTest, EachStateShowsItsBackgroundOrTheNormalOne) {
    struct Case {
        ControlState state;
        Rgba own;  // the colour with a background for every state
    };
    const Case cases[] = {
        {ControlState::Normal, Rgba(0x808080ff)},
        {ControlState::Highlighted, Rgba(0xffff00ff)},
        {ControlState::Disabled, Rgba(0x282828ff)},
        {ControlState::Selected, Rgba(0x0000ffff)},
    };
    for (bool allStates : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(static_cast<int>(c.state)) + (allStates ? " all" : " one"));
            scene->removeAllChildren();
            ControlButton* b = button(scene, {100, 100}, allStates);
            if (c.state == ControlState::Disabled) b->setEnabled(false);
            if (c.state == ControlState::Selected) b->setSelected(true);
            // The finger stays down while the colour and state are read, and is lifted at the end
            // of the case.
            if (c.state == ControlState::Highlighted) harness->touchDown({100, 100});
            Rgba got = centreColour({100, 100});
            EXPECT_EQ(b->getState(), c.state);
            Rgba want = allStates ? c.own : Rgba(0x808080ff);
            EXPECT_TRUE(near(got.r, want.r) && near(got.g, want.g) && near(got.b, want.b))
                << got.r << "," << got.g << "," << got.b;
            // Counts the backgrounds left visible, since a stale one under the right one would not
            // show in the pixel. With one background, the other states must give null: were the
            // normal sprite returned for all four, the count would be 4.
            int visible = 0;
            for (ControlState s : {ControlState::Normal, ControlState::Highlighted,
                                   ControlState::Disabled, ControlState::Selected})
                if (NineSliceSprite* bg = b->getBackgroundSpriteForState(s))
                    visible += bg->isVisible();
            EXPECT_EQ(visible, 1);
            if (c.state == ControlState::Highlighted) {
                // Lifting the finger and passing a frame ends this touch before the next case
                // removes the button.
                harness->touchUp({100, 100});
                harness->advanceFrames(1);
            }
        }
    }
}

TEST_F(ControlButtonTest, DeclinedTouchesReachTheLayerBelow) {
    struct Case {
        const char* name;
        Vec2 touch;
        void (*spoil)(Node* holder, ControlButton* b);
    };
    // A 60 x 40 button centred on (100, 100) spans 70 to 130 across and 80 to 120 up, so (131,
    // 100) and (100, 79) each miss by one point.
    const Case cases[] = {
        {"disabled", {100, 100}, [](Node*, ControlButton* b) { b->setEnabled(false); }},
        {"hidden", {100, 100}, [](Node*, ControlButton* b) { b->setVisible(false); }},
        {"ancestor hidden", {100, 100}, [](Node* h, ControlButton*) { h->setVisible(false); }},
        {"outside", {131, 100}, [](Node*, ControlButton*) {}},
        {"below the bottom", {100, 79}, [](Node*, ControlButton*) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        events.clear();
        BackLayer* back = createAutoreleased<BackLayer>();
        scene->addChild(back);
        Node* holder = Node::create();
        scene->addChild(holder);
        ControlButton* b = button(holder, {100, 100}, true);
        // Applied once the button is in its holder, so that hiding the holder tests an ancestor
        // and not the button itself.
        c.spoil(holder, b);
        harness->tap(c.touch);
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(back->began, 1u);
    }
    // Inside means inside the bounding box in the parent's space, scale included.
    scene->removeAllChildren();
    events.clear();
    Node* scaled = Node::create();
    scaled->setScale(2);
    scene->addChild(scaled);
    button(scaled, {50, 50}, false);  // 120 x 80 around (100, 100) on screen
    // At scale 2 the button spans 40 to 160 and 60 to 140 on screen. The touch at (155, 135) is
    // inside that, but would miss the unscaled 70 to 130 by 80 to 120.
    harness->tap({155, 135});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up-inside"}));
}

TEST_F(ControlButtonTest, DisabledByItsTouchDownHandlerKeepsTheDisabledLookAndSendsNoTouchUp) {
    ControlButton* b = button(scene, {100, 100}, true);
    // Runs after the recording handler, so "down" is already in the list when the button is
    // disabled. The release that follows must neither add an event nor replace the disabled look.
    b->addHandler(kControlEventTouchDown, [b](Ref*, ControlEvent) { b->setEnabled(false); });
    harness->tap({100, 100});
    EXPECT_EQ(events, (std::vector<std::string>{"down"}));
    EXPECT_FALSE(b->isPushed());
    EXPECT_FALSE(b->isHighlighted());
    EXPECT_EQ(b->getState(), ControlState::Disabled);
    EXPECT_EQ(b->getBackgroundSprite(), b->getBackgroundSpriteForState(ControlState::Disabled));
}

TEST_F(ControlButtonTest, PlainButtonsSitBelowModalLayersUnlessGivenTheirPriority) {
    ControlButton* under = button(scene, {100, 100}, false);
    PopLayer* pop = createAutoreleased<PopLayer>();
    scene->addChild(pop);
    ControlButton* inPop = button(pop, {200, 300}, false);
    // The first button lies under the layer and the second is the layer's own child; being inside
    // it does not help while the priority is still the default.
    harness->tap({100, 100});
    harness->tap({200, 300});
    EXPECT_TRUE(events.empty());  // both below the layer at -128

    inPop->setDefaultTouchPriority(-128);  // registered after the layer: asked first
    harness->tap({200, 300});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up-inside"}));

    // Takes the layer and its button out of the scene, so the first button hears taps again
    // without any change to itself.
    pop->removeFromParent();
    events.clear();
    harness->tap({100, 100});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up-inside"}));
    EXPECT_TRUE(under->isRunning());
}

TEST_F(ControlButtonTest, SubclassLookFollowsOnlyItsSelectedFlag) {
    TopBarButton* pen = button<TopBarButton>(scene, {100, 100}, true);
    pen->setSelected(true);
    harness->touchDown({100, 100});
    harness->advanceFrames(1);
    // The press itself is tracked as usual; only the background ignores it.
    EXPECT_TRUE(pen->isHighlighted());
    EXPECT_TRUE(pen->isPushed());
    EXPECT_EQ(pen->getBackgroundSprite(), pen->getBackgroundSpriteForState(ControlState::Selected));
    harness->touchUp({100, 100});
    harness->advanceFrames(1);
    EXPECT_EQ(pen->getState(), ControlState::Selected);

    pen->setSelected(false);
    harness->touchDown({100, 100});
    harness->advanceFrames(1);
    // The same press on an unselected button keeps the normal background, although a highlighted
    // one was supplied.
    EXPECT_EQ(pen->getBackgroundSprite(), pen->getBackgroundSpriteForState(ControlState::Normal));
    harness->touchUp({100, 100});
    harness->advanceFrames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up-inside", "down", "up-inside"}));
}

TEST_F(ControlButtonTest, SubclassOverridesTouchEnded) {
    ToggleButton* t = button<ToggleButton>(scene, {100, 100}, true);
    harness->tap({100, 100});
    EXPECT_TRUE(t->pushedAtEnd);
    EXPECT_TRUE(t->isSelected());
    EXPECT_EQ(t->getState(), ControlState::Selected);
    harness->drag({{100, 100}, {300, 500}});  // released outside: no toggle
    EXPECT_TRUE(t->isSelected());
    harness->tap({100, 100});
    EXPECT_FALSE(t->isSelected());
    // The first tap gives "down" and "changed", the drag only "down", and the last tap "down" and
    // "changed" again. No touch-up event appears, because the override does not send any.
    EXPECT_EQ(events, (std::vector<std::string>{"down", "changed", "down", "down", "changed"}));
}

TEST_F(ControlButtonTest, SizeFollowsTheBackgroundThePreferredSizeOrTheTitle) {
    ControlButton* b = button(scene, {100, 100}, true);
    EXPECT_EQ(b->getContentSize(), Size(60, 40));
    b->setPreferredSize({100, 50});
    EXPECT_EQ(b->getContentSize(), Size(100, 50));
    // The preferred size must reach the hidden backgrounds too, or the button would change size
    // when its state changes.
    for (ControlState s : {ControlState::Normal, ControlState::Highlighted, ControlState::Disabled,
                           ControlState::Selected})
        EXPECT_EQ(b->getBackgroundSpriteForState(s)->getContentSize(), Size(100, 50));

    Sprite* wide = Sprite::create("bg_s.png");
    wide->setScaleX(2);  // 120 wide
    ControlButton* titled = ControlButton::create(wide, NineSliceSprite::create("bg_n.png"));
    ASSERT_NE(titled, nullptr);
    // The title counts at its scaled size: 60 x 2 = 120 wide and 40 high, with the margin added on
    // both sides. The background's own 60 x 40 does not limit it.
    EXPECT_EQ(titled->getContentSize(), Size(120 + 2 * ControlButton::kDefaultMarginH,
                                             40 + 2 * ControlButton::kDefaultMarginV));
    EXPECT_EQ(wide->getPosition(),
              Vec2(titled->getContentSize().width / 2, titled->getContentSize().height / 2));

    ControlButton* text = ControlButton::create("Go", "Marker Felt", 18);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(dynamic_cast<TextLabel*>(text->getTitleLabel()), nullptr);
    // Being wider than the two margins alone shows that the text itself was measured.
    EXPECT_GT(text->getContentSize().width, 2 * ControlButton::kDefaultMarginH);

    // The cast names the overload that takes only a background. Without a background creation
    // gives null, with or without a title.
    EXPECT_EQ(ControlButton::create(static_cast<NineSliceSprite*>(nullptr)), nullptr);
    EXPECT_EQ(ControlButton::create(wide, nullptr), nullptr);
}

}  // namespace
