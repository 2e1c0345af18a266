#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/stage/SceneTransition.h"
#include "engine/ui/ScrollView.h"
#include "tests/engine/scene/SceneFixture.h"

using namespace engine;

namespace {
std::vector<std::string> g_log;

class Named : public Scene {
public:
    static Named* create(const std::string& name) {
        auto* s = createAutoreleased<Named>();
        s->name = name;
        return s;
    }
    std::string name;
    int updates = 0;
    bool init() override {
        Scene::init();
        scheduleUpdate();
        return true;
    }
    void onEnter() override {
        Scene::onEnter();
        g_log.push_back("enter " + name);
    }
    void onExit() override {
        Scene::onExit();
        g_log.push_back("exit " + name);
    }
    void cleanup() override {
        Scene::cleanup();
        g_log.push_back("cleanup " + name);
    }
    void update(float) override { ++updates; }
};

// Remembers where its touches landed, in design points.
class Spot : public Layer {
public:
    static Spot* create() { return createAutoreleased<Spot>(); }
    std::vector<Vec2> seen;
    bool init() override {
        Layer::init();
        setTouchEnabled(true);
        return true;
    }
    void touchesBegan(TouchSet& set, Event*) override {
        for (Touch* t : set) seen.push_back(t->location());
    }
};

class SceneStackAndViewTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        g_log.clear();
    }
    void TearDown() override {
        Director::instance().setFrameSize(480, 800);
        SceneTest::TearDown();
    }
};
}  // namespace

// A tablet-shaped window: 768 x 1024 pixels give a 320 x 426.67 design area at 2.4 pixels a
// point; window pixels count from the top-left, design points from the bottom-left.
TEST_F(SceneStackAndViewTest, ViewPointsOfATabletWindowBecomeDesignPoints) {
    Director& d = Director::instance();
    d.setFrameSize(768, 1024);
    EXPECT_NEAR(d.winSize().width, 320, 1e-3);
    EXPECT_NEAR(d.winSize().height, 426.667f, 1e-2);
    EXPECT_NEAR(d.getContentScale(), 2.4f, 1e-5);
    struct Case {
        Vec2 view, design;
    } cases[] = {{{0, 0}, {0, 426.667f}},
                 {{768, 1024}, {320, 0}},
                 {{384, 512}, {160, 213.333f}},
                 {{24, 1000}, {10, 10}}};
    for (const Case& c : cases) {
        Vec2 gl = d.convertToGL(c.view);
        EXPECT_NEAR(gl.x, c.design.x, 1e-2) << c.view.x << "," << c.view.y;
        EXPECT_NEAR(gl.y, c.design.y, 1e-2) << c.view.x << "," << c.view.y;
        Vec2 back = d.convertToUI(gl);
        EXPECT_NEAR(back.x, c.view.x, 1e-2);
        EXPECT_NEAR(back.y, c.view.y, 1e-2);
    }

    // A touch from the host arrives in window pixels and reaches a layer in design points.
    Scene* scene = Scene::create();
    Spot* spot = Spot::create();
    scene->addChild(spot);
    harness->runScene(scene);
    EXPECT_EQ(spot->getContentSize(), d.winSize());
    d.queueTouches(TouchPhase::Began, {{0, {24, 1000}}});
    d.queueTouches(TouchPhase::Ended, {{0, {24, 1000}}});
    harness->advanceFrames(1);
    ASSERT_EQ(spot->seen.size(), 1u);
    EXPECT_NEAR(spot->seen[0].x, 10, 1e-3);
    EXPECT_NEAR(spot->seen[0].y, 10, 1e-3);
}

// A landscape window with an upright frame asked for: the design area is a 2:3 view centred
// in the window, with black bars beside it that show nothing and take no touch. A scroll view
// in the frame clips to its own box there, not to a box shifted by the bar.
TEST_F(SceneStackAndViewTest, ALandscapeWindowShowsAnUprightFrameBetweenBarsThatTakeNoTouch) {
    harness.reset();
    Harness::Options wide;
    wide.width = 1280;
    wide.height = 800;
    harness = std::make_unique<Harness>(wide);
    ASSERT_TRUE(harness->ok());
    Director& d = Director::instance();
    d.setDesignResolutionSize(320, 0, 2.0f / 3);
    // 800 * 2/3 rounds to a 533-pixel view; the design area keeps its shape.
    EXPECT_EQ(d.getViewport(), Rect(373, 0, 533, 800));
    EXPECT_NEAR(d.winSize().height, 320 * 800 / 533.0f, 1e-3);
    Vec2 centre = d.convertToGL({373 + 266.5f, 400});
    EXPECT_NEAR(centre.x, 160, 1e-3);
    EXPECT_NEAR(d.convertToUI(centre).x, 639.5f, 1e-3);

    solidTexture("red.png", 320, 490, 255, 0, 0);
    solidTexture("blue.png", 300, 300, 0, 0, 255);
    Scene* scene = Scene::create();
    Sprite* fill = Sprite::create("red.png");
    fill->setAnchorPoint({0, 0});
    fill->setPosition(-200, 0);  // reaches far past the frame's left edge
    fill->setScaleX(3);
    scene->addChild(fill);
    ScrollView* view = ScrollView::create({100, 100});
    view->setPosition(10, 10);
    Sprite* panel = Sprite::create("blue.png");
    panel->setAnchorPoint({0, 0});
    view->getContainer()->addChild(panel);
    scene->addChild(view);
    Spot* spot = Spot::create();
    scene->addChild(spot);
    harness->runScene(scene);

    Image* frame = harness->capture();
    ASSERT_NE(frame, nullptr);
    auto at = [&](int x, int y) {  // window pixels, origin top-left
        const uint8_t* p = frame->data() + (static_cast<size_t>(y) * frame->width() + x) * 4;
        return Rgba(p[0], p[1], p[2], p[3]);
    };
    EXPECT_EQ(at(100, 400).r, 0) << "the left bar";
    EXPECT_EQ(at(1200, 400).r, 0) << "the right bar";
    EXPECT_EQ(at(640, 400).r, 255) << "the frame";
    EXPECT_EQ(Rgba(harness->pixelAt({50, 50})).b, 255) << "inside the scroll view";
    EXPECT_EQ(Rgba(harness->pixelAt({150, 50})).b, 0) << "right of the scroll view";

    d.queueTouches(TouchPhase::Began, {{0, {100, 400}}, {1, {640, 400}}});
    d.queueTouches(TouchPhase::Ended, {{0, {100, 400}}, {1, {640, 400}}});
    d.queueTouches(TouchPhase::Began, {{2, {1279, 10}}});
    harness->advanceFrames(1);
    ASSERT_EQ(spot->seen.size(), 1u) << "only the finger in the frame lands";
    EXPECT_NEAR(spot->seen[0].x, 267 / (533 / 320.0f), 1e-3);

    // A square window keeps the whole window as its view.
    d.setFrameSize(800, 800);
    EXPECT_EQ(d.getViewport(), Rect(0, 0, 800, 800));
    EXPECT_NEAR(d.winSize().height, 320, 1e-3);
    d.setDesignResolutionSize(320, 0);
}

// Quitting a game and opening another in one frame: pop the pause screen, pop the game, push
// the next screen. Only the new one enters; both dropped scenes are cleaned up and stop.
TEST_F(SceneStackAndViewTest, PopPopPushInOneFrameShowsOnlyThePushedScene) {
    Director& d = Director::instance();
    RefPtr<Named> hub = Named::create("hub");
    RefPtr<Named> game = Named::create("game");
    RefPtr<Named> pause = Named::create("pause");
    RefPtr<Named> next = Named::create("next");
    harness->runScene(hub);
    d.pushScene(game);
    harness->advanceFrames(1);
    d.pushScene(pause);
    harness->advanceFrames(1);
    g_log.clear();

    d.popScene();
    d.popScene();
    d.pushScene(next);
    EXPECT_EQ(d.getRunningScene(), pause.get());
    harness->advanceFrames(1);
    EXPECT_EQ(d.getRunningScene(), next.get());
    EXPECT_EQ(d.sceneCount(), 2u);
    EXPECT_EQ(d.sceneAt(0), hub.get());
    std::vector<std::string> want = {"exit pause", "cleanup pause", "enter next", "cleanup game"};
    EXPECT_EQ(g_log, want);
    int hubUpdates = hub->updates, gameUpdates = game->updates;
    harness->advanceFrames(3);
    EXPECT_EQ(hub->updates, hubUpdates);  // still frozen under the pushed scene
    EXPECT_EQ(game->updates, gameUpdates);
    EXPECT_EQ(next->updates, 3);  // it entered after the tick of the switch

    d.popScene();
    harness->advanceFrames(2);
    EXPECT_EQ(d.getRunningScene(), hub.get());
    EXPECT_EQ(hub->updates, hubUpdates + 1);
}

// A scene dropped from under a running transition (pushed with a fade, popped before it ends):
// the transition ends at once, the pushed scene is cleaned up, the one below shows again.
TEST_F(SceneStackAndViewTest, PopWhileAPushTransitionRunsEndsItAndShowsTheSceneBelow) {
    Director& d = Director::instance();
    RefPtr<Named> below = Named::create("below");
    RefPtr<Named> pushed = Named::create("pushed");
    harness->runScene(below);
    d.pushScene(SceneTransition::create(SceneTransition::Kind::Fade, 0.2f, pushed));
    harness->advanceFrames(3);
    ASSERT_NE(d.getRunningScene(), below.get());
    g_log.clear();
    d.popScene();
    harness->advanceFrames(1);
    EXPECT_EQ(d.getRunningScene(), below.get());
    EXPECT_EQ(d.sceneCount(), 1u);
    std::vector<std::string> want = {"exit below", "exit pushed", "cleanup pushed", "enter below"};
    EXPECT_EQ(g_log, want);
    int pushedUpdates = pushed->updates, belowUpdates = below->updates;
    harness->advanceFrames(15);
    EXPECT_EQ(pushed->updates, pushedUpdates);
    EXPECT_EQ(below->updates, belowUpdates + 15);
}
