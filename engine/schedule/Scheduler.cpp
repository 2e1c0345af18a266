/*
 * Drives per-frame callbacks and keyed timers from update, which runs the sorted frame updates
 * first and the timers second. Targets are bare pointers used only for comparison and not kept
 * alive, so an object that goes away must first be taken out with unscheduleAllForTarget. Removal
 * just flags an entry; compact erases flagged entries once no tick is running, and update checks
 * the flags on shared entries, so a removal or pause made by one callback holds for the rest of
 * that tick.
 */
#include "engine/schedule/Scheduler.h"

#include <algorithm>

namespace engine {

Scheduler& Scheduler::instance() {
    // Never destroyed: nodes reach it from their destructors, also while the process exits.
    static Scheduler* scheduler = new Scheduler();
    return *scheduler;
}

void Scheduler::scheduleUpdate(Ref* target, int priority, UpdateFn fn) {
    // An entry flagged as removed does not count as scheduled, so a callback may unschedule its
    // target and schedule it again within the same tick.
    if (!target || !fn || isUpdateScheduled(target)) return;
    auto entry = std::make_shared<UpdateEntry>();
    entry->target = target;
    entry->priority = priority;
    entry->order = nextOrder_++;
    entry->fn = std::move(fn);
    entry->paused = isTargetPaused(target);
    // Keep the list sorted by priority, then registration order.
    auto pos = std::upper_bound(
        updates_.begin(), updates_.end(), entry,
        [](const std::shared_ptr<UpdateEntry>& a, const std::shared_ptr<UpdateEntry>& b) {
            if (a->priority != b->priority) return a->priority < b->priority;
            return a->order < b->order;
        });
    updates_.insert(pos, entry);
}

void Scheduler::unscheduleUpdate(Ref* target) {
    for (auto& e : updates_)
        if (e->target == target) e->removed = true;
    compact();
}

bool Scheduler::isUpdateScheduled(Ref* target) const {
    return std::any_of(updates_.begin(), updates_.end(),
                       [&](const auto& e) { return e->target == target && !e->removed; });
}

void Scheduler::schedule(Ref* target, const std::string& key, UpdateFn fn, double interval,
                         unsigned repeat, double delay) {
    if (!target || !fn) return;
    for (auto& e : timers_) {
        if (e->target == target && e->key == key && !e->removed) {
            // Only the interval changes: the first callback, the repeat count, a pending delay and
            // the elapsed time stay.
            e->interval = std::max(0.0, interval);
            return;
        }
    }
    auto entry = std::make_shared<TimerEntry>();
    entry->target = target;
    entry->key = key;
    entry->fn = std::move(fn);
    entry->interval = std::max(0.0, interval);
    entry->repeat = repeat;
    entry->delay = delay;
    entry->useDelay = delay >= 0;
    entry->paused = isTargetPaused(target);
    timers_.push_back(entry);
}

void Scheduler::unschedule(Ref* target, const std::string& key) {
    for (auto& e : timers_)
        if (e->target == target && e->key == key) e->removed = true;
    compact();
}

bool Scheduler::isScheduled(Ref* target, const std::string& key) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const auto& e) {
        return e->target == target && e->key == key && !e->removed;
    });
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    for (auto& e : updates_)
        if (e->target == target) e->removed = true;
    for (auto& e : timers_)
        if (e->target == target) e->removed = true;
    // Forgetting the pause matters because targets are known by address: a new object at the same
    // address would otherwise start paused.
    pausedTargets_.erase(target);
    compact();
}

void Scheduler::unscheduleAll() {
    for (auto& e : updates_) e->removed = true;
    for (auto& e : timers_) e->removed = true;
    pausedTargets_.clear();
    compact();
}

void Scheduler::pauseTarget(Ref* target) {
    pausedTargets_.insert(target);
    for (auto& e : updates_)
        if (e->target == target) e->paused = true;
    for (auto& e : timers_)
        if (e->target == target) e->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    pausedTargets_.erase(target);
    for (auto& e : updates_)
        if (e->target == target) e->paused = false;
    for (auto& e : timers_)
        if (e->target == target) e->paused = false;
}

bool Scheduler::isTargetPaused(Ref* target) const {
    return pausedTargets_.count(target) != 0;
}

void Scheduler::update(double dt) {
    ++ticking_;
    // Walk copies: callbacks may schedule and unschedule anything.
    std::vector<std::shared_ptr<UpdateEntry>> updates = updates_;
    for (auto& e : updates) {
        if (e->removed || e->paused) continue;
        UpdateFn fn = e->fn;
        fn(static_cast<float>(dt));
    }

    std::vector<std::shared_ptr<TimerEntry>> timers = timers_;
    for (auto& t : timers) {
        if (t->removed || t->paused) continue;
        t->elapsed += dt;
        // A long frame may owe several calls; each call gets the interval as its time.
        while (!t->removed && !t->paused) {
            // With an interval of 0.1 and a tick of 0.25, two calls are made and 0.05 carries over
            // to the next tick.
            double due = t->useDelay ? t->delay : t->interval;
            if (t->elapsed + kTimeEpsilon < due) break;
            t->elapsed -= due;
            // The epsilon lets a timer fire slightly early, leaving elapsed just below zero; the
            // shortfall is dropped.
            if (t->elapsed < 0) t->elapsed = 0;
            t->useDelay = false;
            // timesFired still excludes the coming call: with repeat 2 the values 0, 1 and 2 make
            // three calls, the third being the last.
            bool last = t->repeat != kRepeatForever && t->timesFired >= t->repeat;
            ++t->timesFired;
            // Flagged before the call, so the callback may schedule the same key anew without
            // being taken for a change of interval.
            if (last) t->removed = true;
            UpdateFn fn = t->fn;
            fn(static_cast<float>(t->interval > 0 ? t->interval : dt));
            if (t->interval <= 0) break;  // every-tick timers fire once per tick
        }
    }
    --ticking_;
    compact();
}

void Scheduler::compact() {
    // Inside a tick, including a nested update, the flagged entries wait for the outermost update
    // to clear them.
    if (ticking_ > 0) return;
    updates_.erase(
        std::remove_if(updates_.begin(), updates_.end(), [](const auto& e) { return e->removed; }),
        updates_.end());
    timers_.erase(
        std::remove_if(timers_.begin(), timers_.end(), [](const auto& e) { return e->removed; }),
        timers_.end());
}

}  // namespace engine
