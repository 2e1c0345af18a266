#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/assets/FileUtils.h"
#include "engine/harness/Harness.h"
#include "engine/harness/HostCallLog.h"
#include "engine/harness/ScriptPlayer.h"
#include "engine/input/Accelerometer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/Director.h"
#include "engine/store/UserDefaults.h"
#include "tests/support/TestPictures.h"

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
    const char* bad[] = {"frames -1",
                         "tap 10",
                         "jump 3",
                         "screenshot ../escape",
                         "drag 1 2 3 4 0",
                         "grab-picture nothing.png",
                         "release",
                         "carry-to-picture nothing.png",
                         "follow-picture nothing.png",
                         "tap-pictures 1",
                         "tap-pictures 1 a.png until",
                         "tap-pictures 1 a.png until Layer more"};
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
    const char* bad[] = {"seconds 1e30",
                         "seconds nan",
                         "seconds inf",
                         "seconds -1e-9",
                         "frames 99999999999",
                         "tap 1e30 5",
                         "tap nan 5",
                         "move 5 inf",
                         "drag 0 0 1e9 0 5",
                         "tilt 1e300 0",
                         "tilt 0 1e300",
                         "frames 700000",
                         "tap-pictures 1e30 a.png",
                         "tap-pictures 1e4 a.png"};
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

// What the game asked of its host and holds in its store, checked by a script: each call is
// counted once, so a second save needs a second call.
TEST(ScriptPlayerTest, ExpectsHostCallsAndStoredValues) {
    Harness harness;
    ASSERT_TRUE(harness.ok());
    harness.runScene(Scene::create());
    ScriptPlayer player(harness, "");
    HostCallLog::instance().record("saveToAlbumWithFile /tmp/0.png");
    ASSERT_TRUE(player.play("expect-host-call saveToAlbumWithFile\n")) << player.error();
    EXPECT_FALSE(player.play("expect-host-call saveToAlbumWithFile\n"));
    EXPECT_NE(player.error().find("not asked"), std::string::npos) << player.error();
    HostCallLog::instance().record("shareByEmailWithFile mail.png");
    HostCallLog::instance().record("saveToAlbumWithFile /tmp/1.png");
    EXPECT_TRUE(player.play("expect-host-call saveToAlbumWithFile /tmp/1\n")) << player.error();
    EXPECT_FALSE(player.play("expect-host-call shareByEmail\n"));  // before the last one found
    EXPECT_FALSE(player.play("expect-host-call\n"));

    ASSERT_TRUE(player.play("store-int PICTURES 3\nexpect-store-int PICTURES 3\n"))
        << player.error();
    UserDefaults::instance().setIntegerForKey("PICTURES", 4);
    EXPECT_FALSE(player.play("expect-store-int PICTURES 3\n"));
    EXPECT_NE(player.error().find("holds 4"), std::string::npos) << player.error();
    EXPECT_FALSE(player.play("expect-store-int PICTURES\n"));
}

namespace {
// A tool a child drags: a touch that lands on its box carries it with the finger, and it grows
// while held (as the game's tools do), so its carried point moves under the finger.
class Dragger : public Layer {
public:
    static Dragger* create() { return createAutoreleased<Dragger>(); }
    Sprite* tool = nullptr;
    int lifts = 0;
    std::vector<Vec2> moves;  // the tool's anchor on screen after each move
    Vec2 began;               // where the last touch landed
    bool init() override {
        Layer::init();
        setTouchEnabled(true);
        return true;
    }
    void touchesBegan(TouchSet& t, Event*) override {
        Vec2 p = t.first()->location();
        began = p;
        held_ = tool->boundingBox().containsPoint(p);
        if (held_) tool->setScale(1.5f);
        last_ = p;
    }
    void touchesMoved(TouchSet& t, Event*) override {
        Vec2 p = t.first()->location();
        if (held_) tool->setPosition(tool->getPosition() + (p - last_));
        last_ = p;
        moves.push_back(tool->getPosition());
    }
    void touchesEnded(TouchSet&, Event*) override {
        ++lifts;
        held_ = false;
    }

private:
    bool held_ = false;
    Vec2 last_;
};

// Taps on pictures, counted by the picture's position; the tapping stops once a Marker shows.
class Marker : public Node {
public:
    static Marker* create() { return createAutoreleased<Marker>(); }
    const char* className() const override { return "Marker"; }
};

class HandStepsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(harness.ok());
        // Pictures found by file name must come from files.
        std::string dir = harness.writableDir() + "pictures/";
        ASSERT_TRUE(FileUtils::makeDirectories(dir));
        for (auto [file, w, h] : {std::tuple("tool.png", 40, 20), {"stain.png", 60, 40}}) {
            std::vector<uint8_t> px = solidPixels(w, h, 0x3366ccff);
            ASSERT_TRUE(
                Image::createWithRawData(px.data(), w, h, false)->saveToFile(dir + file, true));
        }
        FileUtils::instance().addSearchPath(dir, true);
        scene = Scene::create();
        dragger = Dragger::create();
        scene->addChild(dragger);
        dragger->tool = Sprite::create("tool.png");
        dragger->tool->setAnchorPoint({0.25f, 0.5f});
        dragger->tool->setPosition(60, 100);
        dragger->addChild(dragger->tool);
        stain = Sprite::create("stain.png");
        stain->setPosition(200, 300);
        scene->addChild(stain);
        harness.runScene(scene);
    }
    Vec2 toolPoint(Vec2 fraction) const {
        Size s = dragger->tool->getContentSize();
        return dragger->tool->convertToWorldSpace({fraction.x * s.width, fraction.y * s.height});
    }

    Harness harness;
    Scene* scene = nullptr;
    Dragger* dragger = nullptr;
    Sprite* stain = nullptr;
};
}  // namespace

// The carried point (the anchor, or a point given in fractions of the tool's box) ends on the
// target's centre although the tool grew when it was picked up; then the finger lifts.
TEST_F(HandStepsTest, CarriesAToolsPointOntoAPicture) {
    struct Case {
        const char* grab;
        Vec2 fraction;
        const char* carry;
        Vec2 target;
    };
    // The stain is 60 x 40 about (200, 300).
    const Case cases[] = {
        {"grab-picture tool.png",
         {0.25f, 0.5f},
         "carry-to-picture nothing.png|stain.png",
         {200, 300}},
        {"grab-picture tool.png 0 1 1", {1, 1}, "carry-to-picture stain.png", {200, 300}},
        {"grab-picture tool.png 0 -0.5 0.2",
         {-0.5f, 0.2f},
         "carry-to-picture stain.png 0 0 1.5",
         {170, 340}},
    };
    for (const Case& c : cases) {
        dragger->tool->setScale(1);
        dragger->tool->setPosition(60, 100);
        ScriptPlayer player(harness, "");
        ASSERT_TRUE(player.play(std::string(c.grab) + "\n" + c.carry + "\n")) << player.error();
        Vec2 at = toolPoint(c.fraction);
        EXPECT_NEAR(at.x, c.target.x, 0.01f) << c.grab;
        EXPECT_NEAR(at.y, c.target.y, 0.01f) << c.grab;
        EXPECT_EQ(dragger->lifts, 0) << c.grab;
        EXPECT_FALSE(player.play("grab-picture tool.png\n"));  // one finger at a time
        EXPECT_NE(player.error().find("held already"), std::string::npos) << player.error();
        ASSERT_TRUE(player.play("release\n")) << player.error();
        EXPECT_EQ(dragger->lifts, 1) << c.grab;
        dragger->lifts = 0;
        EXPECT_FALSE(player.play("release\n"));
    }
}

// The finger lands on the part of the tool on screen, or on the point the line names; a tool
// wholly beyond the window's edge cannot be grabbed.
TEST_F(HandStepsTest, GrabsOnlyWhatIsOnScreen) {
    Sprite* tool = dragger->tool;  // 40 x 20, anchor (0.25, 0.5)
    struct Case {
        Vec2 at;
        const char* line;
        bool grabbed;
        Vec2 landing;
    };
    const Case cases[] = {
        {{60, 100}, "grab-picture tool.png", true, {70, 100}},
        {{60, 100}, "grab-picture tool.png 0 at 0.9 0.5", true, {86, 100}},
        {{60, 100}, "grab-picture tool.png at 0.9 0.5", true, {86, 100}},
        {{60, 100}, "grab-picture tool.png 0 0 0 at 0.1 1", true, {54, 110}},
        {{5, 100}, "grab-picture tool.png", true, {17.5f, 100}},  // partly off the left edge
        {{5, 100}, "grab-picture tool.png 0 at 0 0.5", false, {}},
        {{640, 100}, "grab-picture tool.png", false, {}},  // parked off screen
        {{60, 100}, "grab-picture tool.png 0 at 0.5", false, {}},
        {{60, 100}, "grab-picture tool.png 0 near 0.5 0.5", false, {}},
        {{60, 100}, "grab-picture tool.png 0 0.5", false, {}},
    };
    for (const Case& c : cases) {
        tool->setScale(1);
        tool->setPosition(c.at);
        ScriptPlayer player(harness, "");
        EXPECT_EQ(player.play(std::string(c.line) + "\n"), c.grabbed) << c.line << player.error();
        if (!c.grabbed) continue;
        EXPECT_NEAR(dragger->began.x, c.landing.x, 0.01f) << c.line;
        EXPECT_NEAR(dragger->began.y, c.landing.y, 0.01f) << c.line;
        ASSERT_TRUE(player.play("release\n"));
    }
}

// A scrub sweeps the carried point across the whole box, row by row, and keeps it inside.
TEST_F(HandStepsTest, ScrubsOverAPicturesBox) {
    ScriptPlayer player(harness, "");
    ASSERT_TRUE(player.play("grab-picture tool.png\ncarry-to-picture stain.png\n"))
        << player.error();
    dragger->moves.clear();
    ASSERT_TRUE(player.play("scrub-picture stain.png\nrelease\n")) << player.error();
    Rect box = stain->boundingBox();
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    int reversals = 0;
    float direction = 0;  // of the last sideways step
    for (size_t i = 0; i < dragger->moves.size(); ++i) {
        Vec2 p = dragger->moves[i];
        EXPECT_TRUE(box.containsPoint(p)) << p.x << ", " << p.y;
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        float step = i > 0 ? p.x - dragger->moves[i - 1].x : 0;
        if (std::fabs(step) < 0.5f) continue;
        reversals += direction * step < 0;
        direction = step;
    }
    EXPECT_LT(minX, box.minX() + 0.15f * box.size.width);
    EXPECT_GT(maxX, box.maxX() - 0.15f * box.size.width);
    EXPECT_LT(minY, box.minY() + 0.15f * box.size.height);
    EXPECT_GT(maxY, box.maxY() - 0.15f * box.size.height);
    EXPECT_GE(reversals, 3);  // to and fro, not one stroke
}

// Following keeps the carried point on a moving picture, and ends when it is gone.
TEST_F(HandStepsTest, FollowsAMovingPictureUntilItIsGone) {
    stain->runAction(Sequence::create({MoveBy::create(0.5f, {-120, -100}), Hide::create()}));
    ScriptPlayer player(harness, "");
    ASSERT_TRUE(player.play("grab-picture tool.png\nfollow-picture stain.png 0.4\n"))
        << player.error();
    Vec2 centre = Harness::worldCenter(stain);
    EXPECT_NEAR(toolPoint({0.25f, 0.5f}).x, centre.x, 5);  // a frame behind at most
    EXPECT_NEAR(toolPoint({0.25f, 0.5f}).y, centre.y, 5);
    unsigned long before = Director::instance().frameCount();
    ASSERT_TRUE(player.play("follow-picture stain.png 10\n")) << player.error();
    EXPECT_LT(Director::instance().frameCount() - before, 20u);  // not the whole 10 s
}

// Tapping what shows: every shown picture in turn, none that is hidden, until a class shows.
TEST_F(HandStepsTest, TapsShownPicturesInTurnUntilAClassShows) {
    Sprite* coins[3];
    for (int i = 0; i < 3; ++i) {
        coins[i] = Sprite::create("stain.png");
        coins[i]->setPosition(50 + 70 * i, 450);
        scene->addChild(coins[i]);
    }
    coins[2]->setVisible(false);
    stain->setVisible(false);
    struct Taps : Layer {
        std::vector<Vec2> at;
        void touchesEnded(TouchSet& t, Event*) override { at.push_back(t.first()->location()); }
    };
    auto* taps = createAutoreleased<Taps>();
    taps->setTouchEnabled(true);
    scene->addChild(taps);
    ScriptPlayer player(harness, "");
    ASSERT_TRUE(player.play("tap-pictures 0.2 stain.png\n")) << player.error();
    ASSERT_EQ(taps->at.size(), 6u);
    for (size_t i = 0; i < taps->at.size(); ++i)
        EXPECT_NEAR(taps->at[i].x, 50 + 70 * (i % 2), 0.01f);

    taps->at.clear();
    scene->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([this] {
                                           scene->addChild(Marker::create());
                                       })}));
    ASSERT_TRUE(player.play("tap-pictures 5 stain.png until Marker\n")) << player.error();
    EXPECT_GE(taps->at.size(), 2u);
    EXPECT_LE(taps->at.size(), 4u);
}
