/*
 * Copies the state of a started action tree into flat fields, advances those fields tick by tick,
 * and writes them back into the tree's objects. fits() has to answer Yes before load(), which
 * casts without checking and has room for kMaxRamps intervals. The record keeps the target but no
 * pointer to the tree, so store() must be given the same root that load() read. Ticks that start
 * or end something go through stepSlow(), which drives stepInner() and stepRamp(), hands leftover
 * time on, and finally has updateSteady() decide whether the next tick may take the short path in
 * the header.
 */
#include "engine/actions/ActionRecord.h"

#include <algorithm>
#include <typeinfo>

#include "engine/actions/DelayTime.h"
#include "engine/actions/Fade.h"
#include "engine/actions/Move.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Rotate.h"
#include "engine/actions/Scale.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Tint.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

// Leaves *op untouched when it returns false. The three fade classes share one op because
// loadRamp() and storeRamp() reach them through FadeTo.
bool ActionRecord::opOf(const Action* action, Op* op) {
    // The exact classes only: a subclass may have changed what a step does.
    const std::type_info& type = typeid(*action);
    if (type == typeid(MoveBy))
        *op = Op::MoveBy;
    else if (type == typeid(MoveTo))
        *op = Op::MoveTo;
    else if (type == typeid(RotateBy))
        *op = Op::RotateBy;
    else if (type == typeid(RotateTo))
        *op = Op::RotateTo;
    else if (type == typeid(TintTo))
        *op = Op::Tint;
    else if (type == typeid(FadeTo) || type == typeid(FadeIn) || type == typeid(FadeOut))
        *op = Op::Fade;
    else if (type == typeid(ScaleTo))
        *op = Op::ScaleTo;
    else if (type == typeid(ScaleBy))
        *op = Op::ScaleBy;
    else if (type == typeid(DelayTime))
        *op = Op::Delay;
    else
        return false;
    return true;
}

// Judges the shape before the inner reference counts, so once the root is held only by the
// manager, a tree that can't ever run as a record says Never even while something still holds its
// parts.
ActionRecord::Fit ActionRecord::fits(const Action* root) {
    // One reference each: the manager's on the root, the parent's on every other object. The
    // root's count comes first, as the cheapest test for an action someone keeps.
    if (root->refCount() != 1) return Fit::NotNow;
    const Action* inner = root;
    // Only one repeat is unwrapped, and only one sequence below it: a repeat inside a repeat, or a
    // sequence inside a sequence, has no op in opOf() and ends as Never.
    if (root->kind() == Action::Kind::RepeatForever)
        inner = static_cast<const RepeatForever*>(root)->getInnerAction();
    Op op;
    if (inner->kind() == Action::Kind::Sequence) {
        const auto* sequence = static_cast<const Sequence*>(inner);
        if (sequence->size() > kMaxRamps) return Fit::Never;
        for (size_t i = 0; i < sequence->size(); ++i)
            if (!opOf(sequence->actionAt(i), &op)) return Fit::Never;
    } else if (!opOf(inner, &op)) {
        return Fit::Never;
    }
    if (inner != root && inner->refCount() != 1) return Fit::NotNow;
    if (inner->kind() == Action::Kind::Sequence) {
        const auto* sequence = static_cast<const Sequence*>(inner);
        for (size_t i = 0; i < sequence->size(); ++i)
            if (sequence->actionAt(i)->refCount() != 1) return Fit::NotNow;
    }
    return Fit::Yes;
}

bool ActionRecord::isPlain(const Node* target) {
    // The exact classes only: a subclass may override a setter.
    const std::type_info& type = typeid(*target);
    return type == typeid(Sprite) || type == typeid(Node);
}

// Only reads the objects. It resets live and detach as well, so a record that served another
// action can be loaded again.
void ActionRecord::load(const Action* root, Node* target) {
    target_ = target;
    plain_ = isPlain(target);
    live = true;
    detach = false;
    const Action* inner = root;
    repeat_ = root->kind() == Action::Kind::RepeatForever;
    // Without a repeat this stays true for the record's whole life, so store() and updateSteady()
    // need no separate case for a bare action.
    innerRunning_ = true;
    if (repeat_) {
        const auto* repeat = static_cast<const RepeatForever*>(root);
        repeatElapsed_ = repeat->elapsed_;
        repeatFirstStep_ = repeat->firstStep_;
        innerRunning_ = repeat->innerRunning_;
        inner = repeat->inner_.get();
        oncePerTick_ = repeat->inner_->getDuration() <= Scheduler::kTimeEpsilon;
    }
    sequence_ = inner->kind() == Action::Kind::Sequence;
    if (sequence_) {
        const auto* sequence = static_cast<const Sequence*>(inner);
        sequenceElapsed_ = sequence->elapsed_;
        sequenceFirstStep_ = sequence->firstStep_;
        sequenceRemainder_ = sequence->remainder_;
        memberRunning_ = sequence->memberRunning_;
        // Both fit in a byte because fits() admits at most kMaxRamps members. current_ may equal
        // count_, which means the last member has ended.
        current_ = static_cast<uint8_t>(sequence->current_);
        count_ = static_cast<uint8_t>(sequence->count_);
        sequenceStartedHere_ = false;
        // Members not reached yet are loaded too: their end values are needed later, while
        // startRamp() replaces their start values when their turn comes.
        for (int i = 0; i < count_; ++i) loadRamp(ramps_[i], sequence->member(i));
    } else {
        count_ = 1;
        current_ = 0;
        loadRamp(ramps_[0], inner);
    }
    steady_ = false;  // the first step looks at everything
}

void ActionRecord::loadRamp(Ramp& r, const Action* action) {
    const auto* interval = static_cast<const ActionInterval*>(action);
    r.elapsed = interval->elapsed_;
    r.duration = interval->duration_;
    r.firstStep = interval->firstStep_;
    r.startedHere = false;
    // The result can be ignored because fits() has already found an op for this action.
    opOf(action, &r.op);
    // f and u8 share storage, so this clears both before the op's own numbers go in. It must come
    // before the switch.
    std::fill(std::begin(r.f), std::end(r.f), 0.0f);
    switch (r.op) {
        case Op::Delay:
            break;
        case Op::MoveBy: {
            const auto* a = static_cast<const MoveBy*>(action);
            r.f[0] = a->delta_.x, r.f[1] = a->delta_.y, r.f[2] = a->start_.x, r.f[3] = a->start_.y;
            break;
        }
        case Op::MoveTo: {
            const auto* a = static_cast<const MoveTo*>(action);
            r.f[0] = a->end_.x, r.f[1] = a->end_.y, r.f[2] = a->start_.x, r.f[3] = a->start_.y;
            break;
        }
        case Op::RotateBy: {
            const auto* a = static_cast<const RotateBy*>(action);
            r.f[0] = a->angle_, r.f[1] = a->start_;
            break;
        }
        case Op::RotateTo: {
            const auto* a = static_cast<const RotateTo*>(action);
            r.f[0] = a->end_, r.f[1] = a->start_, r.f[2] = a->turn_;
            break;
        }
        case Op::Tint: {
            const auto* a = static_cast<const TintTo*>(action);
            r.u8[0] = a->end_.r, r.u8[1] = a->end_.g, r.u8[2] = a->end_.b;
            r.u8[3] = a->start_.r, r.u8[4] = a->start_.g, r.u8[5] = a->start_.b;
            break;
        }
        case Op::Fade: {
            const auto* a = static_cast<const FadeTo*>(action);
            r.u8[0] = a->end_, r.u8[1] = a->start_;
            break;
        }
        case Op::ScaleTo:
        case Op::ScaleBy: {
            const auto* a = static_cast<const ScaleTo*>(action);
            r.f[0] = a->endX_, r.f[1] = a->endY_, r.f[2] = a->startX_, r.f[3] = a->startY_;
            // The factors are kept beside the end scale because startRamp() works out a new end
            // from them at every start.
            if (r.op == Op::ScaleBy) {
                const auto* by = static_cast<const ScaleBy*>(action);
                r.f[4] = by->factorX_, r.f[5] = by->factorY_;
            }
            break;
        }
    }
}

void ActionRecord::store(Action* root) const {
    Action* inner = root;
    if (repeat_) {
        auto* repeat = static_cast<RepeatForever*>(root);
        repeat->elapsed_ = repeatElapsed_;
        repeat->firstStep_ = repeatFirstStep_;
        repeat->innerRunning_ = innerRunning_;
        inner = repeat->inner_.get();
    }
    if (sequence_) {
        auto* sequence = static_cast<Sequence*>(inner);
        sequence->elapsed_ = sequenceElapsed_;
        sequence->firstStep_ = sequenceFirstStep_;
        sequence->remainder_ = sequenceRemainder_;
        sequence->memberRunning_ = memberRunning_;
        sequence->current_ = current_;
        // A sequence under a repeat may be stopped between two rounds, and then has no target. A
        // sequence that is itself the root keeps the target it has.
        if (inner != root) {
            sequence->target_ = innerRunning_ ? target_ : nullptr;
            if (sequenceStartedHere_) sequence->originalTarget_ = target_;
        }
        // At most one member gets the target back: the current one, if it is running. Once
        // current_ has reached count_, none does.
        for (int i = 0; i < count_; ++i)
            storeRamp(ramps_[i], sequence->member(i),
                      innerRunning_ && memberRunning_ && i == current_);
    } else {
        storeRamp(ramps_[0], inner, innerRunning_);
    }
}

// Writes back only what a start or a step can change. Deltas, durations and most end values are
// still in the object as load() found them.
void ActionRecord::storeRamp(const Ramp& r, Action* action, bool running) const {
    auto* interval = static_cast<ActionInterval*>(action);
    interval->elapsed_ = r.elapsed;
    interval->firstStep_ = r.firstStep;
    // A plain interval that stopped has let go of its target; the root never stops here.
    interval->target_ = running ? target_ : nullptr;
    if (r.startedHere) interval->originalTarget_ = target_;
    switch (r.op) {
        case Op::Delay:
            break;
        case Op::MoveBy:
            static_cast<MoveBy*>(action)->start_ = Vec2(r.f[2], r.f[3]);
            break;
        case Op::MoveTo:
            static_cast<MoveTo*>(action)->start_ = Vec2(r.f[2], r.f[3]);
            break;
        case Op::RotateBy:
            static_cast<RotateBy*>(action)->start_ = r.f[1];
            break;
        case Op::RotateTo: {
            auto* a = static_cast<RotateTo*>(action);
            a->start_ = r.f[1];
            a->turn_ = r.f[2];
            break;
        }
        case Op::Tint:
            static_cast<TintTo*>(action)->start_ = Color3B(r.u8[3], r.u8[4], r.u8[5]);
            break;
        case Op::Fade:
            static_cast<FadeTo*>(action)->start_ = r.u8[1];
            break;
        case Op::ScaleTo:
        case Op::ScaleBy: {
            auto* a = static_cast<ScaleTo*>(action);
            // A ScaleTo gets back the end it was loaded with; a ScaleBy gets the end of its latest
            // start.
            a->endX_ = r.f[0], a->endY_ = r.f[1], a->startX_ = r.f[2], a->startY_ = r.f[3];
            break;
        }
    }
}

// Takes the start values from the target as it is now, so a repeated MoveBy of 10 goes from 0 to
// 10, then from 10 to 20. A sequence member must therefore not be started before the one ahead of
// it has ended.
void ActionRecord::startRamp(Ramp& r) {
    // As the startWithTarget of each class.
    r.elapsed = 0;
    r.firstStep = true;
    r.startedHere = true;
    switch (r.op) {
        case Op::Delay:
            break;
        case Op::MoveBy:
        case Op::MoveTo: {
            const Vec2& p = target_->getPosition();
            r.f[2] = p.x, r.f[3] = p.y;
            break;
        }
        case Op::RotateBy:
            r.f[1] = target_->getRotation();
            break;
        case Op::RotateTo:
            r.f[1] = target_->getRotation();
            // Needs the start angle read on the line before.
            r.f[2] = RotateTo::shortestTurn(r.f[1], r.f[0]);
            break;
        case Op::Tint: {
            const Color3B& c = target_->getColor();
            r.u8[3] = c.r, r.u8[4] = c.g, r.u8[5] = c.b;
            break;
        }
        case Op::Fade:
            r.u8[1] = target_->getOpacity();
            break;
        case Op::ScaleTo:
            r.f[2] = target_->getScaleX(), r.f[3] = target_->getScaleY();
            break;
        case Op::ScaleBy:
            r.f[2] = target_->getScaleX(), r.f[3] = target_->getScaleY();
            // The end follows from the scale just read: with factor 1.5, a start at 2 ends at 3,
            // and the next round goes from 3 to 4.5.
            r.f[0] = r.f[2] * r.f[4], r.f[1] = r.f[3] * r.f[5];
            break;
    }
}

[[gnu::always_inline]] inline void ActionRecord::stepRamp(Ramp& r, double dt) {
    // As ActionInterval::stepInterval.
    if (r.firstStep) {
        r.firstStep = false;
        r.elapsed = 0;
    }
    r.elapsed += std::max(0.0, dt);
    double t;
    // Uses the same limit as rampDone(), so an interval that counts as done has had exactly t = 1
    // applied and its target is at the end value. Testing the duration first also keeps a zero out
    // of the division.
    if (r.duration <= 0 || r.elapsed + Scheduler::kTimeEpsilon >= r.duration)
        t = 1;
    else
        t = r.elapsed / r.duration;
    applyAny(r, static_cast<float>(std::clamp(t, 0.0, 1.0)));
}

// Starts only the first member of a sequence; stepInner() starts the next ones as it reaches them.
// The caller sets innerRunning_.
void ActionRecord::startInner() {
    if (!sequence_) {
        startRamp(ramps_[0]);
        return;
    }
    sequenceElapsed_ = 0;
    sequenceFirstStep_ = true;
    sequenceStartedHere_ = true;
    current_ = 0;
    sequenceRemainder_ = 0;
    startRamp(ramps_[0]);
    memberRunning_ = true;
}

[[gnu::always_inline]] inline void ActionRecord::stepInner(double dt) {
    if (!sequence_) {
        stepRamp(ramps_[0], dt);
        return;
    }
    // As Sequence::stepExact and advance.
    sequenceFirstStep_ = false;
    dt = std::max(0.0, dt);
    sequenceElapsed_ += dt;
    // Time left over by one member goes to the next within the same tick. With a first member of
    // 0.5 s at 0.4 s and dt = 0.2, it ends 0.1 s over, and the second starts and steps by 0.1.
    // With nothing left over, the second still starts and steps by 0.
    while (current_ < count_) {
        Ramp& r = ramps_[current_];
        if (!memberRunning_) {
            startRamp(r);
            memberRunning_ = true;
        }
        stepRamp(r, dt);
        // live has to be looked at right after the step, since a setter may have had the action
        // removed. In that case no member may be ended or started any more.
        if (!live || !rampDone(r)) return;
        dt = rampOvershoot(r);
        memberRunning_ = false;  // stopping a plain interval only lets go of the target
        ++current_;
    }
    // Reached only once the last member has ended; a surrounding repeat begins its next round with
    // this time.
    sequenceRemainder_ = dt;
}

void ActionRecord::updateSteady() {
    // The order of the tests matters: current_ can equal count_ after the last member, and must be
    // ruled out before it indexes ramps_.
    steady_ = live && innerRunning_ && (!sequence_ || (memberRunning_ && current_ < count_)) &&
              !ramps_[current_].firstStep;
}

bool ActionRecord::stepSlow(double dt) {
    if (!repeat_) {
        stepInner(dt);
        updateSteady();
        // An action removed during its own step is not reported as done.
        return live && innerDone();
    }
    // As RepeatForever::stepExact.
    repeatFirstStep_ = false;
    dt = std::max(0.0, dt);
    repeatElapsed_ += dt;
    // One tick may span several rounds: a 0.5 s action at its start with dt = 1.2 runs through
    // twice, leaving 0.7 and then 0.2, and is 0.2 s into the third round when the loop ends. A
    // round that ends exactly on time is followed at once by a new start and a step of 0.
    for (;;) {
        if (!innerRunning_) {
            startInner();
            innerRunning_ = true;
        }
        stepInner(dt);
        if (!live || !innerDone()) break;
        dt = innerOvershoot();
        innerRunning_ = false;
        memberRunning_ = false;  // stopping a sequence stops its member
        // An action that takes no time is done after every pass and hands its whole dt on, so
        // without this the loop would not end. The next round starts on the next tick.
        if (oncePerTick_) break;
    }
    updateSteady();
    return false;
}

}  // namespace engine
