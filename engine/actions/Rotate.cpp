/*
 * Turns a node either to a given angle or by a given angle. Starting reads the node's rotation,
 * and each update works from that stored start and the progress, not from the last step's result,
 * so rounding errors do not add up.
 */
#include "engine/actions/Rotate.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

RotateTo* RotateTo::create(float duration, float angle) {
    return createAutoreleased<RotateTo>(duration, angle);
}

bool RotateTo::init(float duration, float angle) {
    end_ = angle;
    return initWithDuration(duration);
}

RotateTo* RotateTo::clone() const {
    return create(duration_, end_);
}

// fmod keeps the sign of the difference, so both sides need folding. From 350 to 10 the difference
// is -340, which the last test makes 20. Half a turn keeps its sign: 0 to 180 gives 180, 180 to 0
// gives -180.
float RotateTo::shortestTurn(float from, float to) {
    float turn = std::fmod(to - from, 360.0f);
    if (turn > 180) turn -= 360;
    if (turn < -180) turn += 360;
    return turn;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    turn_ = shortestTurn(start_, end_);
}

void RotateTo::update(float t) {
    if (!target_) return;
    applyTo(target_, start_, turn_, end_, t);
}

RotateBy* RotateBy::create(float duration, float angle) {
    return createAutoreleased<RotateBy>(duration, angle);
}

bool RotateBy::init(float duration, float angle) {
    angle_ = angle;
    return initWithDuration(duration);
}

RotateBy* RotateBy::clone() const {
    return create(duration_, angle_);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (!target_) return;
    applyTo(target_, start_, angle_, t);
}

}  // namespace engine
