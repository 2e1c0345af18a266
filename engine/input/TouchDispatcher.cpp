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
    int priority = entry->priority;
    auto at = std::find_if(list.begin(), list.end(), [&](const std::unique_ptr<Entry>& e) {
        return e->priority >= priority;
    });
    list.insert(at, std::move(entry));
}

void TouchDispatcher::removeDelegate(const void* d) {
    if (!d) return;
    auto matches = [&](const std::unique_ptr<Entry>& e) { return e->self == d || e->whole == d; };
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
    if (!on && !down_.empty()) cancelAllTouches();
}

void TouchDispatcher::setViewToDesign(std::function<Vec2(Vec2)> convert) {
    viewToDesign_ = std::move(convert);
}

Vec2 TouchDispatcher::toDesign(Vec2 view) const {
    return viewToDesign_ ? viewToDesign_(view) : view;
}

void TouchDispatcher::touchesBegan(const std::vector<Point>& pts) {
    post(TouchPhase::Began, pts);
}
void TouchDispatcher::touchesMoved(const std::vector<Point>& pts) {
    post(TouchPhase::Moved, pts);
}
void TouchDispatcher::touchesEnded(const std::vector<Point>& pts) {
    post(TouchPhase::Ended, pts);
}
void TouchDispatcher::touchesCancelled(const std::vector<Point>& pts) {
    post(TouchPhase::Cancelled, pts);
}

void TouchDispatcher::cancelAllTouches() {
    cancelRequested_ = true;
    if (!inEvent_) runQueue();
}

void TouchDispatcher::post(TouchPhase phase, const std::vector<Point>& pts) {
    if (!enabled_ || pts.empty()) return;
    queued_.push_back({phase, pts});
    if (!inEvent_) runQueue();
}

void TouchDispatcher::runQueue() {
    while (cancelRequested_ || !queued_.empty()) {
        if (cancelRequested_) {
            cancelRequested_ = false;
            std::vector<RefPtr<Touch>> all;
            for (auto& [id, touch] : down_) all.push_back(touch);
            if (!all.empty()) runEvent(TouchPhase::Cancelled, all);
            continue;
        }
        RawEvent raw = std::move(queued_.front());
        queued_.pop_front();
        if (enabled_) runRaw(raw);
    }
}

void TouchDispatcher::runRaw(const RawEvent& raw) {
    // One point per id; a later point of the same id in one event wins.
    std::map<int, Vec2> points;
    for (const Point& p : raw.points) points[p.id] = p.view;

    std::vector<RefPtr<Touch>> touches;
    if (raw.phase == TouchPhase::Began) {
        // An id that begins while still down lost its end: finish it first.
        std::vector<RefPtr<Touch>> stale;
        for (auto& [id, view] : points) {
            auto it = down_.find(id);
            if (it != down_.end()) stale.push_back(it->second);
        }
        if (!stale.empty()) runEvent(TouchPhase::Cancelled, stale);
        for (auto& [id, view] : points) {
            Touch* fresh = new Touch(id, view, toDesign(view));
            RefPtr<Touch> touch(fresh);
            fresh->release();
            down_[id] = touch;
            touches.push_back(touch);
        }
    } else {
        for (auto& [id, view] : points) {
            auto it = down_.find(id);
            if (it == down_.end()) continue;
            it->second->moveTo(view, toDesign(view));
            touches.push_back(it->second);
        }
    }
    if (!touches.empty()) runEvent(raw.phase, touches);
}

void TouchDispatcher::runEvent(TouchPhase phase, const std::vector<RefPtr<Touch>>& touches) {
    inEvent_ = true;
    deliver(phase, touches);
    inEvent_ = false;

    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        for (const RefPtr<Touch>& touch : touches) {
            auto it = down_.find(touch->id());
            // Only forget the id if it still names this touch (reset may have cleared it).
            if (it != down_.end() && it->second.get() == touch.get()) down_.erase(it);
            for (EntryList* list : {&targeted_, &standard_})
                for (auto& e : *list) e->touches.erase(touch->id());
        }
    }
    applyPendingChanges();
}

void TouchDispatcher::deliver(TouchPhase phase, const std::vector<RefPtr<Touch>>& touches) {
    Event event(phase);
    // Nothing is inserted into or erased from the lists while inEvent_ is set, so walking them
    // by index is safe however the handlers register and remove.
    std::vector<bool> left(touches.size(), true);
    for (size_t i = 0; i < touches.size(); ++i) {
        Touch* touch = touches[i].get();
        for (size_t k = 0; k < targeted_.size(); ++k) {
            Entry& e = *targeted_[k];
            if (e.removed) continue;
            if (phase == TouchPhase::Began) {
                if (!e.targeted->touchBegan(touch, &event)) continue;
                // A handler that removed itself while claiming still swallows the touch.
                if (!e.removed) e.touches.insert(touch->id());
            } else {
                if (!e.touches.count(touch->id())) continue;
                if (phase == TouchPhase::Moved)
                    e.targeted->touchMoved(touch, &event);
                else if (phase == TouchPhase::Ended)
                    e.targeted->touchEnded(touch, &event);
                else
                    e.targeted->touchCancelled(touch, &event);
            }
            if (e.swallows) {
                left[i] = false;
                break;
            }
        }
    }

    for (size_t k = 0; k < standard_.size(); ++k) {
        Entry& e = *standard_[k];
        if (e.removed) continue;
        TouchSet set;
        for (size_t i = 0; i < touches.size(); ++i) {
            if (!left[i]) continue;
            int id = touches[i]->id();
            if (phase == TouchPhase::Began)
                e.touches.insert(id);
            else if (!e.touches.count(id))
                continue;
            set.add(touches[i].get());
        }
        if (set.empty()) continue;
        switch (phase) {
            case TouchPhase::Began:
                e.standard->touchesBegan(set, &event);
                break;
            case TouchPhase::Moved:
                e.standard->touchesMoved(set, &event);
                break;
            case TouchPhase::Ended:
                e.standard->touchesEnded(set, &event);
                break;
            case TouchPhase::Cancelled:
                e.standard->touchesCancelled(set, &event);
                break;
        }
    }
}

void TouchDispatcher::applyPendingChanges() {
    auto removed = [](const std::unique_ptr<Entry>& e) { return e->removed; };
    std::erase_if(targeted_, removed);
    std::erase_if(standard_, removed);
    EntryList pending;
    pending.swap(pending_);
    for (auto& e : pending) {
        EntryList& list = e->targeted ? targeted_ : standard_;
        insertSorted(list, std::move(e));
    }
}

void TouchDispatcher::reset() {
    removeAllDelegates();
    queued_.clear();
    cancelRequested_ = false;
    down_.clear();
    enabled_ = true;
    viewToDesign_ = nullptr;
}

}  // namespace engine
