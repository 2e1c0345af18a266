#pragma once

#include "engine/actions/Action.h"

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
    static void applyTo(Node* target, float start, float angle, float t);

protected:
    friend class ActionRecord;
    float angle_ = 0;
    float start_ = 0;
};

}  // namespace engine
