#pragma once

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"

namespace engine {

// Routes raw touches to handlers. Targeted handlers are asked first, lower priority number
// first and, at equal priority, the one registered last first; a swallowing claimer keeps its
// touch from everyone after it for the whole life of the touch. Standard handlers then get
// what is left. Each handler hears only touches that began while it was registered.
//
// Handlers are not owned. Registering or removing during an event takes effect once the
// event is over, except that a removed handler is never called again, so it may be destroyed
// right after its removal. Main thread only.
//
// Once its buffers have grown to the largest event seen, dispatching allocates nothing: the
// touches, the claimed ids and the sets handed to handlers are kept and reused.
class TouchDispatcher {
public:
    struct Point {
        int id;
        Vec2 view;
    };

    static TouchDispatcher& instance();

    // A null delegate or one already registered (as the same kind) is logged and ignored.
    void addTargetedDelegate(TargetedTouchDelegate* d, int priority, bool swallowsTouches);
    void addStandardDelegate(StandardTouchDelegate* d, int priority);
    // Removes every registration of `d`, given either as the delegate pointer or as the
    // address of the whole object (an owner may pass its own `this`).
    void removeDelegate(const void* d);
    void removeAllDelegates();
    // Counts a registration still waiting for the current event to end, not a removed one.
    bool isRegistered(const void* d) const;

    // While off, raw events are dropped. Switching off cancels the touches that are down, so
    // every handler that heard a begin also hears an end.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }

    // View -> design conversion, installed by the director; identity until then.
    void setViewToDesign(std::function<Vec2(Vec2)> convert);

    // Raw input in window pixels; touches are matched by id across phases. Ids not down are
    // ignored by moved, ended and cancelled. A raw event that arrives from inside a handler
    // is queued and dispatched after the current one.
    void dispatch(TouchPhase phase, std::span<const Point> pts);
    void touchesBegan(const std::vector<Point>& pts) { dispatch(TouchPhase::Began, pts); }
    void touchesMoved(const std::vector<Point>& pts) { dispatch(TouchPhase::Moved, pts); }
    void touchesEnded(const std::vector<Point>& pts) { dispatch(TouchPhase::Ended, pts); }
    void touchesCancelled(const std::vector<Point>& pts) { dispatch(TouchPhase::Cancelled, pts); }
    // Cancels every touch that is down (the app goes to the background, dispatch switched off).
    void cancelAllTouches();

    size_t touchesDown() const { return down_.size(); }
    // Forgets every handler and touch without calling anyone; dispatch on, identity conversion.
    void reset();

private:
    struct Entry {
        TargetedTouchDelegate* targeted = nullptr;
        StandardTouchDelegate* standard = nullptr;
        const void* self = nullptr;   // the delegate sub-object
        const void* whole = nullptr;  // the most derived object
        int priority = 0;
        bool swallows = false;
        bool removed = false;
        std::vector<int> touches;  // targeted: claimed; standard: heard in began
        bool has(int id) const;
        void hear(int id);
        void forget(int id);
    };
    using EntryList = std::vector<std::unique_ptr<Entry>>;
    // A raw event that arrived from inside a handler; its points wait in queuedPoints_.
    struct QueuedEvent {
        TouchPhase phase;
        size_t first, count;
    };
    // Touches kept for reuse once nothing but this list holds them.
    static constexpr size_t kSpareTouches = 10;

    TouchDispatcher() = default;
    void add(std::unique_ptr<Entry> entry);
    static void insertSorted(EntryList& list, std::unique_ptr<Entry> entry);
    bool hasLive(const void* self, bool targeted) const;
    void runQueue();
    void runRaw(TouchPhase phase, std::span<const Point> pts);
    void runEvent(TouchPhase phase, std::vector<RefPtr<Touch>>& touches);
    void deliver(TouchPhase phase, const std::vector<RefPtr<Touch>>& touches);
    void applyPendingChanges();
    Vec2 toDesign(Vec2 view) const;
    // The touch down under `id`, or null.
    Touch* findDown(int id) const;
    void forgetDown(const Touch* touch);
    // A touch at its start: a spare one when one is free, else a new one.
    RefPtr<Touch> startTouch(int id, Vec2 view);

    EntryList targeted_, standard_, pending_;
    std::vector<RefPtr<Touch>> down_;  // ordered by id
    std::vector<RefPtr<Touch>> spare_;
    std::vector<QueuedEvent> queued_;
    std::vector<Point> queuedPoints_;
    size_t queueHead_ = 0;
    // Per-event buffers, reused: the event's points (one per id, by id), its touches, the
    // stale touches a begin finishes first, what the targeted handlers left, and the set a
    // standard handler is given.
    std::vector<Point> points_;
    std::vector<RefPtr<Touch>> touches_, stale_;
    std::vector<char> left_;
    TouchSet set_;
    std::function<Vec2(Vec2)> viewToDesign_;
    bool enabled_ = true;
    bool inEvent_ = false;
    bool draining_ = false;
    bool cancelRequested_ = false;
};

}  // namespace engine
