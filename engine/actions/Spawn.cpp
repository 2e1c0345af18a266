/*
 * Steps several actions side by side with the same time span. Starting marks every member as
 * running; advance then steps those still running and stops each finite one as it ends. Once no
 * finite member is left running, the endless ones are stopped too and the unused time is kept as
 * the overshoot. Plain steps and eased updates share this path and differ only in how they work
 * out the span.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"

namespace engine {

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    if (actions.empty()) {
        ENGINE_WARN("spawn with no actions");
        return false;
    }
    members_.clear();
    total_ = 0;
    hasFinite_ = false;
    for (FiniteTimeAction* a : actions) {
        if (!a) {
            ENGINE_WARN("spawn with a null action");
            return false;
        }
        // The same object twice would be stepped twice a tick; the second gets a copy.
        bool seen = std::any_of(members_.begin(), members_.end(),
                                [&](const Member& m) { return m.action.get() == a; });
        Member m;
        m.action = seen ? a->clone() : a;
        // Kept beside the action so that advance need not ask again on each step.
        m.endless = a->isEndless();
        if (!m.endless) {
            hasFinite_ = true;
            total_ = std::max(total_, static_cast<double>(a->getDuration()));
        }
        members_.push_back(m);
    }
    return initWithDuration(static_cast<float>(total_));
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const Member& m : members_) copies.push_back(m.action->clone());
    return create(copies);
}

// All members start before the first is stepped, so none reads start values already changed by
// another's step.
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = false;
    remainder_ = 0;
    for (Member& m : members_) {
        m.action->startWithTarget(target);
        m.running = true;
    }
}

void Spawn::stopRunningMembers() {
    for (Member& m : members_) {
        if (!m.running) continue;
        // Cleared before the call, so a stop that comes back in here does not stop the same member
        // twice.
        m.running = false;
        m.action->stop();
    }
}

void Spawn::stop() {
    stopRunningMembers();
    ActionInterval::stop();
}

void Spawn::stepExact(double dt) {
    // isDone stays false until this is cleared, so even a spawn of zero length needs one step.
    firstStep_ = false;
    dt = std::max(0.0, dt);
    elapsed_ += dt;
    advance(dt);
}

void Spawn::update(float t) {
    firstStep_ = false;
    // With a total of 2, t = 0.75 and 1 second elapsed, the members are stepped by 0.5. Falling
    // progress gives 0, as in a sequence.
    double to = t >= 1 ? total_ : std::max(0.0, static_cast<double>(t)) * total_;
    double dt = std::max(0.0, to - elapsed_);
    elapsed_ += dt;
    advance(dt);
}

void Spawn::advance(double dt) {
    if (!target_ || done_) return;
    const unsigned run = runId_;
    // Infinity stands for no finite member having ended in this call, so the first overshoot found
    // replaces it. Members of 0.3 and 0.5 seconds stepped by 0.6 leave 0.3 and 0.1, and the
    // smaller, 0.1, is kept.
    double left = std::numeric_limits<double>::infinity();
    // Indexes, not iterators: members_ never changes size, but a call-back may stop us.
    for (size_t i = 0; i < members_.size(); ++i) {
        Member& m = members_[i];
        if (!m.running) continue;
        m.action->stepExact(dt);
        if (run != runId_) return;  // a call-back stopped or restarted this spawn
        if (m.endless || !m.action->isDone()) continue;
        // The member that ends last leaves the least time over.
        left = std::min(left, m.action->overshoot());
        m.running = false;
        m.action->stop();
        if (run != runId_) return;
    }
    // With endless members only there is nothing to wait for, so the spawn goes on until it is
    // stopped.
    if (!hasFinite_) return;
    for (const Member& m : members_)
        if (m.running && !m.endless) return;
    stopRunningMembers();
    done_ = true;
    // If no finite member ended in this call, none of the span was needed and all of it is passed
    // on.
    remainder_ = left == std::numeric_limits<double>::infinity() ? dt : left;
}

}  // namespace engine
