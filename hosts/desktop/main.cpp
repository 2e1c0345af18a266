// The desktop player: runs the game in an SDL2 window with a GL ES 2.0 context.
// Settings come from $XDG_CONFIG_HOME/carekids/settings.ini; the command line overrides them
// (--help lists the options). Progress is kept in $XDG_DATA_HOME/carekids/; --reset-progress
// clears it before the game starts.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/assets/FileUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/platform/desktop/DesktopLoop.h"
#include "engine/platform/desktop/DesktopWindow.h"
#include "engine/store/UserDefaults.h"
#include "game/app/GameProgress.h"
#include "game/main/GameApplication.h"
#include "hosts/common/HostOptions.h"
#include "hosts/common/ResourceFolders.h"
#include "hosts/common/XdgFolders.h"
#include "hosts/demo/DemoApplication.h"
#include "hosts/desktop/DesktopHostServices.h"

namespace {

// The application the player runs: the game, or the engine demo with --app=demo.
std::unique_ptr<engine::Application> makeApplication() {
    if (engine::Settings::instance().getString("app") == "demo")
        return std::make_unique<demo::DemoApplication>();
    return std::make_unique<GameApplication>();
}

}  // namespace

int main(int argc, char** argv) {
    HostOptions cli(HostOptions::Program::Player);
    if (int status = cli.parse(argc, argv); status >= 0) return status;
    engine::Settings& settings = engine::Settings::instance();
    // Settings live where the desktop keeps them; the command line wins over the file.
    std::string config = XdgFolders::configFolder();
    settings.loadFile(config + "settings.ini");
    cli.apply(settings);
    std::string data = settings.has("data") ? HostOptions::expandHome(settings.getString("data"))
                                            : XdgFolders::dataFolder();
    if (data.back() != '/') data.push_back('/');
    if (!engine::FileUtils::makeDirectories(data)) {
        std::fprintf(stderr, "carekids-player: error: cannot make the data folder %s\n",
                     data.c_str());
        return 1;
    }
    if (settings.has("art"))
        settings.set("art", HostOptions::expandHome(settings.getString("art")));

    engine::FileUtils& files = engine::FileUtils::instance();
    std::vector<std::string> paths = ResourceFolders::searchPaths(settings.getString("art"));
    if (!ResourceFolders::packFound(paths)) {
        std::fprintf(stderr, "carekids-player: error: no resource pack in %s\n",
                     ResourceFolders::describe(paths).c_str());
        return 1;
    }
    files.setSearchPaths(paths);
    files.setWritablePath(data);
    // Before the window and the game: the game reads progress when its first scenes are built.
    if (cli.resetProgress()) {
        engine::UserDefaults& store = engine::UserDefaults::instance();
        store.openDefault();
        GameProgress::Reset reset = GameProgress::reset(store);
        std::printf("carekids-player: %s\n", GameProgress::describe(reset).c_str());
        std::fflush(stdout);
        if (!reset.saved) {
            std::fprintf(stderr, "carekids-player: error: cannot write the progress file %s\n",
                         store.path().c_str());
            return 1;
        }
    }

    engine::DesktopWindow window;
    engine::DesktopWindow::Options windowOptions = engine::DesktopWindow::optionsFromSettings();
    windowOptions.iconFile = files.fullPathForFilename("carekids-icon.png");
    if (!window.open(windowOptions)) {
        // The window says why on stderr (and in a message box where it can).
        return 1;
    }
    engine::AudioEngine::instance().setBackend(std::make_unique<engine::SdlMixerAudioBackend>());
    // Above the game's own volumes, which it sets after launch.
    engine::AudioEngine::instance().setMasterMute(settings.getBool("mute", false));
    HostServices::install(std::make_unique<DesktopHostServices>(data));
    window.setDialogKeyHook([](engine::DesktopWindow::DialogKey key) {
        return DesktopHostServices::answerExitQuestion(key ==
                                                       engine::DesktopWindow::DialogKey::Enter);
    });

    std::unique_ptr<engine::Application> app = makeApplication();
    int status = engine::DesktopLoop::run(window, *app, engine::DesktopLoop::optionsFromSettings());
    app.reset();
    engine::AudioEngine::instance().setBackend(nullptr);
    window.close();
    ResourceFolders::reportMissing("carekids-player", engine::missingResourceCount(), paths);
    return status;
}
