/*
 * Checks how menus lay out their items, compete for touches and fire callbacks. Items built by the
 * fixture append their name to a shared list when activated, so a test reads both who fired and in
 * what order. Touches go to handlers of equal priority from the last registered to the first,
 * which makes the order of adding nodes to the scene part of each setup. Two helper layers stand
 * in for a modal popup and a plain background, to show where a touch stops. Tests that tap more
 * than once clear the list when they need a fresh count.
 */
#include <gtest/gtest.h>

#include "engine/input/TouchDispatcher.h"
#include "engine/ui/Menu.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {

// A modal layer: claims every touch while it and its ancestors are visible.
class PopLayer : public Layer {
public:
    bool init() override {
        if (!Layer::init()) return false;
        setTouchMode(TouchMode::OneByOne);
        // This ranks the layer equal to the menus, so registration order decides: it beats a menu
        // added before it and yields to one added inside it later. A different rank would break
        // one half of the popup test.
        setTouchPriority(-128);
        setTouchEnabled(true);
        return true;
    }
    bool touchBegan(Touch*, Event*) override {
        // Counted before the visibility check, so this is how often the layer was asked, including
        // times it declines.
        ++claims;
        return isVisibleInTree();
    }
    int claims = 0;
};

// The screen's plain multi-touch layer, asked after every one-touch handler.
class BackLayer : public Layer {
public:
    bool init() override {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        return true;
    }
    // Adds the number of touches in the set, not the number of calls.
    void touchesBegan(TouchSet& touches, Event*) override { began += touches.size(); }
    size_t began = 0;
};

class MenuTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        solid("item.png", 40, 40, 200, 200, 200);
        solid("item_sel.png", 40, 40, 255, 0, 0);
        solid("item_off.png", 40, 40, 60, 60, 60);
        scene = runEmptyScene();
    }

    ImageMenuItem* item(const std::string& name, Vec2 at) {
        // The name is copied into the callback, because the parameter is gone by the time a tap
        // runs it.
        ImageMenuItem* i = ImageMenuItem::create("item.png", "item_sel.png", "item_off.png",
                                                 [this, name](Ref*) { fired.push_back(name); });
        EXPECT_NE(i, nullptr);
        i->setPosition(at);
        return i;
    }
    Menu* menuWith(Node* parent, std::initializer_list<MenuItem*> items, int z = 0) {
        Menu* m = Menu::create(items);
        EXPECT_NE(m, nullptr);
        parent->addChild(m, z);
        return m;
    }
    // Compares the node on show with the item's own pictures; whatever is neither selected nor
    // disabled reads as "normal". This works for items with three separate pictures, as the
    // fixture builds them.
    static std::string shown(ImageMenuItem* i) {
        Node* n = i->shownImage();
        if (n == i->getSelectedImage()) return "selected";
        if (n == i->getDisabledImage()) return "disabled";
        return "normal";
    }

    Scene* scene = nullptr;
    std::vector<std::string> fired;
};

TEST_F(MenuTest, IsALayerAtTheOriginAndAlignsItems) {
    Menu* menu = Menu::create();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getPosition(), Vec2(0, 0));
    EXPECT_TRUE(menu->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(menu->getContentSize(), Director::instance().winSize());

    // Heights 20, 30 and 40 stacked with padding 1: 92 high, centred on the origin.
    float heights[] = {20, 30, 40};
    std::vector<MenuItem*> items;
    for (float h : heights) {
        MenuItem* i = MenuItem::create(nullptr);
        i->setContentSize({10, h});
        menu->addChild(i);
        items.push_back(i);
    }
    menu->alignItemsVerticallyWithPadding(1);
    // The stack's top is at 46, so the first centre is 46 - 10 = 36, the next 36 - 10 - 1 - 15 =
    // 10 and the last 10 - 15 - 1 - 20 = -26. The first item added is the highest.
    EXPECT_FLOAT_EQ(items[0]->getPositionY(), 36);
    EXPECT_FLOAT_EQ(items[1]->getPositionY(), 10);
    EXPECT_FLOAT_EQ(items[2]->getPositionY(), -26);
    for (MenuItem* i : items) EXPECT_FLOAT_EQ(i->getPositionX(), 0);

    // A scaled item counts at its scaled size.
    Menu* row = Menu::create();
    MenuItem* a = MenuItem::create(nullptr);
    a->setContentSize({40, 10});
    MenuItem* b = MenuItem::create(nullptr);
    b->setContentSize({30, 10});
    b->setScale(2);
    row->addChild(a);
    row->addChild(b);
    row->alignItemsHorizontallyWithPadding(80);  // 40 + 80 + 60 = 180 wide
    // The row starts at -90, so the centres are -90 + 20 = -70 and -90 + 40 + 80 + 30 = 60.
    // Ignoring the scale would put a at -55 but leave b at 60, so it is a that proves the scale
    // counts.
    EXPECT_FLOAT_EQ(a->getPositionX(), -70);
    EXPECT_FLOAT_EQ(b->getPositionX(), 60);
    EXPECT_FLOAT_EQ(b->getPositionY(), 0);
}

TEST_F(MenuTest, RefusesNullItemsAndMissingPictures) {
    // One null among valid items refuses the whole menu.
    EXPECT_EQ(Menu::create({item("a", {0, 0}), nullptr}), nullptr);
    EXPECT_EQ(Menu::createWithItem(nullptr), nullptr);
    EXPECT_EQ(ImageMenuItem::create("nope.png", "item_sel.png", nullptr), nullptr);
    EXPECT_EQ(ImageMenuItem::create("item.png", "nope.png", nullptr), nullptr);
    EXPECT_EQ(ImageMenuItem::createWithNodes(nullptr, nullptr, nullptr, nullptr), nullptr);
    // No selected or disabled picture: the normal one stands in.
    ImageMenuItem* plain = ImageMenuItem::create("item.png", "", nullptr);
    ASSERT_NE(plain, nullptr);
    // Called directly, without a menu or a touch, since only the choice of picture is tested.
    plain->selected();
    EXPECT_EQ(plain->shownImage(), plain->getNormalImage());
    plain->setEnabled(false);
    EXPECT_EQ(plain->shownImage(), plain->getNormalImage());
}

TEST_F(MenuTest, EqualPriorityAsksTheLastRegisteredFirstAndSwallows) {
    // Both items cover the same spot, so only the asking order can decide which one fires.
    Menu* first = menuWith(scene, {item("first", {100, 100})});
    Menu* second = menuWith(scene, {item("second", {100, 100})});
    harness->tap({100, 100});
    EXPECT_EQ(fired, (std::vector<std::string>{"second"}));

    // Not swallowing, the menu below hears the touch too.
    second->setSwallowsTouches(false);
    fired.clear();
    harness->tap({100, 100});
    EXPECT_EQ(fired, (std::vector<std::string>{"second", "first"}));

    second->removeFromParent();
    fired.clear();
    harness->tap({100, 100});
    EXPECT_EQ(fired, (std::vector<std::string>{"first"}));
    // A finished tap leaves the menu ready for the next touch.
    EXPECT_EQ(first->getState(), Menu::State::Waiting);
}

TEST_F(MenuTest, PopLayerBlocksWhatIsBelowButNotItsOwnMenu) {
    BackLayer* back = createAutoreleased<BackLayer>();
    scene->addChild(back);
    menuWith(scene, {item("below", {100, 100})});
    PopLayer* pop = createAutoreleased<PopLayer>();
    scene->addChild(pop, 10);
    menuWith(pop, {item("inside", {200, 300})});

    // The first tap misses the inner menu's item, so the pop layer claims it and neither the lower
    // menu nor the back layer hears it.
    harness->tap({100, 100});
    harness->tap({200, 300});
    EXPECT_EQ(fired, (std::vector<std::string>{"inside"}));
    EXPECT_EQ(pop->claims, 1);  // the menu inside took its touch first
    EXPECT_EQ(back->began, 0u);

    // Hidden, the pop layer and its menu let everything through.
    pop->setVisible(false);
    fired.clear();
    harness->tap({100, 100});
    harness->tap({200, 300});
    EXPECT_EQ(fired, (std::vector<std::string>{"below"}));
    // Only the second tap gets this far: the first is swallowed by the menu below, while nothing
    // claims the one at (200, 300).
    EXPECT_EQ(back->began, 1u);
}

TEST_F(MenuTest, DeclinedTouchesFallThroughToTheMenuBelow) {
    struct Case {
        const char* name;
        // Makes the upper menu decline in one particular way; a case uses whichever of the three
        // nodes it needs.
        void (*spoil)(Node* holder, Menu* menu, ImageMenuItem* item);
    };
    const Case cases[] = {
        {"menu hidden", [](Node*, Menu* m, ImageMenuItem*) { m->setVisible(false); }},
        {"ancestor hidden", [](Node* h, Menu*, ImageMenuItem*) { h->setVisible(false); }},
        {"menu disabled", [](Node*, Menu* m, ImageMenuItem*) { m->setEnabled(false); }},
        {"item hidden", [](Node*, Menu*, ImageMenuItem* i) { i->setVisible(false); }},
        {"item disabled", [](Node*, Menu*, ImageMenuItem* i) { i->setEnabled(false); }},
        {"touch off", [](Node*, Menu* m, ImageMenuItem*) { m->setTouchEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene* s = scene;
        s->removeAllChildren();
        fired.clear();
        menuWith(s, {item("below", {100, 100})});
        // A node between scene and menu gives the hidden-ancestor case something to hide without
        // hiding the lower menu.
        Node* holder = Node::create();
        s->addChild(holder);
        ImageMenuItem* top = item("top", {100, 100});
        Menu* menu = menuWith(holder, {top});
        // Spoiled after the menu has joined the scene, so each change must take effect on a menu
        // already set up for touches.
        c.spoil(holder, menu, top);
        harness->tap({100, 100});
        EXPECT_EQ(fired, (std::vector<std::string>{"below"}));
    }
}

TEST_F(MenuTest, ItemDisabledInItsOwnCallbackFiresOnceAndShowsItsDisabledPicture) {
    ImageMenuItem* play =
        ImageMenuItem::create("item.png", "item_sel.png", "item_off.png", [&](Ref* sender) {
            fired.push_back("play");
            static_cast<MenuItem*>(sender)->setEnabled(false);
        });
    play->setPosition(100, 100);
    menuWith(scene, {play});
    harness->tap({100, 100});
    harness->tap({100, 100});
    EXPECT_EQ(fired, (std::vector<std::string>{"play"}));
    // The end of the tap must not put the normal picture back over the one the callback caused.
    EXPECT_EQ(shown(play), "disabled");

    // Disabled while the finger is on it: lifting does nothing.
    ImageMenuItem* other = item("other", {200, 100});
    menuWith(scene, {other});
    harness->touchDown({200, 100});
    harness->advanceFrames(1);
    EXPECT_EQ(shown(other), "selected");
    // The item was enabled when the finger landed, so the menu has to look again at the lift. The
    // list still holds the single "play" from before.
    other->setEnabled(false);
    harness->touchUp({200, 100});
    harness->advanceFrames(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"play"}));
}

TEST_F(MenuTest, MovingChangesTheSelectionAndLiftingActivatesTheLastOne) {
    ImageMenuItem* a = item("a", {100, 100});
    ImageMenuItem* b = item("b", {200, 100});
    Menu* menu = menuWith(scene, {a, b});

    harness->touchDown({100, 100});
    harness->advanceFrames(1);
    EXPECT_EQ(shown(a), "selected");
    EXPECT_EQ(menu->getSelectedItem(), a);

    harness->touchMove({200, 100});
    harness->advanceFrames(1);
    EXPECT_EQ(shown(a), "normal");
    EXPECT_EQ(shown(b), "selected");

    // Losing the selection does not end the touch: the next move can still select an item.
    harness->touchMove({150, 300});  // over nothing
    harness->advanceFrames(1);
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    EXPECT_EQ(shown(b), "normal");

    // Five points off the centre of b, well inside its 40 x 40 picture.
    harness->touchMove({205, 95});
    harness->advanceFrames(1);
    harness->touchUp({205, 95});
    harness->advanceFrames(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"b"}));
    EXPECT_EQ(shown(b), "normal");

    // Lifted over nothing: nothing fires.
    fired.clear();
    harness->drag({{100, 100}, {150, 300}});
    EXPECT_TRUE(fired.empty());
}

TEST_F(MenuTest, CancelUnselectsAndASecondFingerIsDeclined) {
    ImageMenuItem* a = item("a", {100, 100});
    ImageMenuItem* b = item("b", {200, 100});
    Menu* menu = menuWith(scene, {a, b});

    harness->touchDown({100, 100});
    harness->advanceFrames(1);
    harness->touchCancel({100, 100});
    harness->advanceFrames(1);
    EXPECT_EQ(shown(a), "normal");
    EXPECT_EQ(menu->getState(), Menu::State::Waiting);
    EXPECT_TRUE(fired.empty());

    harness->touchDown({100, 100}, 0);
    harness->touchDown({200, 100}, 1);
    harness->advanceFrames(1);
    EXPECT_EQ(shown(b), "normal");
    // The declined finger lifts first, while the menu still tracks the other one. Had it been
    // accepted, b would show up in the list.
    harness->touchUp({200, 100}, 1);
    harness->touchUp({100, 100}, 0);
    harness->advanceFrames(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"a"}));
}

TEST_F(MenuTest, LeavingTheScreenWhileTrackingForgetsTheTouch) {
    ImageMenuItem* a = item("a", {100, 100});
    Menu* menu = menuWith(scene, {a});
    harness->touchDown({100, 100});
    harness->advanceFrames(1);
    // Holds the menu while it has no parent, so it can be inspected and added again.
    RefPtr<Menu> keep(menu);
    menu->removeFromParentAndCleanup(false);
    EXPECT_EQ(menu->getState(), Menu::State::Waiting);
    EXPECT_EQ(shown(a), "normal");
    harness->touchUp({100, 100});
    harness->advanceFrames(1);

    scene->addChild(menu);
    harness->tap({100, 100});
    // A single entry shows that the lift off screen fired nothing and that the menu took a new
    // touch after its return.
    EXPECT_EQ(fired, (std::vector<std::string>{"a"}));
}

TEST_F(MenuTest, CallbackMayRemoveTheMenuAndSwapPictures) {
    // Declared before the callback is made, because the callback captures the variable by
    // reference and reads it only when tapped, after the assignment.
    ImageMenuItem* music = nullptr;
    music = ImageMenuItem::create("item.png", "item_sel.png", [&](Ref*) {
        fired.push_back("music");
        EXPECT_TRUE(music->setNormalImageFile("item_off.png"));
        EXPECT_FALSE(music->setSelectedImageFile("missing.png"));
        // Removes the menu while it is still handling this very touch, so the menu must survive
        // its own callback.
        music->getParent()->removeFromParent();
    });
    RefPtr<ImageMenuItem> keep(music);  // its menu goes away with the tap
    music->setPosition(100, 100);
    Sprite* badge = Sprite::create("item_sel.png");
    // Added before the normal picture is swapped, so the new picture has to go in beneath it
    // instead of at the end of the children.
    music->addChild(badge);
    menuWith(scene, {music});
    harness->tap({100, 100});
    harness->tap({100, 100});
    EXPECT_EQ(fired, (std::vector<std::string>{"music"}));
    EXPECT_EQ(static_cast<Sprite*>(music->getNormalImage())->getTexture(),
              TextureCache::instance().textureForKey("item_off.png"));
    ASSERT_NE(music->getSelectedImage(), nullptr);  // the failed swap kept the old one
    // Pictures draw under the item's own children.
    EXPECT_EQ(music->getChildren().back(), badge);
}

}  // namespace
