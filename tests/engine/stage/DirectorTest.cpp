/*
 * Checks how the director switches scenes: when the hooks fire, which scene gets updates and
 * touches, and what is cleaned up. Each test puts a scene on the stage through the harness, asks
 * the director for a change and then advances frames, because a push, pop or replace takes effect
 * at the end of a tick. The scenes append to one shared event list, so a test can compare the
 * order of hooks across scenes; some tests empty it midway to drop the events of their setup.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/TouchDispatcher.h"
#include "engine/stage/SceneTransition.h"
#include "tests/engine/scene/SceneFixture.h"

using namespace engine;

namespace {
// It outlives a single test, so SetUp empties it before the next one.
std::vector<std::string> g_events;

// A scene that logs its hooks and counts its own updates.
class LogScene : public Scene {
public:
    static LogScene* create(const std::string& name) {
        auto* s = createAutoreleased<LogScene>();
        s->name = name;
        return s;
    }
    std::string name;
    int updates = 0;
    bool cleanedUp = false;
    bool init() override {
        Scene::init();
        // Asks for a call of update each frame, which is what the updates counter measures.
        scheduleUpdate();
        return true;
    }
    void onEnter() override {
        // The base hook runs first in each override, so an event is logged after the engine's own
        // work for that hook.
        Scene::onEnter();
        g_events.push_back("enter " + name);
    }
    void onExit() override {
        Scene::onExit();
        g_events.push_back("exit " + name);
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        g_events.push_back("shown " + name);
    }
    void cleanup() override {
        Scene::cleanup();
        // The tests hold a RefPtr to the scene, so this flag can still be read after the director
        // has dropped it.
        cleanedUp = true;
        g_events.push_back("cleanup " + name);
    }
    void update(float) override { ++updates; }
};

// A layer that counts the touches it is given.
class TouchCounter : public Layer {
public:
    static TouchCounter* create() { return createAutoreleased<TouchCounter>(); }
    int began = 0;
    bool init() override {
        Layer::init();
        setTouchEnabled(true);
        return true;
    }
    // One call adds one, however many touches are in the set.
    void touchesBegan(TouchSet&, Event*) override { ++began; }
};

class DirectorTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        g_events.clear();
    }
};
}  // namespace

TEST_F(DirectorTest, PushFreezesTheSceneBelowAndPopReentersIt) {
    Director& d = Director::instance();
    RefPtr<LogScene> map = LogScene::create("map");
    harness->runScene(map);
    harness->advanceFrames(5);
    int before = map->updates;
    RefPtr<LogScene> hub = LogScene::create("hub");
    d.pushScene(hub);
    EXPECT_EQ(d.getRunningScene(), map.get());  // the switch waits for the end of the tick
    harness->advanceFrames(10);
    EXPECT_EQ(map->updates, before + 1);  // it ran in the frame of the push, then froze
    d.popScene();
    harness->advanceFrames(1);
    EXPECT_EQ(d.getRunningScene(), map.get());
    EXPECT_TRUE(hub->cleanedUp);
    EXPECT_FALSE(map->cleanedUp);
    // Map exits before hub enters. The pop discards hub, so it is cleaned up; map was only
    // covered, so it has an exit but no cleanup.
    std::vector<std::string> want = {"enter map",   "shown map", "exit map",
                                     "enter hub",   "shown hub", "exit hub",
                                     "cleanup hub", "enter map", "shown map"};
    EXPECT_EQ(g_events, want);
    harness->advanceFrames(3);
    // One update from the frame of the push, none from the frame of the pop, since map returns at
    // its end, and three from these frames: 1 + 0 + 3 = 4.
    EXPECT_EQ(map->updates, before + 4);
}

TEST_F(DirectorTest, PopAndReplaceInOneFrameCompose) {
    Director& d = Director::instance();
    RefPtr<LogScene> hub = LogScene::create("hub");
    RefPtr<LogScene> game = LogScene::create("game");
    RefPtr<LogScene> pause = LogScene::create("pause");
    RefPtr<LogScene> fresh = LogScene::create("fresh");
    harness->runScene(hub);
    d.pushScene(game);
    harness->advanceFrames(1);
    d.pushScene(pause);
    harness->advanceFrames(1);
    g_events.clear();
    // Restart: pop the pause screen, replace the game under it by a fresh one.
    d.popScene();
    // The stack was hub, game, pause. The pop leaves hub, game for the next request, so the
    // replace hits game and gives hub, fresh, a count of 2, while pause stays the running scene
    // until the tick ends.
    d.replaceScene(fresh);
    EXPECT_EQ(d.getRunningScene(), pause.get());
    harness->advanceFrames(1);
    EXPECT_EQ(d.getRunningScene(), fresh.get());
    EXPECT_EQ(d.sceneCount(), 2u);
    EXPECT_TRUE(pause->cleanedUp);
    EXPECT_TRUE(game->cleanedUp);  // dropped without showing again
    // Game has no exit here because it already exited when pause covered it. It is cleaned up
    // last, once fresh is shown.
    std::vector<std::string> want = {"exit pause", "cleanup pause", "enter fresh", "shown fresh",
                                     "cleanup game"};
    EXPECT_EQ(g_events, want);
    // A dropped scene must not stay scheduled: the count has to be the same after five more
    // frames.
    int gameUpdates = game->updates;
    harness->advanceFrames(5);
    EXPECT_EQ(game->updates, gameUpdates);
}

// Pops add up within a frame: map, hub, boxes becomes map. Hub was already off stage under boxes,
// so it does not enter or exit again and is just cleaned up, after map is shown.
TEST_F(DirectorTest, PopTwiceInOneFrameCleansUpTheSceneBetween) {
    Director& d = Director::instance();
    RefPtr<LogScene> map = LogScene::create("map");
    RefPtr<LogScene> hub = LogScene::create("hub");
    RefPtr<LogScene> boxes = LogScene::create("boxes");
    harness->runScene(map);
    d.pushScene(hub);
    harness->advanceFrames(1);
    d.pushScene(boxes);
    harness->advanceFrames(1);
    g_events.clear();
    d.popScene();
    d.popScene();
    harness->advanceFrames(1);
    EXPECT_EQ(d.getRunningScene(), map.get());
    std::vector<std::string> want = {"exit boxes", "cleanup boxes", "enter map", "shown map",
                                     "cleanup hub"};
    EXPECT_EQ(g_events, want);
    EXPECT_EQ(d.sceneCount(), 1u);
}

TEST_F(DirectorTest, MoveInFromBottomTakesTwelveFramesAndIgnoresTouches) {
    Director& d = Director::instance();
    RefPtr<LogScene> start = LogScene::create("start");
    TouchCounter* oldLayer = TouchCounter::create();
    start->addChild(oldLayer);
    harness->runScene(start);
    RefPtr<LogScene> next = LogScene::create("next");
    TouchCounter* newLayer = TouchCounter::create();
    next->addChild(newLayer);
    // The transition is itself the scene handed to the director; it wraps next and makes way for
    // it when done.
    d.replaceScene(SceneTransition::create(SceneTransition::Kind::MoveInFromBottom, 0.2f, next));
    harness->advanceFrames(1);  // the switch: the transition starts
    g_events.clear();
    float h = d.winSize().height;
    EXPECT_NEAR(next->getPositionY(), -h, 1e-3);
    harness->tap({160, 100});  // during the transition: nobody hears it
    EXPECT_EQ(oldLayer->began + newLayer->began, 0);
    harness->advanceFrames(5);  // 7 steps so far
    // At 12 steps for 0.2 s, a step is 1/60 s. After 7 of them 5/12 of the way is left, so with a
    // height of 480 next would stand at -200.
    EXPECT_NEAR(next->getPositionY(), -h * 5 / 12, 1e-2);
    EXPECT_GT(next->updates, 0);  // the incoming scene runs during the transition
    harness->advanceFrames(5);
    EXPECT_EQ(d.getRunningScene(), next.get());
    EXPECT_NEAR(next->getPositionY(), 0, 1e-4);
    // Start leaves the stage when the transition ends, not when it begins. The enter of next is
    // absent because it came in the switch frame, before the list was cleared.
    std::vector<std::string> want = {"exit start", "cleanup start", "shown next"};
    EXPECT_EQ(g_events, want);
    harness->tap({160, 100});
    EXPECT_EQ(newLayer->began, 1);
    EXPECT_EQ(oldLayer->began, 0);
}

TEST_F(DirectorTest, ReplaceDuringATransitionEndsItFirst) {
    Director& d = Director::instance();
    RefPtr<LogScene> a = LogScene::create("a");
    RefPtr<LogScene> b = LogScene::create("b");
    RefPtr<LogScene> c = LogScene::create("c");
    harness->runScene(a);
    d.replaceScene(SceneTransition::create(SceneTransition::Kind::Fade, 0.2f, b));
    harness->advanceFrames(3);
    d.replaceScene(c);
    harness->advanceFrames(1);
    EXPECT_EQ(d.getRunningScene(), c.get());
    EXPECT_TRUE(a->cleanedUp);
    EXPECT_TRUE(b->cleanedUp);
    EXPECT_FALSE(c->cleanedUp);
    // Longer than the rest of the 12-frame fade, so a transition that was still alive would have
    // time to put b back.
    harness->advanceFrames(20);
    EXPECT_EQ(d.getRunningScene(), c.get());
}

TEST_F(DirectorTest, PushedSceneTakesTheTouches) {
    Director& d = Director::instance();
    RefPtr<LogScene> base = LogScene::create("base");
    TouchCounter* below = TouchCounter::create();
    base->addChild(below);
    harness->runScene(base);
    RefPtr<LogScene> top = LogScene::create("top");
    TouchCounter* above = TouchCounter::create();
    top->addChild(above);
    d.pushScene(top);
    harness->advanceFrames(1);
    // Below still has touches enabled while it is covered; the tap must reach just the scene on
    // top.
    harness->tap({100, 100});
    EXPECT_EQ(above->began, 1);
    EXPECT_EQ(below->began, 0);
    d.popScene();
    harness->advanceFrames(1);
    harness->tap({100, 100});
    // The tap made while it was covered is not delivered late: the count of 1 comes from this tap
    // alone.
    EXPECT_EQ(below->began, 1);
}
