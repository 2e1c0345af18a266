/*
 * Runs the frame loop, the scene stack and the mapping between window and design coordinates.
 * Scene calls such as pushScene and replaceScene only edit stack_ and set stackChanged_; once per
 * frame switchScenes compares stack_ with shownStack_, the stack as of the last switch, and calls
 * the exit, enter and cleanup hooks. Input is likewise queued and handed out near the start of the
 * next mainLoop. No method here takes a lock, so calls must come from the thread that runs the
 * loop.
 */
#include "engine/stage/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionManager.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/schedule/Scheduler.h"
#include "engine/stage/SceneTransition.h"

namespace engine {

Director& Director::instance() {
    // Never destroyed: a process that exits with scenes on the stack (a host calling exit from
    // its exit dialog) would otherwise tear them down after the services their nodes' destructors
    // call on (notifications, the renderer, the dispatchers) were destroyed, as statics go in
    // the reverse order of their first use.
    static Director* director = new Director;
    return *director;
}

void Director::setFrameSize(float width, float height) {
    if (width <= 0 || height <= 0) {
        ENGINE_WARN("ignoring a frame size of %gx%g", width, height);
        return;
    }
    frameSize_ = {width, height};
    hasView_ = true;
    layOutView(designSize_.width, 0);
}

void Director::setDesignResolutionSize(float width, float height, float landscapeFrameAspect) {
    if (width <= 0) return;
    landscapeAspect_ = landscapeFrameAspect > 0 ? landscapeFrameAspect : 0;
    layOutView(width, height);
}

void Director::layOutView(float width, float askedHeight) {
    float viewW = frameSize_.width, viewH = frameSize_.height;
    // Whole pixels, so the frame's edges stay sharp and its scale is the same both ways.
    if (landscapeAspect_ > 0 && viewW > viewH)
        viewW = std::max(1.0f, std::min(viewW, std::round(viewH * landscapeAspect_)));
    // For a 1920x1080 frame with aspect 1.5 the view is 1620 wide, with bars of 150 on each side.
    // A design width of 960 then gives a height of 640 and a scale of 1.6875.
    viewport_ = Rect(std::floor((frameSize_.width - viewW) / 2), 0, viewW, viewH);
    // The design area keeps the view's aspect ratio, so nothing in it is cropped or bordered.
    float h = width * viewH / viewW;
    if (askedHeight > 0 && std::abs(askedHeight - h) > 0.5f)
        ENGINE_LOG("design height %g follows the view's aspect ratio: %g", askedHeight, h);
    designSize_ = {width, h};
    contentScale_ = viewW / width;
    TouchDispatcher::instance().setViewToDesign([this](Vec2 v) { return convertToGL(v); });
}

Vec2 Director::convertToGL(const Vec2& view) const {
    // View y runs down from the window's top, design y up from the view's bottom. With a 1620x1080
    // view at x 150 and scale 1.6875, the view point (960,540) becomes (480,320); convertToUI
    // reverses it.
    return {(view.x - viewport_.minX()) / contentScale_,
            (frameSize_.height - view.y - viewport_.minY()) / contentScale_};
}

Vec2 Director::convertToUI(const Vec2& design) const {
    return {design.x * contentScale_ + viewport_.minX(),
            frameSize_.height - viewport_.minY() - design.y * contentScale_};
}

bool Director::isInView(const Vec2& view) const {
    float x = view.x, y = frameSize_.height - view.y;
    return x >= viewport_.minX() && x < viewport_.maxX() && y >= viewport_.minY() &&
           y < viewport_.maxY();
}

// Moves the points inside the view to the front of the array, in order, and returns how many there
// are; what lies beyond that count must not be used.
size_t Director::keepTouchesInView(TouchDispatcher::Point* points, size_t count) const {
    if (viewport_.size.width >= frameSize_.width && viewport_.size.height >= frameSize_.height)
        return count;
    TouchDispatcher::Point* end =
        std::remove_if(points, points + count,
                       [this](const TouchDispatcher::Point& p) { return !isInView(p.view); });
    return static_cast<size_t>(end - points);
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0) interval_ = seconds;
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        ENGINE_WARN("runWithScene with a null scene");
        return;
    }
    if (!stack_.empty()) {
        ENGINE_WARN("runWithScene while a scene runs; replacing it");
        replaceScene(scene);
        return;
    }
    ended_ = false;
    pushScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        ENGINE_WARN("replaceScene with a null scene");
        return;
    }
    if (stack_.empty()) {
        pushScene(scene);
        return;
    }
    stack_.back() = scene;
    stackChanged_ = true;
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        ENGINE_WARN("pushScene with a null scene");
        return;
    }
    stack_.emplace_back(scene);
    stackChanged_ = true;
}

void Director::popScene() {
    if (stack_.empty()) {
        ENGINE_WARN("popScene with no scene");
        return;
    }
    stack_.pop_back();
    stackChanged_ = true;
}

void Director::popToRootScene() {
    if (stack_.size() <= 1) return;
    stack_.resize(1);
    stackChanged_ = true;
}

Scene* Director::sceneAt(size_t index) const {
    return index < stack_.size() ? stack_[index].get() : nullptr;
}

void Director::queueTouch(TouchPhase phase, int id, Vec2 view) {
    // The entry stores a start index and a count, not a pointer, as inputPoints_ may move its
    // storage while it grows. The index must be taken before the points are appended.
    input_.push_back({QueuedInput::Touches, phase, inputPoints_.size(), 1});
    inputPoints_.push_back({id, view});
}

void Director::queueTouches(TouchPhase phase, const std::vector<TouchDispatcher::Point>& points) {
    if (points.empty()) return;
    input_.push_back({QueuedInput::Touches, phase, inputPoints_.size(), points.size()});
    inputPoints_.insert(inputPoints_.end(), points.begin(), points.end());
}

void Director::queueBackKey() {
    input_.push_back({QueuedInput::Back});
}
void Director::queueMenuKey() {
    input_.push_back({QueuedInput::Menu});
}
void Director::queueAcceleration(const Acceleration& a) {
    input_.push_back({QueuedInput::Accel, TouchPhase::Began, 0, 0, a});
}

void Director::dispatchQueuedInput() {
    // Input queued by a handler waits for the next frame.
    inputBatch_.swap(input_);
    pointsBatch_.swap(inputPoints_);
    TouchDispatcher& touches = TouchDispatcher::instance();
    bool inTransition = dynamic_cast<SceneTransition*>(running_.get()) != nullptr;
    // While a transition runs, touches and keys are withheld, but acceleration still gets through.
    touches.setEnabled(!inTransition);
    for (const QueuedInput& in : inputBatch_) {
        switch (in.kind) {
            case QueuedInput::Touches: {
                // A finger that lands on the bars beside the view touches nothing; its later
                // moves and lift are ignored with it, as the dispatcher never saw it go down.
                size_t count = in.count;
                if (in.phase == TouchPhase::Began)
                    count = keepTouchesInView(pointsBatch_.data() + in.first, in.count);
                if (count > 0)
                    touches.dispatch(in.phase, std::span<const TouchDispatcher::Point>(
                                                   pointsBatch_.data() + in.first, count));
                break;
            }
            case QueuedInput::Back:
                if (!inTransition) KeypadDispatcher::instance().dispatchBack();
                break;
            case QueuedInput::Menu:
                if (!inTransition) KeypadDispatcher::instance().dispatchMenu();
                break;
            case QueuedInput::Accel:
                Accelerometer::instance().dispatch(in.accel);
                break;
        }
    }
    inputBatch_.clear();
    pointsBatch_.clear();
}

void Director::drawFrame() {
    if (!animating_) return;
    // Time advances by the set interval, not by measured time, so a late frame slows the game
    // instead of lengthening the step.
    mainLoop(interval_);
}

// The order matters: queued calls and input act before actions and timers, scene changes asked for
// by any of them take effect before drawing, and the autorelease pool is drained last, so objects
// made during the frame can be used until its end. Without a view or a ready renderer nothing is
// drawn, but the logic and the clock still run.
void Director::mainLoop(double dt) {
    MainThreadQueue::instance().drain();
    dispatchQueuedInput();
    ActionManager::instance().update(dt);
    Scheduler::instance().update(dt);
    switchScenes();
    if (hasView_ && Renderer::instance().ready()) drawScene(Renderer::instance());
    AutoreleasePool::instance().drain();
    ++frames_;
    totalTime_ += dt;
}

void Director::drawScene(Renderer& renderer) {
    // The clear blacks the whole window, bars included; drawing stays inside the view.
    renderer.beginFrame(static_cast<int>(viewport_.size.width),
                        static_cast<int>(viewport_.size.height), designSize_.width,
                        designSize_.height, static_cast<int>(viewport_.minX()),
                        static_cast<int>(viewport_.minY()));
    renderer.clear(Color4F(0, 0, 0, 1));
    if (running_) running_->visit(renderer, Affine::identity(), 255);
    if (overlay_) overlay_(renderer);
    renderer.flush();
}

void Director::switchScenes() {
    if (!stackChanged_) return;
    // Cleared before the hooks run, so a scene change asked for inside one sets it again and is
    // handled next frame.
    stackChanged_ = false;
    // Keep everything alive through the exit and enter hooks.
    std::vector<RefPtr<Scene>> previous = shownStack_;
    RefPtr<Scene> outgoing = running_;

    auto inStack = [this](Scene* s) {
        return std::any_of(stack_.begin(), stack_.end(),
                           [s](const RefPtr<Scene>& p) { return p.get() == s; });
    };

    // A transition still running ends at once before the next switch.
    if (auto* t = dynamic_cast<SceneTransition*>(outgoing.get())) {
        // Taken before finish, and put in place of the transition in previous as well; otherwise
        // the transition would look like a scene that left the stack and be cleaned up below.
        RefPtr<Scene> inner = t->getInScene();
        t->finish();
        outgoing = inner;
        for (auto& p : previous)
            if (p.get() == t) p = inner;
    }

    // Read after finish, since transitionFinished may have put the incoming scene in the
    // transition's place on the stack. If that scene is still on top, it equals outgoing and no
    // exit or enter hooks run.
    Scene* incoming = stack_.empty() ? nullptr : stack_.back().get();
    if (incoming != outgoing.get()) {
        // A scene covered by a push only exits, ready for a later pop; one no longer on the stack
        // is cleaned up too.
        bool dropped = outgoing && !inStack(outgoing.get());
        if (auto* t = dynamic_cast<SceneTransition*>(incoming)) {
            // Set before begin, so that transitionFinished finds the transition in running_ even
            // if it ends at once.
            running_ = incoming;
            t->begin(outgoing.get(), dropped);
        } else {
            if (outgoing) {
                outgoing->onExitTransitionDidStart();
                outgoing->onExit();
                if (dropped) outgoing->cleanup();
            }
            running_ = incoming;
            if (incoming) {
                incoming->onEnter();
                incoming->onEnterTransitionDidFinish();
            }
        }
    }
    // Scenes that left the stack without showing again: stop whatever they still hold.
    for (auto& p : previous) {
        // Popping from A, B, C to the root leaves C to the code above, while B, which was covered,
        // is cleaned up here without an exit.
        if (p && p != outgoing && !inStack(p.get())) p->cleanup();
    }
    shownStack_ = stack_;
    if (stack_.empty()) {
        ended_ = true;
        running_ = nullptr;
    }
}

void Director::transitionFinished(SceneTransition* transition, Scene* incoming) {
    // The references replaced below may be the last ones to the transition, so this one keeps it
    // alive until the return.
    RefPtr<SceneTransition> hold(transition);
    for (auto& s : stack_)
        if (s.get() == transition) s = incoming;
    for (auto& s : shownStack_)
        if (s.get() == transition) s = incoming;
    if (running_.get() == transition) running_ = incoming;
}

// Returns to an empty stack at once, without waiting for switchScenes, and drops queued input. The
// frame size, the design size and overlay_ are left as they are.
void Director::reset() {
    if (running_) {
        running_->onExit();
        running_->cleanup();
    }
    for (auto& s : stack_) s->cleanup();
    running_ = nullptr;
    stack_.clear();
    shownStack_.clear();
    stackChanged_ = false;
    ended_ = false;
    input_.clear();
    inputPoints_.clear();
    frames_ = 0;
    totalTime_ = 0;
    animating_ = true;
    interval_ = 1.0 / 60;
}

}  // namespace engine
