/*
 * Turns raw input points into Touch objects and walks them through the registered handlers, one
 * event at a time. A raw event enters at dispatch, which runs it at once or queues it; runRaw
 * matches points to touches by id, runEvent wraps the delivery and cleans up after it, and deliver
 * calls the handlers. While inEvent_ is set the handler lists keep their shape, and while
 * draining_ is set a nested dispatch can only queue. What handlers ask for meanwhile waits in
 * pending_, in the removed marks, in queued_ or in cancelRequested_.
 */
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

TouchDispatcher& TouchDispatcher::instance() {
    // Never destroyed: nodes reach it from their destructors, also while the process exits.
    static TouchDispatcher* dispatcher = new TouchDispatcher();
    return *dispatcher;
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* d, int priority,
                                          bool swallowsTouches) {
    if (!d) {
        ENGINE_WARN("touch dispatcher: null targeted delegate ignored");
        return;
    }
    auto entry = std::make_unique<Entry>();
    entry->targeted = d;
    entry->self = d;
    // A dynamic_cast to void gives the address of the most derived object, which can differ from
    // `d` when the handler has several base classes; removeDelegate accepts either address.
    entry->whole = dynamic_cast<const void*>(d);
    entry->priority = priority;
    entry->swallows = swallowsTouches;
    add(std::move(entry));
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* d, int priority) {
    if (!d) {
        ENGINE_WARN("touch dispatcher: null standard delegate ignored");
        return;
    }
    auto entry = std::make_unique<Entry>();
    entry->standard = d;
    entry->self = d;
    entry->whole = dynamic_cast<const void*>(d);
    entry->priority = priority;
    add(std::move(entry));
}

bool TouchDispatcher::hasLive(const void* self, bool targeted) const {
    auto same = [&](const std::unique_ptr<Entry>& e) {
        // Removed entries do not count, so a handler may remove itself and register again within
        // one event. The kind is compared because pending_ mixes both, and one object may be
        // registered once as each.
        return !e->removed && e->self == self && (e->targeted != nullptr) == targeted;
    };
    const EntryList& list = targeted ? targeted_ : standard_;
    return std::any_of(list.begin(), list.end(), same) ||
           std::any_of(pending_.begin(), pending_.end(), same);
}

void TouchDispatcher::add(std::unique_ptr<Entry> entry) {
    if (hasLive(entry->self, entry->targeted != nullptr)) {
        ENGINE_WARN("touch dispatcher: delegate %p is already registered", entry->self);
        return;
    }
    if (inEvent_) {
        pending_.push_back(std::move(entry));
        return;
    }
    EntryList& list = entry->targeted ? targeted_ : standard_;
    insertSorted(list, std::move(entry));
}

// Lower priority first; a newcomer goes before every entry of its own priority, which makes
// equal priorities last-registered-first.
void TouchDispatcher::insertSorted(EntryList& list, std::unique_ptr<Entry> entry) {
    // With priorities 0, 5, 5 in the list, a new 5 stops at index 1, ahead of both older ones; a
    // new 7 finds no match and goes to the end.
    int priority = entry->priority;
    auto at = std::find_if(list.begin(), list.end(), [&](const std::unique_ptr<Entry>& e) {
        return e->priority >= priority;
    });
    list.insert(at, std::move(entry));
}

void TouchDispatcher::removeDelegate(const void* d) {
    if (!d) return;
    auto matches = [&](const std::unique_ptr<Entry>& e) { return e->self == d || e->whole == d; };
    // deliver never walks the waiting entries, so these can be erased at once even during an
    // event.
    std::erase_if(pending_, matches);
    for (EntryList* list : {&targeted_, &standard_}) {
        if (!inEvent_) {
            std::erase_if(*list, matches);
            continue;
        }
        // Entries stay in place until the event ends, so the walk over them stays valid.
        for (auto& e : *list) {
            if (!matches(e)) continue;
            e->removed = true;
            e->touches.clear();
        }
    }
}

void TouchDispatcher::removeAllDelegates() {
    pending_.clear();
    for (EntryList* list : {&targeted_, &standard_}) {
        if (!inEvent_) {
            list->clear();
            continue;
        }
        for (auto& e : *list) {
            e->removed = true;
            e->touches.clear();
        }
    }
}

bool TouchDispatcher::isRegistered(const void* d) const {
    if (!d) return false;
    auto live = [&](const std::unique_ptr<Entry>& e) {
        return !e->removed && (e->self == d || e->whole == d);
    };
    return std::any_of(targeted_.begin(), targeted_.end(), live) ||
           std::any_of(standard_.begin(), standard_.end(), live) ||
           std::any_of(pending_.begin(), pending_.end(), live);
}

void TouchDispatcher::setEnabled(bool on) {
    enabled_ = on;
    // This cancel does not pass the enabled_ checks in dispatch and runQueue, so it still reaches
    // the handlers after the switch; raw events in the queue are skipped while it is off.
    if (!on && !down_.empty()) cancelAllTouches();
}

void TouchDispatcher::setViewToDesign(std::function<Vec2(Vec2)> convert) {
    viewToDesign_ = std::move(convert);
}

Vec2 TouchDispatcher::toDesign(Vec2 view) const {
    return viewToDesign_ ? viewToDesign_(view) : view;
}

bool TouchDispatcher::Entry::has(int id) const {
    return std::find(touches.begin(), touches.end(), id) != touches.end();
}

void TouchDispatcher::Entry::hear(int id) {
    // Each id is kept once, so the single erase in forget is enough to drop it.
    if (!has(id)) touches.push_back(id);
}

void TouchDispatcher::Entry::forget(int id) {
    auto it = std::find(touches.begin(), touches.end(), id);
    if (it != touches.end()) touches.erase(it);
}

void TouchDispatcher::cancelAllTouches() {
    // During an event only the flag is set; runQueue acts on it once that event is over, ahead of
    // the raw events still waiting.
    cancelRequested_ = true;
    if (!inEvent_ && !draining_) runQueue();
}

void TouchDispatcher::dispatch(TouchPhase phase, std::span<const Point> pts) {
    if (!enabled_ || pts.empty()) return;
    if (inEvent_ || draining_) {
        // The event stores an index into the shared buffer, not a pointer, since the buffer may
        // move as it grows. A first event of 2 points and a second of 3 get the starts 0 and 2.
        queued_.push_back({phase, queuedPoints_.size(), pts.size()});
        queuedPoints_.insert(queuedPoints_.end(), pts.begin(), pts.end());
        return;
    }
    // Set around all of runRaw, because a begin can run two events, and inEvent_ is off between
    // them.
    draining_ = true;
    runRaw(phase, pts);
    draining_ = false;
    runQueue();
}

void TouchDispatcher::runQueue() {
    draining_ = true;
    while (cancelRequested_ || queueHead_ < queued_.size()) {
        if (cancelRequested_) {
            cancelRequested_ = false;
            // A copy is needed: runEvent takes touches out of down_ while it walks this list.
            stale_.assign(down_.begin(), down_.end());
            if (!stale_.empty()) runEvent(TouchPhase::Cancelled, stale_);
            continue;
        }
        // Copied out, since a handler that dispatches can make queued_ grow and move its elements.
        QueuedEvent next = queued_[queueHead_++];
        // runRaw reads the points before any handler can queue more.
        if (enabled_)
            runRaw(next.phase,
                   std::span<const Point>(queuedPoints_.data() + next.first, next.count));
    }
    // Cleared only when everything has been taken; until then the stored start indexes must keep
    // pointing at their points.
    queued_.clear();
    queuedPoints_.clear();
    queueHead_ = 0;
    draining_ = false;
}

Touch* TouchDispatcher::findDown(int id) const {
    // The search stops at the first id not below the one asked for, so the id is compared once
    // more: with 1 and 4 down, asking for 3 lands on 4 and gives null.
    auto it = std::lower_bound(down_.begin(), down_.end(), id,
                               [](const RefPtr<Touch>& t, int key) { return t->id() < key; });
    return it != down_.end() && (*it)->id() == id ? it->get() : nullptr;
}

void TouchDispatcher::forgetDown(const Touch* touch) {
    auto it = std::find_if(down_.begin(), down_.end(),
                           [&](const RefPtr<Touch>& t) { return t.get() == touch; });
    if (it == down_.end()) return;
    // Kept whatever its reference count; startTouch passes over it for as long as a handler holds
    // it too.
    if (spare_.size() < kSpareTouches) spare_.push_back(*it);
    down_.erase(it);
}

RefPtr<Touch> TouchDispatcher::startTouch(int id, Vec2 view) {
    Vec2 location = toDesign(view);
    for (RefPtr<Touch>& spare : spare_) {
        // Only this list holds it: no handler can still be looking at the old touch.
        if (spare->refCount() != 1) continue;
        // Takes its own reference before the last spare fills the slot. The function must return
        // from inside the loop, as the pop invalidates the iterators the loop runs on.
        RefPtr<Touch> touch = spare;
        spare = std::move(spare_.back());
        spare_.pop_back();
        touch->id_ = id;
        // The id and every position are overwritten, so a reused touch carries nothing over from
        // its former finger.
        touch->view_ = touch->previousView_ = touch->startView_ = view;
        touch->location_ = touch->previousLocation_ = touch->startLocation_ = location;
        return touch;
    }
    // Held by the dispatcher alone, not handed to the frame's autorelease pool: the touch goes
    // when its last holder lets go, whether or not a frame ends meanwhile.
    RefPtr<Touch> touch(new Touch(id, view, location));
    touch->release();
    return touch;
}

void TouchDispatcher::runRaw(TouchPhase phase, std::span<const Point> pts) {
    // One point per id, by id; a later point of the same id in one event wins.
    points_.clear();
    for (const Point& p : pts) {
        // Points for the ids 3, 1, 3 become 1, 3, and id 3 gets the position of its last point.
        auto at = std::lower_bound(points_.begin(), points_.end(), p.id,
                                   [](const Point& q, int key) { return q.id < key; });
        if (at != points_.end() && at->id == p.id)
            at->view = p.view;
        else
            points_.insert(at, p);
    }

    touches_.clear();
    if (phase == TouchPhase::Began) {
        // An id that begins while still down lost its end: finish it first.
        stale_.clear();
        for (const Point& p : points_)
            if (Touch* down = findDown(p.id)) stale_.emplace_back(down);
        // Runs as an event of its own before any new touch enters down_, so the old touch has left
        // down_ and every handler's id list when its id is used again.
        if (!stale_.empty()) runEvent(TouchPhase::Cancelled, stale_);
        for (const Point& p : points_) {
            RefPtr<Touch> touch = startTouch(p.id, p.view);
            auto at =
                std::lower_bound(down_.begin(), down_.end(), p.id,
                                 [](const RefPtr<Touch>& t, int key) { return t->id() < key; });
            // Inserted in id order, which the binary search in findDown depends on.
            down_.insert(at, touch);
            touches_.push_back(std::move(touch));
        }
    } else {
        for (const Point& p : points_) {
            Touch* touch = findDown(p.id);
            if (!touch) continue;
            // An end or a cancel moves the touch too, so handlers read the final point as its
            // location. Touches cancelled by cancelAllTouches do not come this way and keep their
            // last position.
            touch->moveTo(p.view, toDesign(p.view));
            touches_.emplace_back(touch);
        }
    }
    if (!touches_.empty()) runEvent(phase, touches_);
}

void TouchDispatcher::runEvent(TouchPhase phase, std::vector<RefPtr<Touch>>& touches) {
    inEvent_ = true;
    deliver(phase, touches);
    inEvent_ = false;

    // An id left in an entry would let that handler hear the next touch with the same number
    // without having claimed it, so every entry forgets it, whoever heard the touch.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        for (const RefPtr<Touch>& touch : touches) {
            // Only forget the id if it still names this touch (reset may have cleared it).
            forgetDown(touch.get());
            for (EntryList* list : {&targeted_, &standard_})
                for (auto& e : *list) e->forget(touch->id());
        }
    }
    // The buffer lets go of its touches, so an ended one is free for reuse.
    touches.clear();
    applyPendingChanges();
}

void TouchDispatcher::deliver(TouchPhase phase, const std::vector<RefPtr<Touch>>& touches) {
    Event event(phase);
    // Nothing is inserted into or erased from the lists while inEvent_ is set, so walking them
    // by index is safe however the handlers register and remove.
    left_.assign(touches.size(), 1);
    // Each touch goes through the whole targeted list before the next one starts, so swallowing
    // one finger does not hide another. A 0 in left_ keeps the touch from the standard handlers
    // below.
    for (size_t i = 0; i < touches.size(); ++i) {
        Touch* touch = touches[i].get();
        for (size_t k = 0; k < targeted_.size(); ++k) {
            Entry& e = *targeted_[k];
            // An earlier handler in this same event may have removed this one, and its object may
            // already be gone.
            if (e.removed) continue;
            if (phase == TouchPhase::Began) {
                if (!e.targeted->touchBegan(touch, &event)) continue;
                // A handler that removed itself while claiming still swallows the touch.
                if (!e.removed) e.hear(touch->id());
            } else {
                if (!e.has(touch->id())) continue;
                if (phase == TouchPhase::Moved)
                    e.targeted->touchMoved(touch, &event);
                else if (phase == TouchPhase::Ended)
                    e.targeted->touchEnded(touch, &event);
                else
                    e.targeted->touchCancelled(touch, &event);
            }
            // Reached only by a handler that claimed the touch, now or in its begin, so the walk
            // stops at the same swallower in every phase.
            if (e.swallows) {
                left_[i] = 0;
                break;
            }
        }
    }

    for (size_t k = 0; k < standard_.size(); ++k) {
        Entry& e = *standard_[k];
        if (e.removed) continue;
        // Filled anew for each handler, since the one before was given the set by non-const
        // reference and may have changed it.
        set_.clear();
        for (size_t i = 0; i < touches.size(); ++i) {
            if (!left_[i]) continue;
            int id = touches[i]->id();
            // Only a touch that was not swallowed is noted here, so a later phase of a swallowed
            // one fails the test below even if the swallower has since been removed.
            if (phase == TouchPhase::Began)
                e.hear(id);
            else if (!e.has(id))
                continue;
            set_.add(touches[i].get());
        }
        if (set_.empty()) continue;
        switch (phase) {
            case TouchPhase::Began:
                e.standard->touchesBegan(set_, &event);
                break;
            case TouchPhase::Moved:
                e.standard->touchesMoved(set_, &event);
                break;
            case TouchPhase::Ended:
                e.standard->touchesEnded(set_, &event);
                break;
            case TouchPhase::Cancelled:
                e.standard->touchesCancelled(set_, &event);
                break;
        }
    }
    // References left in the set would keep an ended touch above a count of one, and startTouch
    // could not reuse it.
    set_.clear();
}

void TouchDispatcher::applyPendingChanges() {
    auto removed = [](const std::unique_ptr<Entry>& e) { return e->removed; };
    std::erase_if(targeted_, removed);
    std::erase_if(standard_, removed);
    EntryList pending;
    pending.swap(pending_);
    // Taken in the order of registration, so among equal priorities the last one registered still
    // ends up first.
    for (auto& e : pending) {
        EntryList& list = e->targeted ? targeted_ : standard_;
        insertSorted(list, std::move(e));
    }
}

void TouchDispatcher::reset() {
    // When a handler calls this, the entries are only marked and the running event still holds its
    // touches. inEvent_ and draining_ are left alone, because the calls still on the stack switch
    // them off themselves.
    removeAllDelegates();
    queued_.clear();
    queuedPoints_.clear();
    queueHead_ = 0;
    cancelRequested_ = false;
    down_.clear();
    enabled_ = true;
    viewToDesign_ = nullptr;
}

}  // namespace engine
