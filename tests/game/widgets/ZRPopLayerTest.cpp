/*
 * Puts pop-up layers over a scene that holds a menu button and a touch-counting floor, and judges
 * from those two what a pop-up lets through. Taps are real harness touches: one the pop-up claims
 * changes neither count, one it declines goes on to the button, and one that misses the button
 * ends at the floor. Other tests inspect the node tree directly for how the factories and setters
 * place, replace and remove the background, title bar and icon. The pictures come from a temporary
 * folder shared by all tests, while harness and scene are built anew for each.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/harness/Harness.h"
#include "engine/render/Image.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Menu.h"
#include "game/widgets/MiniGamePopLayer.h"
#include "game/widgets/ZRPopLayer.h"

using engine::Vec2;
using MINIGAMEUI::MiniGamePopLayer;
using ZRUI::ZRPopLayer;

namespace {

// Pictures for the titled pop-up, written once for the whole program.
class PopPictures {
public:
    // Built on the first call, from the first SetUp, and removed when the program ends.
    static const std::string& folder() {
        static const PopPictures pictures;
        return pictures.dir_;
    }
    ~PopPictures() {
        // With an error code, a failed removal does not throw out of the destructor, which would
        // end the program.
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }

private:
    PopPictures() {
        char tmpl[] = "/tmp/pop-pictures-XXXXXX";
        // mkdtemp fills in the X's in place, so the template must be a writable array. On failure
        // dir_ stays empty, no picture is written and the destructor has nothing to remove.
        if (!::mkdtemp(tmpl)) return;
        dir_ = std::string(tmpl) + "/";
        // The tests work out positions from these sizes, so a change here moves the expected
        // points: a 320 by 60 bar has its middle at (160, 30), a 200 by 40 one at (100, 20).
        write("pop_bg.png", 320, 480);
        write("pop_title.png", 320, 60);
        write("pop_title2.png", 200, 40);
        write("pop_back.png", 40, 40);
        write("pop_close.png", 50, 40);
        write("pop_icon.png", 20, 20);
    }
    void write(const std::string& name, int w, int h) const {
        // Four bytes a pixel, all 180. The cast comes first so that the whole product is computed
        // as size_t.
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 180);
        engine::Image* image = engine::Image::createWithRawData(px.data(), w, h, false);
        // A nonfatal failure, charged to the test that first asked for the folder; the other
        // pictures are still written.
        if (!image || !image->saveToFile(dir_ + name, true)) ADD_FAILURE() << name;
    }
    std::string dir_;
};

// Hears what reaches the standard handlers under the pop-up.
class Floor : public engine::Layer {
public:
    static Floor* create() { return engine::createAutoreleased<Floor>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        // Without this the floor would hear nothing, and a count of 0 would not show that the
        // pop-up swallowed a touch.
        setTouchEnabled(true);
        return true;
    }
    void touchesBegan(engine::TouchSet& touches, engine::Event*) override {
        // Adds up touches, not calls, since one call can carry several.
        began += touches.size();
    }
    size_t began = 0;
};

// Receives the pop layer's enter and exit hooks.
class Hooks : public engine::Ref {
public:
    void entered(engine::Node* n) { calls.push_back(std::string("enter ") + n->className()); }
    void left(engine::Node* n) { calls.push_back(std::string("exit ") + n->className()); }
    std::vector<std::string> calls;
};

class PopLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Harness::Options options;
        options.resourcePaths = {PopPictures::folder()};
        harness = std::make_unique<engine::Harness>(options);
        ASSERT_TRUE(harness->ok());
        scene = engine::Scene::create();
        floor = Floor::create();
        scene->addChild(floor);
        // A button of the screen beneath, registered before any pop-up.
        engine::MenuItem* item = engine::MenuItem::create([this](engine::Ref*) { ++buttonTaps; });
        // Placed by its centre, the item spans 110 to 210 across and 150 to 250 up. The default
        // tap at (160, 200) hits its middle, and one at (10, 10) misses it.
        item->setContentSize({100, 100});
        item->setAnchorPoint({0.5f, 0.5f});
        item->setPosition(160, 200);
        scene->addChild(engine::Menu::createWithItem(item));
        harness->runScene(scene);
    }
    void TearDown() override { harness.reset(); }
    void tap(Vec2 p = {160, 200}) { harness->tap(p); }

    std::unique_ptr<engine::Harness> harness;
    // Plain pointers that own nothing: the running scene keeps the floor alive as its child, so
    // use both only while the harness exists.
    engine::Scene* scene = nullptr;
    Floor* floor = nullptr;
    int buttonTaps = 0;
};

TEST_F(PopLayerTest, SelfDismissingLayerGoesOnTheFirstTouchAndSwallowsIt) {
    // Dismissal takes the layer out of the scene and drops the scene's reference. Holding one here
    // keeps the layer readable afterwards.
    engine::RefPtr<ZRPopLayer> pop(ZRPopLayer::create());
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(pop->getIsSelfDismiss());
    scene->addChild(pop, 5);
    harness->advanceFrames(1);
    tap();
    EXPECT_EQ(pop->getParent(), nullptr);
    // The touch that closes the pop-up must not also press the button beneath it.
    EXPECT_EQ(buttonTaps, 0);
    EXPECT_EQ(floor->began, 0u);
    // Once it is gone the screen beneath works again.
    tap();
    EXPECT_EQ(buttonTaps, 1);
    EXPECT_EQ(floor->began, 0u);  // the menu swallowed it
    tap({10, 10});
    EXPECT_EQ(floor->began, 1u);
}

TEST_F(PopLayerTest, ModalLayerStaysAndSwallowsEveryTouch) {
    ZRPopLayer* pop = ZRPopLayer::create();
    pop->setIsSelfDismiss(false);
    scene->addChild(pop, 5);
    harness->advanceFrames(1);
    // One point on the button and two off it, so that both the menu and the floor would have had
    // something to hear.
    for (Vec2 p : {Vec2(160, 200), Vec2(10, 10), Vec2(300, 500)}) tap(p);
    EXPECT_EQ(pop->getParent(), scene);
    EXPECT_EQ(buttonTaps, 0);
    EXPECT_EQ(floor->began, 0u);
}

TEST_F(PopLayerTest, HiddenLayerOrHiddenAncestorLetsTouchesThrough) {
    struct Case {
        const char* what;
        bool hideLayer;
        bool hideGrandParent;
    };
    for (const Case& c :
         {Case{"layer hidden", true, false}, Case{"ancestor hidden", false, true}}) {
        engine::RefPtr<engine::Node> grand(engine::Node::create());
        // The hidden ancestor sits two levels above the layer, so looking at the direct parent
        // alone would not notice it.
        engine::Node* parent = engine::Node::create();
        grand->addChild(parent);
        scene->addChild(grand, 5);
        engine::RefPtr<ZRPopLayer> pop(ZRPopLayer::create());
        parent->addChild(pop);
        pop->setVisible(!c.hideLayer);
        grand->setVisible(!c.hideGrandParent);
        harness->advanceFrames(1);
        // The count carries over from one round to the next, so each round compares with its own
        // start.
        int before = buttonTaps;
        tap();
        EXPECT_EQ(buttonTaps, before + 1) << c.what;
        EXPECT_EQ(pop->getParent(), parent) << c.what << ": a declined touch does not dismiss";
        // Takes this round's pop-up out, so that the next round is judged on its own layer alone.
        grand->removeFromParent();
        harness->advanceFrames(1);
    }
}

TEST_F(PopLayerTest, TitledPopUpWithSceneBackgroundRemovesBothAndItsButtonsClose) {
    // The null after the close picture leaves that button working, as the tap further down shows.
    ZRPopLayer* pop = ZRPopLayer::create("pop_bg.png", scene, "pop_title.png", "pop_back.png",
                                         "pop_back.png", "pop_close.png", nullptr, "pop_icon.png");
    ASSERT_NE(pop, nullptr);
    // Were the layer self-dismissing, a tap anywhere would close it and the tap on the close
    // button would prove nothing.
    EXPECT_FALSE(pop->getIsSelfDismiss());
    engine::RefPtr<ZRPopLayer> holdPop(pop);
    engine::RefPtr<engine::Sprite> bg(pop->getBackgroundSprite());
    ASSERT_NE(bg, nullptr);
    // Given a scene, the factory hangs the background there and not in the layer, even before the
    // layer itself is added. Removing the layer alone would therefore leave it behind.
    EXPECT_EQ(bg->getParent(), scene);
    engine::Size win = engine::Director::instance().winSize();
    EXPECT_FLOAT_EQ(bg->getPositionX(), win.width / 2);
    EXPECT_FLOAT_EQ(bg->getPositionY(), win.height / 2);
    EXPECT_NEAR(bg->getScale(), ZRUtilities::calculateFillScaleTimes({320, 480}), 1e-5);

    engine::Sprite* title = pop->getTitleBackground();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getParent(), pop);
    // Anchored by its top left corner at (0, 480), the bar hangs down from the upper edge.
    EXPECT_EQ(title->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(title->getPosition(), Vec2(0, 480));
    ASSERT_NE(pop->getIcon(), nullptr);
    EXPECT_EQ(pop->getIcon()->getParent(), title);
    // The middle of the 320 by 60 bar, in the bar's own coordinates.
    EXPECT_EQ(pop->getIcon()->getPosition(), Vec2(160, 30));

    scene->addChild(pop, 5);
    harness->advanceFrames(1);
    // The close button sits at the right end of the bar: (320 - 25, 30) in the bar.
    tap(title->convertToWorldSpace({295, 30}));
    EXPECT_EQ(pop->getParent(), nullptr);
    EXPECT_EQ(bg->getParent(), nullptr);
    // The layer also forgets its pointer, so a later call cannot reach a background that has left
    // the scene.
    EXPECT_EQ(pop->getBackgroundSprite(), nullptr);
    EXPECT_EQ(buttonTaps, 0);
}

TEST_F(PopLayerTest, BackButtonClosesAndBackgroundWithoutSceneLivesInTheLayer) {
    engine::RefPtr<ZRPopLayer> pop(ZRPopLayer::create("pop_bg.png", nullptr, "pop_title.png",
                                                      "pop_back.png", nullptr, nullptr, nullptr,
                                                      nullptr));
    ASSERT_NE(pop, nullptr);
    ASSERT_NE(pop->getBackgroundSprite(), nullptr);
    // Without a scene the layer owns the background as a child, and it leaves together with the
    // layer.
    EXPECT_EQ(pop->getBackgroundSprite()->getParent(), pop);
    EXPECT_EQ(pop->getBackgroundSprite()->getPosition(), Vec2(160, 240));
    scene->addChild(pop, 5);
    harness->advanceFrames(1);
    // The back button sits at the left end of the bar: half its 40 width gives 20, half the bar's
    // 60 height gives 30.
    tap(pop->getTitleBackground()->convertToWorldSpace({20, 30}));
    EXPECT_EQ(pop->getParent(), nullptr);
}

TEST_F(PopLayerTest, TitledFactoryTakesNullsAndMissingPictures) {
    // With nothing to show, the titled factory still returns a layer, one that closes on a touch
    // like the plain one.
    ZRPopLayer* empty =
        ZRPopLayer::create(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->getIsSelfDismiss());
    EXPECT_EQ(empty->getChildrenCount(), 0u);

    // The counter runs for the whole program, so only its growth says anything about this call.
    int missingBefore = engine::missingResourceCount();
    // The back and icon pictures do exist, but both belong on the bar, so a missing title picture
    // leaves them out too.
    ZRPopLayer* missing = ZRPopLayer::create("nope_bg.png", scene, "nope_title.png", "pop_back.png",
                                             nullptr, nullptr, nullptr, "pop_icon.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_GT(engine::missingResourceCount(), missingBefore);
    EXPECT_EQ(missing->getBackgroundSprite(), nullptr);
    EXPECT_EQ(missing->getTitleBackground(), nullptr);
    EXPECT_EQ(missing->getIcon(), nullptr);
    EXPECT_TRUE(missing->getIsSelfDismiss()) << "no bar, so no button that could close it";
}

TEST_F(PopLayerTest, IconNeedsATitleAndANewTitleReplacesTheOld) {
    ZRPopLayer* pop = ZRPopLayer::create();
    pop->setIcon("pop_icon.png");
    // Without a bar to sit on, the icon is dropped and not kept for a later title.
    EXPECT_EQ(pop->getIcon(), nullptr);
    EXPECT_EQ(pop->getChildrenCount(), 0u);

    engine::Sprite* first = pop->setTitleBackground("pop_title.png");
    pop->setIcon("pop_icon.png");
    pop->setIcon("pop_icon.png");
    // The second setIcon replaced the first icon; otherwise the bar would have two children.
    EXPECT_EQ(first->getChildrenCount(), 1u);
    engine::Sprite* second = pop->setTitleBackground("pop_title2.png");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(pop->getChildrenCount(), 1u);
    // The icon was a child of the old bar and goes with it, so it has to be set again after a
    // change of title.
    EXPECT_EQ(pop->getIcon(), nullptr);
    pop->setIcon("pop_icon.png");
    EXPECT_EQ(pop->getIcon()->getPosition(), Vec2(100, 20));
}

TEST_F(PopLayerTest, ListFactoryAddsNodesUpToTheFirstNull) {
    engine::Node* a = engine::Node::create();
    engine::Node* b = engine::Node::create();
    engine::Node* c = engine::Node::create();
    // The cast gives the null the type of a node pointer. The list ends there, so c stays without
    // a parent although it follows.
    ZRPopLayer* pop = ZRPopLayer::create(a, b, static_cast<engine::Node*>(nullptr), c);
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->getChildrenCount(), 2u);
    EXPECT_EQ(a->getParent(), pop);
    EXPECT_EQ(b->getParent(), pop);
    EXPECT_EQ(c->getParent(), nullptr);
    EXPECT_EQ(ZRPopLayer::create(engine::Node::create())->getChildrenCount(), 1u);
}

TEST_F(PopLayerTest, EnterAndExitHooksReachTheTargetWithTheLayer) {
    engine::RefPtr<Hooks> hooks(new Hooks);
    // The new object starts with one reference and the RefPtr adds its own; giving up the first
    // leaves the RefPtr as sole owner.
    hooks->release();
    ZRPopLayer* pop = ZRPopLayer::create();
    pop->setOnEnterSelector(popwidgets::nodeSelector(&Hooks::entered));
    pop->setOnExitSelector(popwidgets::nodeSelector(&Hooks::left));
    scene->addChild(pop);  // no target yet: nothing is called
    pop->removeFromParent();
    EXPECT_TRUE(hooks->calls.empty());

    ZRPopLayer* second = ZRPopLayer::create();
    second->setTarget(hooks.get());
    second->setOnEnterSelector(popwidgets::nodeSelector(&Hooks::entered));
    second->setOnExitSelector(popwidgets::nodeSelector(&Hooks::left));
    scene->addChild(second);
    // closeView accepts a null sender. No frame runs between here and the check, so both hooks
    // must fire within addChild and closeView themselves.
    second->closeView(nullptr);
    EXPECT_EQ(hooks->calls, (std::vector<std::string>{"enter ZRPopLayer", "exit ZRPopLayer"}));
}

TEST_F(PopLayerTest, TouchFramesAreKeptAsGiven) {
    ZRPopLayer* pop = ZRPopLayer::create();
    EXPECT_EQ(pop->getTouchFrame(), engine::Rect(0, 480, 320, 480));
    EXPECT_EQ(pop->getUnTouchFrame(), engine::Rect(-320, -480, 0, 0));
    // Eight different numbers, so that swapped fields or a mix-up of the two frames would show.
    pop->setTouchFrame({1, 2, 3, 4});
    pop->setUnTouchFrame({5, 6, 7, 8});
    EXPECT_EQ(pop->getTouchFrame(), engine::Rect(1, 2, 3, 4));
    EXPECT_EQ(pop->getUnTouchFrame(), engine::Rect(5, 6, 7, 8));
}

TEST_F(PopLayerTest, MiniGameTwinRecordsClaimedTouchesOnly) {
    MiniGamePopLayer* pop = MiniGamePopLayer::create();
    ASSERT_NE(pop, nullptr);
    // Modal, so that the layer is still there for the second tap after the first one was declined.
    pop->setIsSelfDismiss(false);
    EXPECT_EQ(pop->getTouchFrame(),
              engine::Rect(0, kMiniGameSizeDevice.height, kMiniGameSizeDevice.width,
                           kMiniGameSizeDevice.height));
    scene->addChild(pop, 5);
    harness->advanceFrames(1);
    pop->setVisible(false);
    tap();
    // A hidden layer declines the touch, so nothing is recorded and the button gets it.
    EXPECT_FALSE(pop->getTouched());
    EXPECT_EQ(buttonTaps, 1);
    pop->setVisible(true);
    tap();
    EXPECT_TRUE(pop->getTouched());
    // Still 1 from the tap made while the layer was hidden: the claimed touch went no further.
    EXPECT_EQ(buttonTaps, 1);

    // Lies at 6, above the modal layer at 5, and so gets the tap first. The claim is recorded even
    // though the same touch removes the layer, and the RefPtr keeps it readable.
    engine::RefPtr<MiniGamePopLayer> dismissing(MiniGamePopLayer::create());
    scene->addChild(dismissing, 6);
    harness->advanceFrames(1);
    tap();
    EXPECT_TRUE(dismissing->getTouched());
    EXPECT_EQ(dismissing->getParent(), nullptr);
}

}  // namespace
