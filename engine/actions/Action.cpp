/*
 * Supplies the default life cycle of actions: a start binds the target and resets progress, steps
 * advance it, and a stop clears the target. Intervals turn summed time into progress, while
 * instants call update(1) once. Both keep the time they did not use, so a composite can hand it
 * on.
 */
#include "engine/actions/Action.h"

#include <algorithm>

#include "engine/schedule/Scheduler.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    originalTarget_ = target;
    target_ = target;
    ++runId_;
}

void Action::stop() {
    target_ = nullptr;
    ++runId_;
}

bool Action::isDone() const {
    return true;
}

void Action::step(float) {}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float d) {
    duration_ = d > 0 ? d : 0;  // also turns NaN into 0
    elapsed_ = 0;
    firstStep_ = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    firstStep_ = true;
}

void ActionInterval::step(float dt) {
    stepExact(dt);
}

void ActionInterval::stepExact(double dt) {
    stepInterval(dt);
}

bool ActionInterval::isDone() const {
    return intervalDone();
}

// A 0.5 s interval stepped to 0.6 s leaves 0.1 s; an excess within the epsilon is rounding and
// counts as none.
double ActionInterval::overshoot() const {
    double over = elapsed_ - duration_;
    return over > Scheduler::kTimeEpsilon ? over : 0.0;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
    remainder_ = 0;
}

void ActionInstant::step(float dt) {
    stepExact(dt);
}

void ActionInstant::stepExact(double dt) {
    // Set even when already done, so the leftover always matches the latest step.
    remainder_ = std::max(0.0, dt);
    if (done_) return;
    done_ = true;
    update(1);
}

}  // namespace engine
