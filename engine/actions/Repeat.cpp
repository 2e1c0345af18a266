/*
 * Runs an inner action again and again, a set number of times or without end, carrying the time
 * left over from one pass into the next. The first pass starts in startWithTarget and later ones
 * inside the stepping loop. Repeat can be driven by time through stepExact or by progress through
 * update, and both feed advance. Call-backs in the inner action may stop or restart the repeat, so
 * runId_ is compared after each call that can run them.
 */
#include "engine/actions/Repeat.h"

#include <algorithm>

#include "engine/actions/Sequence.h"
#include "engine/core/Log.h"
#include "engine/schedule/Scheduler.h"

namespace engine {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return createAutoreleased<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        ENGINE_WARN("repeat of a null action");
        return false;
    }
    inner_ = action;
    times_ = times;
    // Zero passes of an endless action still end at once.
    endless_ = action->isEndless() && times > 0;
    total_ = static_cast<double>(action->getDuration()) * times;
    return initWithDuration(static_cast<float>(total_));
}

Repeat* Repeat::clone() const {
    return create(inner_->clone(), times_);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    count_ = 0;
    remainder_ = 0;
    innerRunning_ = false;
    if (times_ > 0) {
        inner_->startWithTarget(target);
        innerRunning_ = true;
    }
}

void Repeat::stop() {
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

void Repeat::stepExact(double dt) {
    firstStep_ = false;
    dt = std::max(0.0, dt);
    elapsed_ += dt;
    advance(dt);
}

void Repeat::update(float t) {
    firstStep_ = false;
    // Progress becomes time: with a total of 6, t = 0.5 means 3, so with 2 already elapsed the
    // step is 1. Progress that goes backwards gives a step of 0.
    double to = t >= 1 ? total_ : std::max(0.0, static_cast<double>(t)) * total_;
    double dt = std::max(0.0, to - elapsed_);
    elapsed_ += dt;
    advance(dt);
}

void Repeat::advance(double dt) {
    if (!target_) return;
    const unsigned run = runId_;
    while (count_ < times_) {
        if (!innerRunning_) {
            inner_->startWithTarget(target_);
            innerRunning_ = true;
        }
        stepAction(inner_.get(), dt);
        if (run != runId_) return;  // a call-back stopped or restarted this repeat
        if (!actionDone(inner_.get())) return;
        // With an inner action of 0.4 and a step of 1.0, the passes receive 1.0, 0.6 and 0.2, so
        // no time is lost between them.
        dt = inner_->overshoot();
        // Cleared before the call, so a call-back that stops this repeat from within does not stop
        // the inner action a second time.
        innerRunning_ = false;
        inner_->stop();
        // Counting on after a restart would credit this pass to the new run.
        if (run != runId_) return;
        ++count_;
    }
    // Time not used by the last pass.
    remainder_ = dt;
}

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    return createAutoreleased<RepeatForever>(action);
}

bool RepeatForever::init(FiniteTimeAction* action) {
    if (!action) {
        ENGINE_WARN("repeat forever of a null action");
        return false;
    }
    inner_ = action;
    // The duration is that of one pass.
    return initWithDuration(action->getDuration());
}

RepeatForever* RepeatForever::clone() const {
    return create(inner_->clone());
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
    innerRunning_ = true;
}

void RepeatForever::stop() {
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

void RepeatForever::stepExact(double dt) {
    if (!target_) return;
    firstStep_ = false;
    dt = std::max(0.0, dt);
    elapsed_ += dt;
    const unsigned run = runId_;
    // Without this, an inner action that takes no time would restart without end in one tick.
    const bool oncePerTick = inner_->getDuration() <= Scheduler::kTimeEpsilon;
    FiniteTimeAction* inner = inner_.get();
    // Most repeats run a sequence: call it directly (it is final) rather than through the vtable.
    Sequence* sequence = inner->kind() == Kind::Sequence ? static_cast<Sequence*>(inner) : nullptr;
    for (;;) {
        if (!innerRunning_) {
            inner->startWithTarget(target_);
            innerRunning_ = true;
        }
        if (sequence)
            sequence->stepExact(dt);
        else
            stepAction(inner, dt);
        if (run != runId_) return;  // a call-back stopped or restarted this repeat
        if (!(sequence ? sequence->isDone() : actionDone(inner))) return;
        dt = inner->overshoot();
        innerRunning_ = false;
        inner->stop();
        // An inner action with no duration leaves here after one pass; innerRunning_ is false, so
        // the next step starts it again.
        if (run != runId_ || oncePerTick) return;
    }
}

}  // namespace engine
