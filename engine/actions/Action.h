#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/schedule/Scheduler.h"

namespace engine {

class Node;

// Base of every action. The action manager steps running actions once per scheduler tick
// with the frame's time; an action started during a frame is first stepped on the next tick
// (or on this frame's tick when started before it, e.g. from a touch handler).
//
// Timing rule: interval actions sum time in double precision and count as done once their
// elapsed time is within Scheduler::kTimeEpsilon of their duration, so at 1/60 s a 0.3 s
// move reaches its end point exactly on its 18th step and 1.2 s takes 72 steps.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;
    // The concrete class for the final composites and the plain intervals, which step every
    // frame: the manager and the composites call those directly instead of through the vtable.
    enum class Kind : uint8_t { Other, RepeatForever, Sequence, PlainInterval };
    Kind kind() const { return kind_; }

    // Called once, when the action starts on its target.
    virtual void startWithTarget(Node* target);
    // Called when the action is removed or has finished. Nothing reads the target afterwards.
    virtual void stop();
    virtual bool isDone() const;
    // Advance by dt seconds.
    virtual void step(float dt);
    // Same with a double-precision time; composites pass their remainders on exactly.
    virtual void stepExact(double dt) { step(static_cast<float>(dt)); }
    // Set the state at progress t in [0, 1].
    virtual void update(float t);
    // A fresh copy, not started, for composite actions that restart their members.
    virtual Action* clone() const = 0;
    // True for actions that never end (repeat forever, follow).
    virtual bool isEndless() const { return false; }

    Node* getTarget() const { return target_; }
    void setTarget(Node* target) { target_ = target; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
    // Changes on every start and stop. A composite compares it around a member's step to
    // learn that a call-back stopped or restarted it meanwhile.
    unsigned runId_ = 0;
    Kind kind_ = Kind::Other;  // set only by final classes

private:
    friend class ActionManager;
    friend class ActionRecord;
    static constexpr uint32_t kNoSlot = UINT32_MAX;
    // Where the action manager keeps this action while it runs, so finding it costs no lookup.
    uint32_t managerSlot_ = kNoSlot;
};

// An action with a duration (0 for instant actions).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    FiniteTimeAction* clone() const override = 0;
    // Time left over from the last step once the action is done, passed on by sequences and
    // repeats to what comes next.
    virtual double overshoot() const { return 0; }

protected:
    friend class ActionRecord;
    float duration_ = 0;
};

// An action that runs over its duration; update(t) gets the progress in [0, 1].
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float d);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return elapsed_; }
    // Time beyond the duration in the last step.
    double overshoot() const override;
    void stepExact(double dt) override;
    ActionInterval* clone() const override = 0;

protected:
    friend class ActionRecord;
    double elapsed_ = 0;
    bool firstStep_ = true;

    // The bodies of stepExact and isDone, inline for PlainInterval.
    void stepInterval(double dt) {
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
    bool intervalDone() const {
        return !firstStep_ && elapsed_ + Scheduler::kTimeEpsilon >= duration_;
    }
};

// An interval that steps exactly as ActionInterval does and only supplies update() (moves,
// turns, fades, tints...). Its stepping is final, so the manager and the composites, which
// step thousands of these a frame, call it directly and inline.
class PlainInterval : public ActionInterval {
public:
    void stepExact(double dt) final { stepInterval(dt); }
    bool isDone() const final { return intervalDone(); }
    double overshoot() const final { return ActionInterval::overshoot(); }
    PlainInterval* clone() const override = 0;

protected:
    PlainInterval() { kind_ = Kind::PlainInterval; }
};

// Steps an action and tells whether it is done, as a composite does with its members:
// plain intervals without the vtable.
inline void stepAction(FiniteTimeAction* a, double dt) {
    if (a->kind() == Action::Kind::PlainInterval)
        static_cast<PlainInterval*>(a)->stepExact(dt);
    else
        a->stepExact(dt);
}
inline bool actionDone(const FiniteTimeAction* a) {
    if (a->kind() == Action::Kind::PlainInterval)
        return static_cast<const PlainInterval*>(a)->isDone();
    return a->isDone();
}

// An action with no duration: runs update(1) on its first step and is done. It takes no
// time, so the whole step is left over for what follows it.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stepExact(double dt) override;
    bool isDone() const override { return done_; }
    double overshoot() const override { return remainder_; }
    ActionInstant* clone() const override = 0;

protected:
    bool done_ = false;
    double remainder_ = 0;
};

}  // namespace engine
