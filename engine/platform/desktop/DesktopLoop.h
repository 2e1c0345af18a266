#pragma once

#include <string>

namespace engine {

class Application;
class DesktopWindow;

// The desktop frame loop: launches the application, then runs fixed steps of the director's
// animation interval until the window closes or the director ends, and shuts the engine down
// while the GL context still lives.
class DesktopLoop {
public:
    struct Options {
        long quitAfterFrames = 0;        // 0: run until closed
        long screenshotAfterFrames = 0;  // 0: none; else the frame read back into a PNG
        std::string screenshotPath = "carekids-screenshot.png";  // also where F12 saves
        int maxCatchUp = 4;                                      // steps run at most after a stall
    };
    // From the settings "quit-after", "screenshot-after" and "screenshot-file".
    static Options optionsFromSettings();

    // 0 on a clean end. 1 when the app fails to launch, 2 when the screenshot asked for was
    // not taken (the loop ended before it, or it could not be written).
    static int run(DesktopWindow& window, Application& app, const Options& options);

    // Ends every engine singleton: scenes, sound, the store's pending writes, textures. Call
    // while the GL context is current.
    static void shutdownEngine();
};

}  // namespace engine
