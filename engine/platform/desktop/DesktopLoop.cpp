/*
 * Runs the desktop player's frames in fixed steps and takes the engine down afterwards. After
 * launching the application, run handles the window's events on each turn, asks the FrameClock how
 * many steps are due, draws that many frames and swaps the buffers once. Screenshots are read back
 * before that swap, and both frame limits count drawn frames. Each return from run comes after
 * shutdownEngine.
 */
#include "engine/platform/desktop/DesktopLoop.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Settings.h"
#include "engine/platform/desktop/DesktopWindow.h"
#include "engine/platform/desktop/FrameClock.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/stage/Application.h"
#include "engine/stage/Director.h"
#include "engine/store/UserDefaults.h"

namespace engine {
namespace {

double secondsNow() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

long framesSetting(const char* key) {
    Settings& s = Settings::instance();
    if (!s.has(key)) return 0;
    // The fallback of -1 sends a value that gives no number into the same branch as a negative
    // one. A missing key gives 0 without a warning.
    int v = s.getInt(key, -1);
    if (v < 0) {
        ENGINE_WARN("player: ignoring %s=%s (a frame count)", key, s.getString(key).c_str());
        return 0;
    }
    return v;
}

// What the window shows, bars included.
bool saveScreenshot(DesktopWindow& window, const std::string& path) {
    window.present();
    Image* image =
        Renderer::instance().readPixels(0, 0, window.windowPixelsWide(), window.windowPixelsHigh());
    if (!image || !image->saveToFile(path, false)) {
        ENGINE_ERROR("player: cannot write the screenshot %s", path.c_str());
        return false;
    }
    ENGINE_LOG("player: screenshot %s", path.c_str());
    return true;
}

}  // namespace

DesktopLoop::Options DesktopLoop::optionsFromSettings() {
    Options o;
    o.quitAfterFrames = framesSetting("quit-after");
    o.screenshotAfterFrames = framesSetting("screenshot-after");
    o.screenshotPath = Settings::instance().getString("screenshot-file", o.screenshotPath);
    return o;
}

int DesktopLoop::run(DesktopWindow& window, Application& app, const Options& options) {
    if (app.run() != 0) {
        ENGINE_ERROR("player: the application did not launch");
        shutdownEngine();
        return 1;
    }
    Director& director = Director::instance();
    FrameClock clock(options.maxCatchUp);
    double start = secondsNow();
    clock.reset(start);
    long frames = 0;
    bool screenshotTaken = false;
    bool screenshotFailed = false;
    bool wasAnimating = director.isAnimating();

    while (window.pollEvents() && !director.hasEnded()) {
        if (!director.isAnimating()) {
            // Stopped (in the background): nothing to draw until an event changes that.
            wasAnimating = false;
            window.waitForEvent(100);
            continue;
        }
        if (!wasAnimating) {
            wasAnimating = true;
            clock.reset(secondsNow());  // no burst of catch-up frames after a pause
        }
        double interval = director.getAnimationInterval();
        int steps = clock.advance(secondsNow(), interval);
        if (steps == 0) {
            // Cut to whole milliseconds but never below 1, so the loop does not spin: 12.7 ms left
            // waits 12, and 0.4 ms waits 1.
            int ms = static_cast<int>(clock.untilNext(secondsNow()) * 1000);
            window.waitForEvent(std::max(ms, 1));
            continue;
        }
        bool drew = false;
        // A frame may stop or end the director, so both are checked again before each further
        // step.
        for (int i = 0; i < steps && director.isAnimating() && !director.hasEnded(); ++i) {
            // The fixed interval is passed, not measured time, so the tilt rate follows the frames
            // when several are caught up in a row.
            window.queueTilt(interval, secondsNow() - start);
            director.drawFrame();
            drew = true;
            ++frames;
            if (window.takeScreenshotRequest()) saveScreenshot(window, options.screenshotPath);
            // The count is at least 1 here, so a setting of 0 never matches.
            if (frames == options.screenshotAfterFrames) {
                screenshotTaken = saveScreenshot(window, options.screenshotPath);
                screenshotFailed = !screenshotTaken;
            }
            // Leaves only the inner loop; the same test after the swap ends the outer one, so the
            // last frame is still shown.
            if (options.quitAfterFrames > 0 && frames >= options.quitAfterFrames) break;
        }
        if (drew && !director.hasEnded()) window.swapBuffers();
        if (options.quitAfterFrames > 0 && frames >= options.quitAfterFrames) break;
    }
    ENGINE_LOG("player: %ld frames, quitting", frames);
    shutdownEngine();
    if (options.screenshotAfterFrames > 0 && !screenshotTaken) {
        // A failed write was already logged by saveScreenshot, so this message is only for a loop
        // that ended too early. Both cases return 2.
        if (!screenshotFailed)
            ENGINE_ERROR("player: ended after %ld frames, before the screenshot at frame %ld",
                         frames, options.screenshotAfterFrames);
        return 2;
    }
    return 0;
}

void DesktopLoop::shutdownEngine() {
    Director::instance().reset();
    AutoreleasePool::instance().drain();
    AudioEngine::instance().end();
    UserDefaults& store = UserDefaults::instance();
    // A store never opened has nothing to write; flushing would create an empty file.
    if (!store.path().empty() && store.isOpen() && !store.flush())
        ENGINE_WARN("player: the store could not write its last changes");
    SpriteFrameCache::instance().removeAll();
    TextureCache::instance().removeAllTextures();
    // The first drain lets go of what the scenes left in the pool before the caches are emptied;
    // this one takes what the later steps added.
    AutoreleasePool::instance().drain();
}

}  // namespace engine
