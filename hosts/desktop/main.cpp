// The desktop player: runs the app in an SDL2 window with a GL ES 2.0 context.
//   carekids-player [--width=480] [--height=800] [--art=DIR] [--quit-after=FRAMES]
//                   [--screenshot-after=FRAMES] [--screenshot-file=PNG]
// Settings come from settings.ini in the data folder; the command line overrides them.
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
#include "hosts/demo/DemoApplication.h"

namespace {

// The application the player runs: the engine demo until the game's application plugs in here.
std::unique_ptr<engine::Application> makeApplication() {
    return std::make_unique<demo::DemoApplication>();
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
    std::string data = dataFolder();
    if (!engine::FileUtils::makeDirectories(data))
        ENGINE_WARN("player: cannot make the data folder %s", data.c_str());
    engine::Settings& settings = engine::Settings::instance();
    settings.loadFile(data + "settings.ini");
    for (const std::string& arg : settings.loadArgs(argc, argv))
        ENGINE_WARN("player: ignoring the argument %s (options are --key=value)", arg.c_str());

    engine::FileUtils& files = engine::FileUtils::instance();
    std::vector<std::string> paths;
    if (settings.has("art")) paths.push_back(settings.getString("art"));
    paths.push_back(CAREKIDS_PACK_DIR);
    paths.push_back(CAREKIDS_SOURCE_ASSETS);
    files.setSearchPaths(paths);
    files.setWritablePath(data);

    engine::DesktopWindow window;
    if (!window.open(engine::DesktopWindow::optionsFromSettings())) {
        std::fprintf(stderr, "carekids-player: cannot open a GL ES 2.0 window\n");
        return 1;
    }
    engine::AudioEngine::instance().setBackend(std::make_unique<engine::SdlMixerAudioBackend>());
    HostServices::install(std::make_unique<DesktopHostServices>(data));

    std::unique_ptr<engine::Application> app = makeApplication();
    int status = engine::DesktopLoop::run(window, *app, engine::DesktopLoop::optionsFromSettings());
    app.reset();
    engine::AudioEngine::instance().setBackend(nullptr);
    window.close();
    return status;
}
