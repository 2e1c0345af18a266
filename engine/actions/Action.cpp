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
    if (firstStep_) {
        firstStep_ = false;
        elapsed_ = 0;
    }
    elapsed_ += std::max(0.0, dt);
    double t;
    if (duration_ <= 0 || elapsed_ + Scheduler::kTimeEpsilon >= duration_)
        t = 1;
    else
        t = elapsed_ / duration_;
    update(static_cast<float>(std::clamp(t, 0.0, 1.0)));
}

bool ActionInterval::isDone() const {
    return !firstStep_ && elapsed_ + Scheduler::kTimeEpsilon >= duration_;
}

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
    remainder_ = std::max(0.0, dt);
    if (done_) return;
    done_ = true;
    update(1);
}

}  // namespace engine
