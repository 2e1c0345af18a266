// The headless runner: plays a script of touches, keys and tilts on the engine without a
// display, writes the screenshots the script asks for and a contact sheet (index.html) of them,
// with the pictures the game saved to the album read back beside them.
//   carekids-headless --script=FILE --out=DIR [--width=480] [--height=800] [--art=DIR]
// The status is 0 only when the script played to its end and no resource was missing.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/harness/Harness.h"
#include "engine/harness/ScriptPlayer.h"
#include "engine/stage/Director.h"
#include "engine/stage/GraphicsReload.h"
#include "game/app/HostServices.h"
#include "game/app/RecordingHostServices.h"
#include "game/app/SceneRoutes.h"
#include "game/main/GameApplication.h"
#include "hosts/common/HostOptions.h"
#include "hosts/common/ResourceFolders.h"
#include "hosts/demo/DemoScene.h"
#include "hosts/headless/AlbumPictures.h"
#include "hosts/headless/ContactSheet.h"

namespace {

constexpr const char* kProgram = "carekids-headless";

// The application the runner plays: the game through its native init, or the engine demo.
void startApplication(int width, int height, bool demoApp) {
    if (!demoApp) {
        gameNativeInit(width, height);
        return;
    }
    engine::Director& d = engine::Director::instance();
    d.setFrameSize(static_cast<float>(width), static_cast<float>(height));
    d.setDesignResolutionSize(320, 0);
    d.setAnimationInterval(1.0 / 60);
    d.runWithScene(demo::DemoScene::scene());
}

}  // namespace

int main(int argc, char** argv) {
    HostOptions cli(HostOptions::Program::Runner);
    if (int status = cli.parse(argc, argv); status >= 0) return status;
    engine::Settings& settings = engine::Settings::instance();
    cli.apply(settings);

    std::string out = settings.getString("out", "screenshots");
    if (!engine::FileUtils::makeDirectories(out + "/")) {
        std::fprintf(stderr, "%s: error: cannot make the folder %s\n", kProgram, out.c_str());
        return 1;
    }

    engine::Harness::Options options;
    options.width = settings.getInt("width", 480);
    options.height = settings.getInt("height", 800);
    // Nobody watches a headless run: only the frames a screenshot reads are drawn, unless the
    // drawing itself is being measured.
    options.drawEveryFrame = settings.getBool("draw-every-frame", false);
    options.submitThread = !settings.getBool("one-thread", false);
    options.resourcePaths = ResourceFolders::searchPaths(settings.getString("art"));
    if (!ResourceFolders::packFound(options.resourcePaths)) {
        std::fprintf(stderr, "%s: error: no resource pack in %s\n", kProgram,
                     ResourceFolders::describe(options.resourcePaths).c_str());
        return 1;
    }
    std::printf("resources: %s\n", ResourceFolders::describe(options.resourcePaths).c_str());
    bool demoApp = settings.getString("app") == "demo";
    bool started = false;
    options.nativeInit = [&started, demoApp](int w, int h) {
        if (!started || !demoApp) {
            started = true;
            startApplication(w, h, demoApp);  // a second native init reloads the graphics
        } else {
            engine::reloadGraphicsAfterContextLoss();
        }
    };
    HostServices::install(std::make_unique<RecordingHostServices>());
    engine::Harness harness(options);
    if (!harness.ok()) {
        std::fprintf(stderr, "%s: error: cannot start a headless GL ES context (EGL)\n", kProgram);
        return 1;
    }
    if (settings.getBool("mute")) engine::AudioEngine::instance().setMasterMute(true);
    harness.advanceFrames(1);

    engine::ScriptPlayer player(harness, out);
    // The child comes back later: the game opens at its start scene again, with what the store
    // holds (a tour sets progress with store-bool before it).
    player.addStep("relaunch", [&harness, demoApp](const std::string&) -> std::string {
        if (demoApp) return "the demo cannot be relaunched";
        engine::Director::instance().replaceScene(routes::startScene());
        harness.advanceFrames(1);
        return "";
    });
    // The sheet lists each screenshot, and after it any picture the game saved to the album
    // while the script reached that screen.
    std::vector<std::string> pictures, captions;
    AlbumPictures album(out);
    player.setScreenshotObserver([&](const std::string&) {
        pictures.push_back(player.screenshots().back());
        captions.push_back(player.captions().back());
        for (const AlbumPictures::Picture& saved : album.collectNew()) {
            pictures.push_back(saved.path);
            captions.push_back(saved.caption);
        }
    });
    bool ok = player.playFile(settings.getString("script"));
    if (!ok)
        std::fprintf(stderr, "%s: error: script failed: %s\n", kProgram, player.error().c_str());
    for (const AlbumPictures::Picture& saved : album.collectNew()) {
        pictures.push_back(saved.path);
        captions.push_back(saved.caption);
    }
    if (!album.error().empty()) {
        std::fprintf(stderr, "%s: error: %s\n", kProgram, album.error().c_str());
        ok = false;
    }
    for (const std::string& shot : pictures) std::printf("wrote %s\n", shot.c_str());
    std::printf("missing resources: %d\n", harness.missingResources());
    bool complete =
        ResourceFolders::reportMissing(kProgram, harness.missingResources(), options.resourcePaths);
    if (!ContactSheet::write(out, "Care Kids: " + settings.getString("script"), pictures,
                             captions)) {
        std::fprintf(stderr, "%s: error: cannot write %s/index.html\n", kProgram, out.c_str());
        return 1;
    }
    std::printf("contact sheet: %s/index.html\n", out.c_str());
    return ok && complete ? 0 : 1;
}
