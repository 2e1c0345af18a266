#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/TargetSetters.h"
#include "engine/scene/Node.h"

namespace engine {

// Turns the target to an angle (degrees, clockwise) the shortest way round: the turn is at
// most 180 degrees either way. At the end the rotation reads exactly the angle asked for.
class RotateTo : public PlainInterval {
public:
    static RotateTo* create(float duration, float angle);
    bool init(float duration, float angle);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // The signed turn in (-360, 360) folded into [-180, 180] that takes `from` to `to`.
    static float shortestTurn(float from, float to);
    template <bool kPlain = false>
    static void applyTo(Node* target, float start, float turn, float end, float t);

protected:
    friend class ActionRecord;
    float end_ = 0;
    float start_ = 0;
    float turn_ = 0;
};

// Turns the target by an angle (degrees, clockwise) from its rotation at the start.
class RotateBy : public PlainInterval {
public:
    static RotateBy* create(float duration, float angle);
    bool init(float duration, float angle);
    RotateBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    template <bool kPlain = false>
    static void applyTo(Node* target, float start, float angle, float t);

protected:
    friend class ActionRecord;
    float angle_ = 0;
    float start_ = 0;
};

template <bool kPlain>
inline void RotateTo::applyTo(Node* target, float start, float turn, float end, float t) {
    // start + turn equals the end modulo 360, so setting the end itself at t = 1 is seamless.
    TargetSetters<kPlain>::rotation(target, t >= 1 ? end : start + turn * t);
}

template <bool kPlain>
inline void RotateBy::applyTo(Node* target, float start, float angle, float t) {
    TargetSetters<kPlain>::rotation(target, start + angle * (t >= 1 ? 1.0f : t));
}

}  // namespace engine
