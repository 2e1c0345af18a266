#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Geometry.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

// The desktop platform: an SDL2 window with a GL ES 2.0 context, and the mapping of its
// events onto the engine's input queue and the application's lifecycle hooks.
//
// Input, as the director expects it (window pixels, origin top-left):
//  - left mouse button down / drag / up: touch 0; touch-screen fingers: touches 1, 2, ...
//  - Escape or the Android back key: back; F1 or the Menu key: menu; F12: a screenshot
//  - arrow keys held: tilt of 0.5 g per axis (right = +x, up = +y, z = -1); while the right
//    mouse button is held, the mouse's offset from the window centre is the tilt instead
//    (1 g at the window's edge)
//  - minimised or focus lost: the app goes to the background; restored or focus gained: back
//    to the foreground
class DesktopWindow {
public:
    struct Options {
        int width = 480;  // window size; the frame size is the drawable size in pixels
        int height = 800;
        std::string title = "Care Kids";
        // No size asked for: the phone shape, as large as fits the desktop's usable area up
        // to width x height.
        bool fitToDisplay = false;
        bool vsync = true;
        bool fullscreen = false;  // the desktop's own resolution, no borders
        bool hideCursor = false;  // touch-screen kiosks: no mouse pointer
    };
    // Width and height from the settings ("width", "height"); bad values log and fall back.
    static Options optionsFromSettings();

    DesktopWindow() = default;
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;
    ~DesktopWindow();

    // Window, context and the renderer's GL objects; gives the director its frame size.
    // False (and a log line) when any of them fails; what was made is torn down again.
    bool open(const Options& options);
    // Destroys the context and the window. Release GL objects (textures) before this.
    void close();
    bool isOpen() const { return window_ != nullptr; }

    int pixelsWide() const { return pixelW_; }
    int pixelsHigh() const { return pixelH_; }

    // Takes every pending event. Input goes to the director's queue, lifecycle changes to the
    // application. Returns false once the window was asked to close.
    bool pollEvents();
    bool closeRequested() const { return closeRequested_; }
    bool inBackground() const { return background_; }
    // True once after F12 was pressed: the loop saves the next frame it draws.
    bool takeScreenshotRequest() {
        bool asked = screenshotRequested_;
        screenshotRequested_ = false;
        return asked;
    }
    // Waits for the next event or the timeout without taking it (no busy waiting).
    void waitForEvent(int timeoutMs);

    // Called once per frame step with its length: queues one tilt reading when the
    // accelerometer's interval has passed. `now` is the reading's timestamp.
    void queueTilt(double dt, double now);
    void swapBuffers();

private:
    void handle(const SDL_Event& e);
    void enterBackground();
    void enterForeground();
    void mouseTouch(int phase, int x, int y);
    void fingerTouch(int phase, int64_t fingerId, float nx, float ny);
    void updatePixelSize();
    void cancelActiveTouches();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool sdlStarted_ = false;
    int pixelW_ = 0, pixelH_ = 0;
    int windowW_ = 0, windowH_ = 0;
    bool closeRequested_ = false;
    bool background_ = false;
    bool mouseDown_ = false;
    bool screenshotRequested_ = false;
    Vec2 lastMouse_;
    struct Finger {
        int id;     // the touch id the director sees
        Vec2 last;  // pixels
    };
    std::map<int64_t, Finger> fingers_;  // by SDL finger id
    double tiltElapsed_ = 0;
};

}  // namespace engine
