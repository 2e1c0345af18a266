#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/stage/SceneTransition.h"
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
