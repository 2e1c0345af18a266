// The tour of every screen, played at a phone, a tablet and a landscape window, with the
// layout check run on each screenshot it takes.
#include <sstream>
#include <string>

#include "engine/harness/LayoutAllowList.h"
#include "engine/harness/ScriptPlayer.h"
#include "engine/stage/Director.h"
#include "game/flow/MLV_StartScene.h"
#include "tests/game/support/GameFixture.h"

namespace {

struct Window {
    int width, height;
};

std::string windowName(const Window& w) {
    return std::to_string(w.width) + "x" + std::to_string(w.height);
}

class LayoutTourTest : public GameTest, public ::testing::WithParamInterface<Window> {
protected:
    // Frames are drawn only where the tour looks at them: its minutes of play run faster.
    void SetUp() override {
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
    }
};

TEST_P(LayoutTourTest, EveryScreenKeepsItsButtonsOnScreenAndItsTextUncovered) {
    engine::LayoutAllowList allowed;
    ASSERT_TRUE(
        allowed.load(std::string(CAREKIDS_SOURCE_DIR) + "/tests/game/layout/layout-allow.txt"));
    const char* dir = std::getenv("SCREENSHOT_DIR");
    // Kept where asked for; otherwise in the harness's own folder, which goes with it.
    std::string out =
        std::string(dir ? dir : harness->writableDir()) + "/tour-" + windowName(GetParam()) + "/";
    engine::ScriptPlayer player(*harness, out);
    player.addStep("relaunch", [this](const std::string&) -> std::string {
        engine::Director::instance().replaceScene(MLV_StartScene::scene());
        harness->advanceFrames(1);
        return "";
    });
    int screens = 0;
    std::ostringstream found;
    player.setScreenshotObserver([&](const std::string& name) {
        ++screens;
        std::string screen = windowName(GetParam()) + "/" + name;
        for (const engine::LayoutCheck::Problem& p : harness->checkLayout())
            if (!allowed.allows(screen, p)) found << "\n  " << screen << ": " << p.describe();
    });
    ASSERT_TRUE(player.playFile(std::string(CAREKIDS_SOURCE_DIR) + "/tests/e2e/tour.script"))
        << player.error();
    EXPECT_GT(screens, 20);
    EXPECT_EQ(found.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Windows, LayoutTourTest,
                         ::testing::Values(Window{480, 800}, Window{768, 1024}, Window{1280, 800}),
                         [](const ::testing::TestParamInfo<Window>& info) {
                             return "W" + windowName(info.param);
                         });

}  // namespace
