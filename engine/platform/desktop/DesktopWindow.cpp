/*
 * Owns the SDL window and its OpenGL ES 2.0 context, and turns SDL events into touches, keys and
 * tilt readings for the director. open builds video, window, context and renderer in that order,
 * and close undoes whichever of these exist, so a step that fails halfway can call it. pollEvents
 * passes events to handle one by one, and the input methods queue their results at the director,
 * with touches in drawable pixels. updatePixelSize keeps the window and drawable sizes that the
 * conversion needs. Going to the background first cancels the touches being held, then tells the
 * application.
 */
#include "engine/platform/desktop/DesktopWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Settings.h"
#include "engine/input/Accelerometer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/stage/Application.h"
#include "engine/stage/Director.h"
#include "engine/stage/GraphicsReload.h"

namespace engine {
namespace {

// One clear message: stderr always, a message box where a display can show one.
void fail(const std::string& message) {
    std::fprintf(stderr, "carekids-player: error: %s\n", message.c_str());
    // No parent window is given, as the failure may come before there is one.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Care Kids", message.c_str(), nullptr);
}

constexpr int kMaxWindowSide = 8192;
constexpr double kArrowTilt = 0.5;  // g per arrow key

enum Phase { kBegan, kMoved, kEnded, kCancelled };

TouchPhase toTouchPhase(int phase) {
    switch (phase) {
        case kBegan:
            return TouchPhase::Began;
        case kMoved:
            return TouchPhase::Moved;
        case kEnded:
            return TouchPhase::Ended;
        // kCancelled lands here, and so would an unknown value: cancelling is the choice that
        // leaves no touch down.
        default:
            return TouchPhase::Cancelled;
    }
}

int sideFromSettings(const char* key, int fallback) {
    Settings& s = Settings::instance();
    if (!s.has(key)) return fallback;
    int v = s.getInt(key, -1);
    // With the limit at 8192, the values 0, -5 and 9000 all give the fallback and a warning, while
    // 8192 itself is accepted.
    if (v <= 0 || v > kMaxWindowSide) {
        ENGINE_WARN("window: ignoring %s=%s (1..%d), using %d", key, s.getString(key).c_str(),
                    kMaxWindowSide, fallback);
        return fallback;
    }
    return v;
}

}  // namespace

DesktopWindow::Options DesktopWindow::optionsFromSettings() {
    Options o;
    // One side given in the settings is enough to turn fitting off, so a size asked for is not
    // shrunk. The key's presence decides, even when sideFromSettings then refuses its value.
    o.fitToDisplay = !Settings::instance().has("width") && !Settings::instance().has("height");
    o.width = sideFromSettings("width", o.width);
    o.height = sideFromSettings("height", o.height);
    o.vsync = Settings::instance().getBool("vsync", o.vsync);
    o.fullscreen = Settings::instance().getBool("fullscreen", o.fullscreen);
    o.hideCursor = Settings::instance().getBool("touch", o.hideCursor);
    return o;
}

DesktopWindow::~DesktopWindow() {
    close();
}

bool DesktopWindow::open(const Options& options) {
    if (window_) {
        ENGINE_WARN("window: already open");
        return true;
    }
    if (options.width <= 0 || options.height <= 0 || options.width > kMaxWindowSide ||
        options.height > kMaxWindowSide) {
        ENGINE_ERROR("window: bad size %d x %d", options.width, options.height);
        return false;
    }
    // Touch screens send their own events; mouse events made up from them would be a second
    // touch 0, and touches made up from the mouse a second touch 1.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // EGL gives GL ES on X11 without going through GLX.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // The hints above are set before this call so that they already hold when the video driver
    // starts.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        fail("Care Kids cannot start: no display was found (" + std::string(SDL_GetError()) +
             "). Start it from a desktop session, or use carekids-headless.");
        return false;
    }
    // From here on there is something to undo, so every failure below goes through close.
    sdlStarted_ = true;
    // Without a display SDL falls back to drivers that show nothing; a window nobody sees
    // would run forever. They are kept only when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(asked && std::strcmp(asked, driver) == 0)) {
        fail(
            "Care Kids cannot start: no display was found (neither DISPLAY nor "
            "WAYLAND_DISPLAY leads to one). Start it from a desktop session, or use "
            "carekids-headless.");
        close();
        return false;
    }

    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    int width = options.width, height = options.height;
    SDL_Rect usable;
    if (options.fitToDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        // Room for the title bar, so the bottom row of the game stays on screen.
        constexpr int kDecoration = 48;
        int room = usable.h - kDecoration;
        if (room > 0 && room < height) {
            // The width follows the height to keep the proportions, and must be worked out before
            // `height` changes. A 480 x 800 window on a display with 600 usable rows has room for
            // 552 and becomes 331 x 552.
            width = std::max(1, width * room / height);
            height = room;
        }
    }
    // Desktop fullscreen takes the display's current mode, so the window can differ from the size
    // passed in; updatePixelSize reads the real one afterwards.
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN |
                                   (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (!window_) {
        fail("Care Kids cannot open its window (" + std::string(SDL_GetError()) + ").");
        close();
        return false;
    }
    if (options.hideCursor) SDL_ShowCursor(SDL_DISABLE);
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        fail("Care Kids cannot start: the graphics driver offers no OpenGL ES 2.0 (" +
             std::string(SDL_GetError()) + ").");
        close();
        return false;
    }
    // The renderer's start below makes GL calls, which need a current context.
    if (SDL_GL_MakeCurrent(window_, context_) != 0) {
        ENGINE_ERROR("window: cannot make the GL context current: %s", SDL_GetError());
        close();
        return false;
    }
    if (options.vsync && SDL_GL_SetSwapInterval(1) != 0)
        ENGINE_LOG("window: no vsync (%s); the frame clock paces alone", SDL_GetError());

    Renderer& renderer = Renderer::instance();
    renderer.setDefaultFramebuffer(0);
    if (!renderer.initGL()) {
        ENGINE_ERROR("window: the renderer cannot start on this context");
        close();
        return false;
    }
    // Textures made on an earlier context (the window was closed and opened again) load anew.
    if (TextureCache::instance().count() > 0) reloadGraphicsAfterContextLoss();

    // The same object can be opened again after close, so a close request or background state from
    // the last window must not carry over.
    closeRequested_ = false;
    background_ = false;
    updatePixelSize();
    ENGINE_LOG("window: %d x %d, drawable %d x %d pixels", windowW_, windowH_, pixelW_, pixelH_);
    return true;
}

void DesktopWindow::close() {
    // Each part is tested and then set to null, so this works after a partial open and again from
    // the destructor. The order is the reverse of open: the context goes before the window it was
    // made for.
    if (context_) {
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
        Renderer::instance().contextDestroyed();
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (sdlStarted_) {
        // SDL counts the starts of each subsystem, so the flags match those in open, and
        // sdlStarted_ keeps a second close from giving them back twice.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        sdlStarted_ = false;
    }
    mouseDown_ = false;
    fingers_.clear();
}

void DesktopWindow::updatePixelSize() {
    SDL_GetWindowSize(window_, &windowW_, &windowH_);
    // On a high-DPI display the two sizes differ: a window of 800 x 600 units may have 1600 x 1200
    // pixels to draw on.
    SDL_GL_GetDrawableSize(window_, &pixelW_, &pixelH_);
    if (pixelW_ <= 0 || pixelH_ <= 0) {
        pixelW_ = windowW_;
        pixelH_ = windowH_;
    }
    Director& director = Director::instance();
    // The director is told only of a real change, or when it has no view yet, so a repeated size
    // event does not set the frame size again.
    if (director.getFrameSize().width != pixelW_ || director.getFrameSize().height != pixelH_ ||
        !director.hasView())
        director.setFrameSize(static_cast<float>(pixelW_), static_cast<float>(pixelH_));
}

bool DesktopWindow::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    // The queue is emptied before the answer is given, so events behind a close request are still
    // handled.
    return !closeRequested_;
}

void DesktopWindow::waitForEvent(int timeoutMs) {
    // With a null event SDL leaves what arrived in its queue, where the next pollEvents finds it.
    SDL_WaitEventTimeout(nullptr, timeoutMs);
}

void DesktopWindow::handle(const SDL_Event& e) {
    Director& director = Director::instance();
    switch (e.type) {
        case SDL_QUIT:
            closeRequested_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    closeRequested_ = true;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // One user action can send several of these events; enterBackground ignores
                    // the repeats.
                    enterBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    enterForeground();
                    break;
                // SDL sends this for every change of size, whether the user or the program made
                // it.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    updatePixelSize();
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Only the left button makes a touch; the right one steers the tilt in queueTilt.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (mouseDown_) break;
            mouseDown_ = true;
            mouseTouch(kBegan, e.button.x, e.button.y);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            mouseTouch(kMoved, e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // Pairs each end with a begin. An up is dropped when its down was never taken, or when
            // the touch was cancelled on the way to the background.
            if (!mouseDown_) break;
            mouseDown_ = false;
            mouseTouch(kEnded, e.button.x, e.button.y);
            break;
        case SDL_FINGERDOWN:
            fingerTouch(kBegan, e.tfinger.fingerId, e.tfinger.x, e.tfinger.y);
            break;
        case SDL_FINGERMOTION:
            fingerTouch(kMoved, e.tfinger.fingerId, e.tfinger.x, e.tfinger.y);
            break;
        case SDL_FINGERUP:
            fingerTouch(kEnded, e.tfinger.fingerId, e.tfinger.x, e.tfinger.y);
            break;
        case SDL_KEYDOWN:
            // A key held down counts as one press.
            if (e.key.repeat) break;
            switch (e.key.keysym.scancode) {
                case SDL_SCANCODE_ESCAPE:
                case SDL_SCANCODE_AC_BACK:
                    director.queueBackKey();
                    break;
                case SDL_SCANCODE_F1:
                case SDL_SCANCODE_MENU:
                case SDL_SCANCODE_APPLICATION:
                    director.queueMenuKey();
                    break;
                case SDL_SCANCODE_F12:
                    // Only noted here; the frame loop asks for it after drawing, when there is a
                    // finished frame to read.
                    screenshotRequested_ = true;
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

void DesktopWindow::mouseTouch(int phase, int x, int y) {
    // Mouse positions are in window units; the director wants drawable pixels (high-DPI).
    // A drag that leaves the window is held at its edge, as a touch screen would be.
    float sx = windowW_ > 0 ? static_cast<float>(pixelW_) / windowW_ : 1.0f;
    float sy = windowH_ > 0 ? static_cast<float>(pixelH_) / windowH_ : 1.0f;
    // With 800 units over 1600 pixels, x = 300 becomes 600, and x = -20 becomes -40 and is held at
    // 0. The result is stored because a cancel brings no position of its own.
    lastMouse_ = Vec2(std::clamp(x * sx, 0.0f, static_cast<float>(pixelW_)),
                      std::clamp(y * sy, 0.0f, static_cast<float>(pixelH_)));
    Director::instance().queueTouch(toTouchPhase(phase), 0, lastMouse_);
}

void DesktopWindow::fingerTouch(int phase, int64_t fingerId, float nx, float ny) {
    // SDL gives finger positions as fractions of the window, so 0.25 across 1600 pixels is 400.
    Vec2 pixel(std::clamp(nx, 0.0f, 1.0f) * pixelW_, std::clamp(ny, 0.0f, 1.0f) * pixelH_);
    int id = 0;
    auto it = fingers_.find(fingerId);
    if (phase == kBegan) {
        if (it != fingers_.end()) return;  // a second down for a finger already down
        // The lowest free id from 1 up; 0 is the mouse.
        auto taken = [this](int candidate) {
            return std::any_of(fingers_.begin(), fingers_.end(),
                               [candidate](const auto& f) { return f.second.id == candidate; });
        };
        // With ids 1 and 3 in use the next finger gets 2. The search ends because each finger down
        // holds just one id.
        id = 1;
        while (taken(id)) ++id;
        fingers_[fingerId] = {id, pixel};
    } else {
        if (it == fingers_.end()) return;  // began before the window had focus
        // The id is copied out first, as the erase below makes `it` invalid.
        id = it->second.id;
        it->second.last = pixel;
        if (phase == kEnded) fingers_.erase(it);
    }
    Director::instance().queueTouch(toTouchPhase(phase), id, pixel);
}

void DesktopWindow::cancelActiveTouches() {
    std::vector<TouchDispatcher::Point> points;
    if (mouseDown_) points.push_back({0, lastMouse_});
    for (auto& [finger, f] : fingers_) points.push_back({f.id, f.last});
    // Clearing the state makes the real up events that follow find nothing to end, so a cancelled
    // touch does not get an end as well.
    mouseDown_ = false;
    fingers_.clear();
    // Through the queue, so a touch whose begin is still queued is cancelled after it.
    if (!points.empty()) Director::instance().queueTouches(TouchPhase::Cancelled, points);
}

void DesktopWindow::enterBackground() {
    if (background_) return;
    // Set before anyone is told, so a repeated event stops at the check above and enterForeground
    // knows there is something to come back from.
    background_ = true;
    ENGINE_LOG("window: to the background");
    cancelActiveTouches();
    NotificationCenter::instance().post(kWillEnterBackgroundNotification);
    // Without an application only the notification goes out.
    if (Application* app = Application::sharedApplication()) app->applicationDidEnterBackground();
}

void DesktopWindow::enterForeground() {
    // Shown and focus events also come when the window first opens; the application hears of the
    // foreground only after a background.
    if (!background_) return;
    background_ = false;
    ENGINE_LOG("window: to the foreground");
    if (Application* app = Application::sharedApplication()) app->applicationWillEnterForeground();
}

void DesktopWindow::queueTilt(double dt, double now) {
    double interval = Accelerometer::instance().interval();
    // Frame time is added up until one interval is full: with frames of 1/60 s and an interval of
    // 1/20 s, every third frame gives a reading. The epsilon accepts a sum that rounding has left
    // just short.
    tiltElapsed_ += dt;
    constexpr double kEpsilon = 1e-9;
    if (tiltElapsed_ + kEpsilon < interval) return;
    // The excess is kept so the average rate holds: 0.05 s gathered against an interval of 0.03
    // leaves 0.02. A long step still gives one reading, not several.
    tiltElapsed_ = std::fmod(tiltElapsed_, interval);
    // A sum accepted just short of the interval comes out of fmod unchanged. It counts as zero, or
    // the next frame would give a reading too early.
    if (tiltElapsed_ + kEpsilon >= interval) tiltElapsed_ = 0;

    // Always a reading, even at rest: a game that keeps the last one must see the tilt end.
    Acceleration a;
    a.z = -1;
    a.timestamp = now;
    int mx = 0, my = 0;
    uint32_t buttons = SDL_GetMouseState(&mx, &my);
    if ((buttons & SDL_BUTTON(SDL_BUTTON_RIGHT)) && windowW_ > 0 && windowH_ > 0) {
        double halfW = windowW_ / 2.0, halfH = windowH_ / 2.0;
        // The offset from the centre sets the tilt: at 600 in a window 800 wide, x is (600 - 400)
        // / 400 = 0.5. For y the subtraction is turned round because window rows count downward,
        // so the top edge gives 1.
        a.x = std::clamp((mx - halfW) / halfW, -1.0, 1.0);
        a.y = std::clamp((halfH - my) / halfH, -1.0, 1.0);
    } else {
        const uint8_t* keys = SDL_GetKeyboardState(nullptr);
        // SDL reports 1 for a pressed key and 0 otherwise, so right alone gives 0.5, left alone
        // -0.5, and both together cancel out.
        a.x = kArrowTilt * (keys[SDL_SCANCODE_RIGHT] - keys[SDL_SCANCODE_LEFT]);
        a.y = kArrowTilt * (keys[SDL_SCANCODE_UP] - keys[SDL_SCANCODE_DOWN]);
    }
    Director::instance().queueAcceleration(a);
}

void DesktopWindow::swapBuffers() {
    if (window_) SDL_GL_SwapWindow(window_);
}

}  // namespace engine
