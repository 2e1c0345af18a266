// The desktop player: runs the game in an SDL2 window with a GL ES 2.0 context.
// Settings come from settings.ini in the data folder; the command line overrides them
// (--help lists the options).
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
#include "DesktopHostServices.h"
#include "ResourceFolders.h"
#include "main/GameApplication.h"
#include "hosts/demo/DemoApplication.h"

namespace {

constexpr const char* kHelp =
    "Care Kids — play in a window.\n"
    "\n"
    "usage: carekids-player [--key=value ...]\n"
    "  --width=480 --height=800   window size in pixels\n"
    "  --fullscreen=1             fill the screen\n"
    "  --mute=1                   no music or sound\n"
    "  --touch=1                  touch-screen mode: no mouse pointer\n"
    "  --language=en|jp           the game's language (default: the system's)\n"
    "  --art=DIR                  a folder of pictures and sounds laid over the built-in ones\n"
    "  --data=DIR                 where progress and pictures are kept\n"
    "                             (default ~/.local/share/carekids/)\n"
    "  --portal.url=URL           the address the portal button opens\n"
    "  --app=demo                 the engine demo instead of the game\n"
    "  --quit-after=N --screenshot-after=N --screenshot-file=PNG   for tests\n"
    "Keys: Escape = back, F1 = menu, arrows or the right mouse button = tilt, F12 = screenshot.\n";

// The application the player runs: the game, or the engine demo with --app=demo.
std::unique_ptr<engine::Application> makeApplication() {
    if (engine::Settings::instance().getString("app") == "demo")
        return std::make_unique<demo::DemoApplication>();
    return std::make_unique<GameApplication>();
}

// $XDG_DATA_HOME/carekids/, else ~/.local/share/carekids/, else a folder beside the player.
std::string dataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/carekids/";
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return std::string(home) + "/.local/share/carekids/";
    return "./carekids-data/";
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
    }
    engine::Settings& settings = engine::Settings::instance();
    // The data folder may itself come from the command line.
    settings.loadArgs(argc, argv);
    std::string data = settings.has("data") ? settings.getString("data") : dataFolder();
    if (data.back() != '/') data.push_back('/');
    if (!engine::FileUtils::makeDirectories(data))
        ENGINE_WARN("player: cannot make the data folder %s", data.c_str());
    settings.clear();
    settings.loadFile(data + "settings.ini");
    for (const std::string& arg : settings.loadArgs(argc, argv))
        ENGINE_WARN("player: ignoring the argument %s (options are --key=value)", arg.c_str());

    engine::FileUtils& files = engine::FileUtils::instance();
    std::vector<std::string> paths = ResourceFolders::searchPaths(settings.getString("art"));
    if (!ResourceFolders::packFound(paths)) {
        std::fprintf(stderr, "carekids-player: error: no resource pack in %s\n",
                     ResourceFolders::describe(paths).c_str());
        return 1;
    }
    files.setSearchPaths(paths);
    files.setWritablePath(data);

    engine::DesktopWindow window;
    if (!window.open(engine::DesktopWindow::optionsFromSettings())) {
        std::fprintf(stderr, "carekids-player: cannot open a GL ES 2.0 window\n");
        return 1;
    }
    engine::AudioEngine::instance().setBackend(std::make_unique<engine::SdlMixerAudioBackend>());
    if (settings.getBool("mute", false)) {
        engine::AudioEngine::instance().setBackgroundMusicVolume(0);
        engine::AudioEngine::instance().setEffectsVolume(0);
    }
    HostServices::install(std::make_unique<DesktopHostServices>(data));

    std::unique_ptr<engine::Application> app = makeApplication();
    int status = engine::DesktopLoop::run(window, *app, engine::DesktopLoop::optionsFromSettings());
    app.reset();
    engine::AudioEngine::instance().setBackend(nullptr);
    window.close();
    ResourceFolders::reportMissing("carekids-player", engine::missingResourceCount(), paths);
    return status;
}
