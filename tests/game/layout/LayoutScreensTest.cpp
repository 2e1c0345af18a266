// Every screen a child meets, at a phone, a tablet and a landscape window: nothing a finger
// uses hangs off the screen and no text is hidden under a picture drawn after it.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/harness/LayoutAllowList.h"
#include "engine/harness/LayoutCheck.h"
#include "engine/render/Image.h"
#include "engine/scene/Layer.h"
#include "engine/stage/Director.h"
#include "game/app/GameConstants.h"
#include "game/app/GameSharedService.h"
#include "game/app/MiniGamePropInfo.h"
#include "game/app/MiniGameSharedService.h"
#include "game/app/ZRUtilities.h"
#include "game/flow/MLV_DisplayScene.h"
#include "game/flow/MLV_SelectLevelScene.h"
#include "game/flow/MLV_StartScene.h"
#include "game/levels/MLV_StoolCleanScene.h"
#include "game/levels/TPX_SpaScene.h"
#include "game/minigames/MiniGameGlobals.h"
#include "game/minigames/MiniGameMainPage.h"
#include "game/minigames/MiniGamePause.h"
#include "game/minigames/MiniGameReminder.h"
#include "game/minigames/MiniGameTapLayer.h"
#include "game/minigames/fishing/MiniGameFishingScene.h"
#include "game/minigames/whackboo/MiniGameWhackBooLayer.h"
#include "tests/game/support/GameFixture.h"

namespace {

struct Window {
    int width, height;
};

std::string windowName(const Window& w) {
    return std::to_string(w.width) + "x" + std::to_string(w.height);
}

class LayoutScreensTest : public GameTest, public ::testing::WithParamInterface<Window> {
protected:
    void SetUp() override {
        // Frames are drawn only where the test looks at them.
        gameResetForNewProcess();
        auto services = std::make_unique<RecordingHostServices>();
        host = services.get();
        HostServices::install(std::move(services));
        engine::Harness::Options options;
        options.width = GetParam().width;
        options.height = GetParam().height;
        options.resourcePaths = {CAREKIDS_PACK_DIR};
        options.nativeInit = [](int w, int h) { gameNativeInit(w, h); };
        options.drawEveryFrame = false;
        harness = std::make_unique<engine::Harness>(options);
        ASSERT_TRUE(harness->ok());
        harness->advanceFrames(1);
        srand48(17);
        ASSERT_TRUE(
            allowed.load(std::string(CAREKIDS_SOURCE_DIR) + "/tests/game/layout/layout-allow.txt"));
    }
    void TearDown() override {
        MiniGameSharedService::getGameInstance()->setCurrentPropInfo(nullptr);
        GameTest::TearDown();
    }

    void show(engine::Scene* scene) {
        engine::Director::instance().replaceScene(scene);
        harness->advanceFrames(2);
    }
    void wait(double seconds) { harness->advanceSeconds(seconds); }
    // Checks the screen as drawn and keeps a screenshot of it when asked for.
    void screen(const std::string& name) {
        std::string full = windowName(GetParam()) + "/" + name;
        look(windowName(GetParam()) + "-" + name);
        std::ostringstream found;
        for (const engine::LayoutCheck::Problem& p : harness->checkLayout())
            if (!allowed.allows(full, p)) found << "\n  " << p.describe();
        if (!found.str().empty()) ADD_FAILURE() << "on " << full << ":" << found.str();
    }
    void keyRun() {
        MiniGamePropInfo* info = MiniGamePropInfo::create();
        info->setPicName("ui_mini_ys.png");
        info->setKeyName("LEVEL_1_MINI");
        info->setBoxNum(1);
        MiniGameSharedService::getGameInstance()->setCurrentPropInfo(info);
    }

    engine::LayoutAllowList allowed;
};

TEST_P(LayoutScreensTest, RoadScreensAndLevels) {
    show(MLV_StartScene::scene());
    wait(2.5);
    screen("start");
    show(MLV_SelectLevelScene::scene());
    wait(1.5);
    screen("map");
    show(MLV_StoolCleanScene::scene());
    wait(1);
    screen("toilet");

    show(TPX_SpaScene::scene());
    auto* spa = dynamic_cast<TPX_SpaScene*>(harness->findByClass("TPX_SpaScene"));
    ASSERT_NE(spa, nullptr);
    wait(0.5);
    screen("spa-page1");
    for (int page = 2; page <= 3; ++page) {
        ASSERT_TRUE(harness->tapNode(spa->getRightItem()));
        wait(0.5);
        screen("spa-page" + std::to_string(page));
    }
}

TEST_P(LayoutScreensTest, MiniGameStop) {
    keyRun();
    show(MiniGameMainPage::scene(0, true));
    wait(0.5);
    screen("hub");
    // Scrolled part way, cells pass under the top bar and its title.
    harness->drag({{160, 150}, {160, 200}, {160, 250}}, 2);
    wait(1);
    screen("hub-scrolled");
    show(MiniGameReminder::scene(kMiniGameWhackBoo));
    screen("instructions");

    globle_GameId = kMiniGameWhackBoo;
    targetScore = target[kMiniGameWhackBoo - 1];
    show(MiniGameWhackBooLayer::scene());
    wait(6);
    screen("whackboo-key-run");
    engine::Director::instance().pushScene(MiniGamePause::scene());
    harness->advanceFrames(2);
    screen("pause");
}

// The display scene and the drawing studio over it, its pens menu open: the tour reaches them
// only in the phone's window.
TEST_P(LayoutScreensTest, DisplayAndStudio) {
    GameSharedService::getGameInstance()->finishedScene = 1;  // the toilet's display
    show(MLV_DisplayScene::scene(nullptr, nullptr, nullptr));
    wait(2);
    screen("display");
    ASSERT_TRUE(harness->tapNode(harness->findByTexture("ui_draw_button1.png")));
    harness->advanceFrames(2);
    ASSERT_NE(harness->findByClass("DrawScene"), nullptr);
    screen("studio");
    engine::Size win = engine::Director::instance().winSize();
    harness->tap({80, win.height - 57 / 2.0f});  // the pen button in the top bar
    wait(0.5);
    ASSERT_NE(harness->findByClass("DrawPensMenu"), nullptr);
    screen("studio-pens");
}

// The fishing boat floats at the sea top, just under the display's bar: on every window the bar
// leaves the whole boat in view.
TEST_P(LayoutScreensTest, FishingBoatShowsWholeUnderTheDisplayBar) {
    globle_GameId = kMiniGameFishing;
    targetScore = target[kMiniGameFishing - 1];
    show(MiniGameFishingScene::scene());
    wait(0.5);
    engine::Node* boat = harness->findByTexture("chuan.png");
    engine::Node* bar = harness->findByTexture("gamebar1.png");
    ASSERT_NE(boat, nullptr);
    ASSERT_NE(bar, nullptr);
    engine::Rect b = engine::LayoutCheck::worldBox(boat);
    engine::Rect d = engine::LayoutCheck::worldBox(bar);
    EXPECT_LE(b.maxY(), d.minY()) << "the bar covers the boat's top";
    EXPECT_GT(b.minY(), 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, LayoutScreensTest,
                         ::testing::Values(Window{480, 800}, Window{768, 1024}, Window{1280, 800}),
                         [](const ::testing::TestParamInfo<Window>& info) {
                             return "W" + windowName(info.param);
                         });

}  // namespace

namespace {

// On a landscape window the frame is centred; a corner layer stays in the window's corner.
// Portrait windows keep the pinned places.
TEST_F(GameTest, LandscapeCentresTheFrameAndKeepsCornerLayersInTheirCorners) {
    struct Case {
        int width, height;
        void (*fit)(engine::Node*, const engine::Size&, ZRUtilities::Fit);
        ZRUtilities::Fit how;
        engine::Vec2 position;
    };
    // 1280 x 800 gives 320 x 200 and a fit scale of 200 / 480: the frame is 133.33 wide.
    const Case cases[] = {
        {1280, 800, ZRUtilities::scaleLayerToLeftbottom, ZRUtilities::Fit::Frame, {93.33f, 0}},
        {1280, 800, ZRUtilities::scaleLayerToRightTop, ZRUtilities::Fit::Frame, {93.33f, 0}},
        {1280, 800, ZRUtilities::scaleLayerToLeftTop, ZRUtilities::Fit::Corner, {0, 0}},
        {1280, 800, ZRUtilities::scaleLayerToRightTop, ZRUtilities::Fit::Corner, {186.67f, 0}},
        {800, 800, ZRUtilities::scaleLayerToLeftbottom, ZRUtilities::Fit::Frame, {53.33f, 0}},
        {768, 1024, ZRUtilities::scaleLayerToRightbottom, ZRUtilities::Fit::Frame, {35.56f, 0}},
        {768, 1024, ZRUtilities::scaleLayerToLeftTop, ZRUtilities::Fit::Frame, {0, 0}},
    };
    for (const Case& c : cases) {
        engine::Director& d = engine::Director::instance();
        d.setFrameSize(static_cast<float>(c.width), static_cast<float>(c.height));
        d.setDesignResolutionSize(320, 0);
        engine::Layer* layer = engine::Layer::create();
        c.fit(layer, kMiniGameSizeDevice, c.how);
        float s = ZRUtilities::calculateFitScaleTimes(kMiniGameSizeDevice);
        EXPECT_NEAR(layer->getScale(), s, 1e-4) << c.width << "x" << c.height;
        EXPECT_NEAR(layer->getPositionX(), c.position.x, 0.01f) << c.width << "x" << c.height;
        EXPECT_NEAR(layer->getPositionY(), c.position.y, 0.01f) << c.width << "x" << c.height;
    }
}

}  // namespace

namespace {

class LandscapeTest : public GameTest {
protected:
    void SetUp() override { start(1280, 800); }
};

// A landscape window shows the upright frame between bars: a tool parked beside its page (at
// x = 480 of its layer) lies wholly outside the design area, under a bar, and a finger put down
// where it lies there does not pick it up.
TEST_F(LandscapeTest, ParkedToolsStayOutOfSightAndReach) {
    engine::Director& d = engine::Director::instance();
    engine::Size win = d.winSize();
    engine::Rect area(0, 0, win.width, win.height);
    EXPECT_NEAR(win.height, 480, 0.5f);

    struct Screen {
        const char* name;
        engine::Scene* (*make)();
        int parkedAtLeast;
    };
    const Screen screens[] = {{"toilet", MLV_StoolCleanScene::scene, 2},
                              {"spa", TPX_SpaScene::scene, 3}};
    for (const Screen& s : screens) {
        d.replaceScene(s.make());
        harness->advanceSeconds(1);
        int parked = 0;
        for (engine::Node* tool : harness->findAllByClass("KVTouchableSprite")) {
            if (tool->getPosition().x < 480) continue;  // on its page
            engine::Rect box = engine::LayoutCheck::worldBox(tool);
            ++parked;
            EXPECT_FALSE(box.intersectsRect(area))
                << s.name << ": " << engine::LayoutCheck::pathOf(tool);
            engine::Vec2 before = tool->getPosition();
            harness->dragNodeTo(tool, {160, 240});
            harness->advanceFrames(2);
            EXPECT_EQ(tool->getPosition(), before)
                << s.name << ": " << engine::LayoutCheck::pathOf(tool);
        }
        EXPECT_GE(parked, s.parkedAtLeast) << s.name;
    }
}

}  // namespace

namespace {

class TabletTest : public GameTest {
protected:
    void SetUp() override { start(768, 1024); }

    // The sum of red, green and blue at the four corners of the window.
    std::vector<int> corners() {
        engine::RefPtr<engine::Image> frame(harness->capture());
        std::vector<int> sums;
        for (int y : {1, frame->height() - 2})
            for (int x : {1, frame->width() - 2}) {
                const uint8_t* p =
                    frame->data() + (static_cast<size_t>(y) * frame->width() + x) * 4;
                sums.push_back(p[0] + p[1] + p[2]);
            }
        return sums;
    }
};

// The tap-to-start screen dims the game under it: on a tablet's window the frame it is fitted
// to leaves room beside and above it, and the dimming covers that too.
TEST_F(TabletTest, TapToStartDimsTheWholeWindow) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::ColorLayer::create({255, 255, 255, 255}));
    engine::Director::instance().replaceScene(scene);
    harness->advanceFrames(2);
    std::vector<int> before = corners();
    scene->addChild(MiniGameTapLayer::scene(nullptr), 10);
    harness->advanceFrames(2);
    std::vector<int> after = corners();
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(before[i], 3 * 255);
        EXPECT_LT(after[i], before[i] * 2 / 3);
    }
}

}  // namespace

namespace {

class BackdropTest : public GameTest, public ::testing::WithParamInterface<Window> {
protected:
    void SetUp() override { start(GetParam().width, GetParam().height); }
};

// A full-screen backdrop is scaled to fill the window, so its edges are the window's edges: it
// runs out to them in the colour it has a little way in, with no frame round the screen.
TEST_P(BackdropTest, FullScreenBackdropsRunToTheWindowEdgesWithoutAFrame) {
    struct Screen {
        const char* name;
        engine::Scene* (*make)();
        bool frameWide;  // fills the window only where the frame is as wide as the window
    };
    const Screen screens[] = {{"start", MLV_StartScene::scene, false},
                              {"map", MLV_SelectLevelScene::scene, false},
                              {"fishing", MiniGameFishingScene::scene, true}};
    const bool phone = GetParam().height * 320 >= GetParam().width * 480;
    for (const Screen& s : screens) {
        if (s.frameWide && !phone) continue;
        SCOPED_TRACE(s.name);
        engine::Director::instance().replaceScene(s.make());
        harness->advanceFrames(2);
        engine::RefPtr<engine::Image> frame(harness->capture());
        const int w = frame->width(), h = frame->height(), in = std::max(w, h) / 40;
        auto sum = [&](int x, int y) {
            const uint8_t* p = frame->data() + (static_cast<size_t>(y) * w + x) * 4;
            return p[0] + p[1] + p[2];
        };
        // Each edge at a point where nothing stands in front of the backdrop (the fishing
        // game's sea included, below the count-down), and the same line a little way in.
        struct Edge {
            const char* name;
            int x, y, dx, dy;
        };
        const Edge edges[] = {{"left", 0, h * 45 / 100, in, 0},
                              {"right", w - 1, h * 45 / 100, -in, 0},
                              {"top", w * 85 / 100, 0, 0, in},
                              {"bottom", w * 60 / 100, h - 1, 0, -in}};
        for (const Edge& e : edges) {
            if (s.frameWide && e.dy > 0) continue;  // the fishing game's top is the display
            EXPECT_NEAR(sum(e.x, e.y), sum(e.x + e.dx, e.y + e.dy), 30) << e.name << " edge";
        }
    }
}

// Landscape windows show the frame between black bars; the backdrops fill portrait windows.
INSTANTIATE_TEST_SUITE_P(Windows, BackdropTest,
                         ::testing::Values(Window{480, 800}, Window{768, 1024}),
                         [](const ::testing::TestParamInfo<Window>& info) {
                             return "W" + windowName(info.param);
                         });

}  // namespace
