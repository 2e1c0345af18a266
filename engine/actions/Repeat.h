#pragma once

#include "engine/actions/Action.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Runs an action a number of times, restarting it (from the target's state then) each time it
// ends. The time left over when one run ends goes to the next, so n runs of d seconds take
// n·d seconds to the tick. Zero times does nothing and is done on its first step.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);
    Repeat* clone() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return !firstStep_ && count_ >= times_; }
    bool isEndless() const override { return endless_; }
    void stepExact(double dt) override;
    // Under an easing wrapper: runs forward to progress t of the whole.
    void update(float t) override;
    double overshoot() const override { return remainder_; }

    FiniteTimeAction* getInnerAction() const { return inner_.get(); }
    unsigned getTimes() const { return times_; }

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1;
    unsigned count_ = 0;
    double total_ = 0;
    bool innerRunning_ = false;
    bool endless_ = false;
    double remainder_ = 0;

    void advance(double dt);
};

// Runs an action again and again, restarting it each time it ends; never done. An action that
// takes no time runs once a tick.
class RepeatForever final : public ActionInterval {
public:
    RepeatForever() { kind_ = Kind::RepeatForever; }
    static RepeatForever* create(FiniteTimeAction* action);
    bool init(FiniteTimeAction* action);
    RepeatForever* clone() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    bool isEndless() const override { return true; }
    void stepExact(double dt) override;
    void update(float) override {}

    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

private:
    friend class ActionRecord;
    RefPtr<FiniteTimeAction> inner_;
    bool innerRunning_ = false;
};

}  // namespace engine
