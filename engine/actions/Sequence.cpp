/*
 * Chains actions so that one runs at a time and unused time flows on to the next. Both a plain
 * step and an eased update turn their input into a span of seconds and hand it to advance, which
 * starts, steps and stops the members in order. What is left after the last member is reported as
 * this sequence's own overshoot, so sequences can be nested without losing time.
 */
#include "engine/actions/Sequence.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    if (actions.empty()) {
        ENGINE_WARN("sequence with no actions");
        return false;
    }
    // The whole list is checked before anything is stored, so a null action leaves the members
    // untouched.
    for (FiniteTimeAction* a : actions) {
        if (!a) {
            ENGINE_WARN("sequence with a null action");
            return false;
        }
    }
    count_ = actions.size();
    for (size_t i = 0; i < count_; ++i) {
        if (i < kInline)
            inline_[i] = actions[i];
        else
            rest_.emplace_back(actions[i]);
    }
    total_ = 0;
    endless_ = false;
    // An endless member adds nothing to the total, so the duration covers the finite members only.
    for (FiniteTimeAction* a : actions) {
        if (a->isEndless())
            endless_ = true;
        else
            total_ += a->getDuration();
    }
    return initWithDuration(static_cast<float>(total_));
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(count_);
    for (size_t i = 0; i < count_; ++i) copies.push_back(member(i)->clone());
    return create(copies);
}

// Only the first member starts here. The others start in advance, so each reads the target as its
// predecessor left it.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    remainder_ = 0;
    member(0)->startWithTarget(target);
    memberRunning_ = true;
}

void Sequence::stop() {
    if (memberRunning_ && current_ < count_) member(current_)->stop();
    memberRunning_ = false;
    ActionInterval::stop();
}

// Turns progress into the seconds still to run: with a total of 2, t = 0.5 and 0.4 elapsed, dt is
// 0.6. Progress that falls back gives a dt of 0, since members cannot run backwards.
void Sequence::update(float t) {
    firstStep_ = false;
    double to = t >= 1 ? total_ : std::max(0.0, static_cast<double>(t)) * total_;
    double dt = std::max(0.0, to - elapsed_);
    elapsed_ += dt;
    advance(dt);
}

void Sequence::advance(double dt) {
    if (!target_) return;
    // Members can run call-backs that stop or restart this sequence, so the run number is kept to
    // notice that after each call out.
    const unsigned run = runId_;
    while (current_ < count_) {
        FiniteTimeAction* member = this->member(current_);
        if (!memberRunning_) {
            member->startWithTarget(target_);
            memberRunning_ = true;
        }
        stepAction(member, dt);
        if (run != runId_) return;  // a call-back stopped or restarted this sequence
        if (!actionDone(member)) return;
        dt = member->overshoot();
        // Cleared before the member's stop, so that a call-back which stops this sequence from
        // there does not stop the member a second time.
        memberRunning_ = false;
        member->stop();
        if (run != runId_) return;
        ++current_;
    }
    remainder_ = dt;
}

}  // namespace engine
