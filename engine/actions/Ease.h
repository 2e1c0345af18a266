#pragma once

#include "engine/actions/Action.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Runs an interval action with its progress reshaped by a curve. The wrapped action keeps its
// duration; the curve maps [0, 1] onto [0, 1] and only goes forward, so sequences, spawns
// and repeats can be wrapped too. Actions that never end cannot be wrapped.
class EaseRate : public PlainInterval {
public:
    bool init(ActionInterval* action, float rate);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // The curve at progress t in [0, 1].
    virtual float ease(float t) const = 0;

    ActionInterval* getInnerAction() const { return inner_.get(); }
    float getRate() const { return rate_; }

protected:
    RefPtr<ActionInterval> inner_;
    float rate_ = 1;
};

// Starts slowly: t^rate.
class EaseIn : public EaseRate {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override;
    float ease(float t) const override;
};

// Ends slowly: t^(1/rate).
class EaseOut : public EaseRate {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override;
    float ease(float t) const override;
};

// Starts and ends slowly: ½(2t)^rate below one half, 1 − ½(2(1 − t))^rate from there.
class EaseInOut : public EaseRate {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    EaseInOut* clone() const override;
    float ease(float t) const override;
};

}  // namespace engine
