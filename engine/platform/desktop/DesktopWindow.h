#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/platform/desktop/FramePresenter.h"
#include "engine/platform/desktop/Letterbox.h"

struct SDL_Window;
struct _SDL_GameController;
union SDL_Event;

namespace engine {

// The desktop platform: an SDL2 window with a GL ES 2.0 context, and the mapping of its
// events onto the engine's input queue and the application's lifecycle hooks.
//
// Input, as the director expects it (window pixels, origin top-left):
//  - left mouse button down / drag / up: touch 0; touch-screen fingers: touches 1, 2, ...
//  - Escape or the Android back key: back; F1 or the Menu key: menu; F12: a screenshot
//  - arrow keys held: tilt of 0.5 g per axis (right = +x, up = +y, z = -1); a gamepad's left
//    stick tilts up to 1 g; while the right mouse button is held, the mouse's offset from the
//    window centre is the tilt instead (1 g at the window's edge)
//  - F11 or Alt+Enter: fullscreen on and off
//
// The game draws into a frame of the shape first asked for (480 x 800 by default), and the
// window shows it letterboxed at that shape whatever its own size, in a window or fullscreen.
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
        std::string iconFile;     // a PNG for the window's icon ("" for none)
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

    // The game's frame, in pixels (the director's frame size).
    int pixelsWide() const { return box_.width; }
    int pixelsHigh() const { return box_.height; }
    // The whole drawable area of the window, bars included.
    int windowPixelsWide() const { return pixelW_; }
    int windowPixelsHigh() const { return pixelH_; }
    const Letterbox& letterbox() const { return box_; }
    bool isFullscreen() const;
    void toggleFullscreen();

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
    // Enter and Escape go to the host first (a dialog of its own answers them); when the hook
    // returns true the key is taken, else Escape goes on as the back key.
    enum class DialogKey { Enter, Escape };
    void setDialogKeyHook(std::function<bool(DialogKey)> hook) { dialogKeys_ = std::move(hook); }

    // Waits for the next event or the timeout without taking it (no busy waiting).
    void waitForEvent(int timeoutMs);

    // Called once per frame step with its length: queues one tilt reading when the
    // accelerometer's interval has passed. `now` is the reading's timestamp.
    void queueTilt(double dt, double now);
    // Shows the game's frame in the window (bars black); swapBuffers does it first.
    void present();
    void swapBuffers();

private:
    void handle(const SDL_Event& e);
    void enterBackground();
    void enterForeground();
    void mouseTouch(int phase, int x, int y);
    void fingerTouch(int phase, int64_t fingerId, float nx, float ny);
    void updatePixelSize();
    void cancelActiveTouches();
    void openGamepad();
    void setIcon(const std::string& file);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool sdlStarted_ = false;
    int pixelW_ = 0, pixelH_ = 0;
    int windowW_ = 0, windowH_ = 0;
    int restoreW_ = 0, restoreH_ = 0;  // the window's size before fullscreen
    float aspect_ = 0.6f;              // the frame's width over its height
    Letterbox box_;
    FramePresenter presenter_;
    _SDL_GameController* gamepad_ = nullptr;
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
    std::function<bool(DialogKey)> dialogKeys_;
};

}  // namespace engine
