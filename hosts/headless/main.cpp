// The headless runner: plays a script of touches, keys and tilts on the engine without a
// display and writes the screenshots the script asks for.
//   carekids-headless --script=FILE --out=DIR [--width=480] [--height=800] [--art=DIR]
#include <cstdio>
#include <string>

#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/harness/Harness.h"
#include "engine/harness/ScriptPlayer.h"
#include "engine/stage/Director.h"
#include "main/GameApplication.h"
#include "app/HostServices.h"
#include "app/RecordingHostServices.h"
#include "engine/stage/GraphicsReload.h"
#include "hosts/demo/DemoScene.h"
#include "ResourceFolders.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: carekids-headless --script=FILE --out=DIR [--width=W] [--height=H] "
                 "[--art=DIR] [--app=demo]\n");
}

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
    engine::Settings& settings = engine::Settings::instance();
    std::vector<std::string> rest = settings.loadArgs(argc, argv);
    if (!rest.empty() || !settings.has("script")) {
        usage();
        return 2;
    }
    std::string out = settings.getString("out", "screenshots");
    if (!engine::FileUtils::makeDirectories(out + "/")) {
        std::fprintf(stderr, "cannot make the folder %s\n", out.c_str());
        return 1;
    }

    engine::Harness::Options options;
    options.width = settings.getInt("width", 480);
    options.height = settings.getInt("height", 800);
    options.resourcePaths = ResourceFolders::searchPaths(settings.getString("art"));
    if (!ResourceFolders::packFound(options.resourcePaths)) {
        std::fprintf(stderr, "carekids-headless: error: no resource pack in %s\n",
                     ResourceFolders::describe(options.resourcePaths).c_str());
        return 1;
    }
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
        std::fprintf(stderr, "cannot start a headless GL ES context\n");
        return 1;
    }
    harness.advanceFrames(1);

    engine::ScriptPlayer player(harness, out);
    bool ok = player.playFile(settings.getString("script"));
    if (!ok) std::fprintf(stderr, "script failed: %s\n", player.error().c_str());
    for (const std::string& shot : player.screenshots()) std::printf("wrote %s\n", shot.c_str());
    std::printf("missing resources: %d\n", harness.missingResources());
    bool complete = ResourceFolders::reportMissing("carekids-headless", harness.missingResources(),
                                                   options.resourcePaths);
    return ok && complete ? 0 : 1;
}
