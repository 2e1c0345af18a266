#pragma once

#include <functional>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/input/Accelerometer.h"
#include "engine/input/TouchDispatcher.h"

namespace engine {

class Renderer;
class Scene;
class SceneTransition;

// Runs the frame loop and the scene stack.
//
// One frame, in this order: main-thread tasks handed over by other threads; input queued since
// the last frame; the scheduler tick (actions, then per-frame updates, then timers); the pending
// scene switch; drawing; draining the autorelease pool.
//
// Scene-stack calls change the stack at once and compose within a frame (pop + replace, pop +
// pop); the visible switch happens once, after the tick. Pushing freezes the scene below (its
// exit pauses it); popping back enters it again. A scene dropped from the stack is cleaned up
// even if it never shows again.
class Director {
public:
    static Director& instance();

    // The view: the window's size in pixels.
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return frameSize_; }
    bool hasView() const { return hasView_; }
    void setViewReady(bool ready) { hasView_ = ready; }
    // The design area: as wide as given and as high as its view's aspect ratio gives when the
    // height passed is 0 or matches it. The view is the whole window, except that a window
    // wider than it is high gets, when `landscapeFrameAspect` (width over height) is above 0,
    // a view of that shape centred in it with black bars beside: what lies outside the design
    // area is then neither drawn nor touched, as on a phone. The content scale maps the design
    // area onto the view.
    void setDesignResolutionSize(float width, float height, float landscapeFrameAspect = 0);
    Size winSize() const { return designSize_; }
    Size winSizeInPixels() const { return viewport_.size; }
    float getContentScale() const { return contentScale_; }
    // Where the design area lies in the window, in pixels with the origin at the bottom-left.
    Rect getViewport() const { return viewport_; }
    // Window pixels (origin top-left) to design points (origin bottom-left), and back.
    Vec2 convertToGL(const Vec2& view) const;
    Vec2 convertToUI(const Vec2& design) const;
    // Whether a window pixel (origin top-left) lies in the view.
    bool isInView(const Vec2& view) const;

    double getAnimationInterval() const { return interval_; }
    void setAnimationInterval(double seconds);
    void startAnimation() { animating_ = true; }
    void stopAnimation() { animating_ = false; }
    bool isAnimating() const { return animating_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }

    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    void popToRootScene();
    // The scene on screen; it changes only at the switch later in the frame.
    Scene* getRunningScene() const { return running_.get(); }
    // What the stack holds now (the top is what will show after the switch).
    size_t sceneCount() const { return stack_.size(); }
    Scene* sceneAt(size_t index) const;
    bool isSendCleanupToScene() const { return false; }
    // True once the last scene was popped or end() was called: the host should quit.
    bool hasEnded() const { return ended_; }
    // Asks the host to quit after this frame.
    void end() { ended_ = true; }

    // Input from the host, queued until the next frame: the one queue between the host and the
    // handlers. Points are window pixels; the dispatcher converts each once.
    void queueTouch(TouchPhase phase, int id, Vec2 view);
    void queueTouches(TouchPhase phase, const std::vector<TouchDispatcher::Point>& points);
    void queueBackKey();
    void queueMenuKey();
    void queueAcceleration(const Acceleration& a);

    // Hands the input queued so far to its dispatchers; each frame does this first.
    void dispatchQueuedInput();

    // One frame at the animation interval. Does nothing while the animation is stopped.
    void drawFrame();
    // One frame with an explicit step (the fixed-step host passes the interval).
    void mainLoop(double dt);
    unsigned long frameCount() const { return frames_; }
    double totalTime() const { return totalTime_; }

    // Drawing of the running scene; also used to draw into a screenshot.
    void drawScene(Renderer& renderer);
    // Extra drawing over the scene (a host's busy indicator).
    void setOverlay(std::function<void(Renderer&)> overlay) { overlay_ = std::move(overlay); }

    // Ends every scene and forgets all state (tests, shutdown).
    void reset();

    // Called by a transition when its time is up.
    void transitionFinished(SceneTransition* transition, Scene* incoming);

private:
    Director() = default;
    void switchScenes();
    void layOutView(float designWidth, float askedHeight);
    // Drops the new touches that land outside the view; returns how many are kept.
    size_t keepTouchesInView(TouchDispatcher::Point* points, size_t count) const;

    Size frameSize_{480, 800};
    Size designSize_{320, 533.333f};
    float contentScale_ = 1.5f;
    float landscapeAspect_ = 0;
    Rect viewport_{0, 0, 480, 800};
    bool hasView_ = false;
    double interval_ = 1.0 / 60;
    bool animating_ = true;
    bool displayStats_ = false;
    bool ended_ = false;
    unsigned long frames_ = 0;
    double totalTime_ = 0;

    std::vector<RefPtr<Scene>> stack_;
    std::vector<RefPtr<Scene>> shownStack_;  // the stack as of the last switch
    RefPtr<Scene> running_;
    bool stackChanged_ = false;

    // The points of queued touches wait in one flat list; both lists keep their room from
    // frame to frame, so queueing and dispatching allocate nothing once they have grown.
    struct QueuedInput {
        enum Kind { Touches, Back, Menu, Accel } kind;
        TouchPhase phase = TouchPhase::Began;
        size_t first = 0, count = 0;
        Acceleration accel{};
    };
    std::vector<QueuedInput> input_, inputBatch_;
    std::vector<TouchDispatcher::Point> inputPoints_, pointsBatch_;
    std::function<void(Renderer&)> overlay_;
};

}  // namespace engine
