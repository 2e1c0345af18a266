#include <gtest/gtest.h>

#include <filesystem>

#include "engine/harness/Harness.h"
#include "engine/harness/ScriptPlayer.h"
#include "engine/input/Accelerometer.h"
#include "engine/scene/Layer.h"
#include "engine/stage/Director.h"

using namespace engine;

namespace {
// Counts what reaches it: touches, keys and tilts.
class Recorder : public Layer {
public:
    static Recorder* create() { return createAutoreleased<Recorder>(); }
    int began = 0, ended = 0, backs = 0, menus = 0, tilts = 0;
    Vec2 last;
    bool init() override {
        Layer::init();
        setTouchEnabled(true);
        setKeypadEnabled(true);
        setAccelerometerEnabled(true);
        return true;
    }
    void touchesBegan(TouchSet& t, Event*) override {
        ++began;
        last = t.first()->location();
    }
    void touchesEnded(TouchSet& t, Event*) override {
        ++ended;
        last = t.first()->location();
    }
    void keyBackClicked() override { ++backs; }
    void keyMenuClicked() override { ++menus; }
    void didAccelerate(const Acceleration&) override { ++tilts; }
};
}  // namespace

TEST(ScriptPlayerTest, PlaysStepsAndWritesScreenshots) {
    Harness harness;
    ASSERT_TRUE(harness.ok());
    Scene* scene = Scene::create();
    Recorder* r = Recorder::create();
    scene->addChild(r);
    harness.runScene(scene);
    std::string out = harness.writableDir() + "shots";
    ScriptPlayer player(harness, out);
    unsigned long before = Director::instance().frameCount();
    ASSERT_TRUE(
        player.play("# a comment\n"
                    "frames 3\n"
                    "seconds 0.5\n"
                    "tap 100 200\n"
                    "drag 10 10 50 50 4\n"
                    "back\n"
                    "menu\n"
                    "tilt 0.3 0 -1\n"
                    "screenshot first\n"))
        << player.error();
    EXPECT_EQ(Director::instance().frameCount() - before, 3u + 30 + 2 + 6 + 1 + 1 + 1);
    EXPECT_EQ(r->began, 2);
    EXPECT_EQ(r->ended, 2);
    EXPECT_NEAR(r->last.x, 50, 1e-3);
    EXPECT_NEAR(r->last.y, 50, 1e-3);
    EXPECT_EQ(r->backs, 1);
    EXPECT_EQ(r->menus, 1);
    EXPECT_EQ(r->tilts, 1);
    ASSERT_EQ(player.screenshots().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(out + "/first.png"));
}

TEST(ScriptPlayerTest, StopsAtTheFirstBadLine) {
    Harness harness;
    ASSERT_TRUE(harness.ok());
    harness.runScene(Scene::create());
    ScriptPlayer player(harness, harness.writableDir());
    const char* bad[] = {"frames -1", "tap 10", "jump 3", "screenshot ../escape", "drag 1 2 3 4 0"};
    for (const char* line : bad) {
        EXPECT_FALSE(player.play(std::string("frames 1\n") + line + "\nframes 1\n")) << line;
        EXPECT_NE(player.error().find("line 2"), std::string::npos) << player.error();
    }
}

// Numbers a harness cannot play are script errors with their line, and nothing of the bad
// line runs: no float-to-int overflow, no endless run.
TEST(ScriptPlayerTest, RefusesNumbersOutOfRange) {
    Harness harness;
    ASSERT_TRUE(harness.ok());
    harness.runScene(Scene::create());
    const char* bad[] = {"seconds 1e30",       "seconds nan",  "seconds inf",  "seconds -1e-9",
                         "frames 99999999999", "tap 1e30 5",   "tap nan 5",    "move 5 inf",
                         "drag 0 0 1e9 0 5",   "tilt 1e300 0", "tilt 0 1e300", "frames 700000"};
    for (const char* line : bad) {
        ScriptPlayer player(harness, harness.writableDir());
        player.setMaxFrames(600000);
        unsigned before = Director::instance().frameCount();
        EXPECT_FALSE(player.play(std::string("frames 1\n") + line + "\n")) << line;
        EXPECT_NE(player.error().find("line 2"), std::string::npos) << player.error();
        EXPECT_EQ(Director::instance().frameCount() - before, 1u) << line;
    }
    // The budget counts the whole script.
    ScriptPlayer player(harness, harness.writableDir());
    player.setMaxFrames(10);
    EXPECT_FALSE(player.play("frames 6\nseconds 0.1\n"));
    EXPECT_NE(player.error().find("line 2"), std::string::npos) << player.error();
    // Keys take a frame each, and count too.
    ScriptPlayer keys(harness, harness.writableDir());
    keys.setMaxFrames(3);
    EXPECT_FALSE(keys.play("back\nmenu\nback\nback\n"));
    EXPECT_NE(keys.error().find("line 4"), std::string::npos) << keys.error();
    EXPECT_TRUE(ScriptPlayer(harness, "").play("seconds 0.5\ntap 1e5 -1e5\n"));
}

// A part of a script aimed at one window's points is played there and skipped elsewhere; the
// script still counts as played.
TEST(ScriptPlayerTest, EndUnlessWindowSkipsTheRestInOtherWindows) {
    Harness harness;  // 480 x 800
    ASSERT_TRUE(harness.ok());
    harness.runScene(Scene::create());
    const std::string script = "frames 1\nend-unless-window 768 1024\nframes 5\n";
    ScriptPlayer elsewhere(harness, harness.writableDir());
    unsigned long before = Director::instance().frameCount();
    ASSERT_TRUE(elsewhere.play(script)) << elsewhere.error();
    EXPECT_EQ(Director::instance().frameCount() - before, 1u);

    ScriptPlayer here(harness, harness.writableDir());
    before = Director::instance().frameCount();
    ASSERT_TRUE(here.play("frames 1\nend-unless-window 480 800\nframes 5\n")) << here.error();
    EXPECT_EQ(Director::instance().frameCount() - before, 6u);
    EXPECT_FALSE(here.play("end-unless-window 480\n"));
}
