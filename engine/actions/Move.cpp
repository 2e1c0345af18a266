/*
 * Moves a node along a straight line from the position read at start, with applyTo doing the
 * arithmetic. Positions are set outright, so other changes to the node's position during the move
 * are overwritten.
 */
#include "engine/actions/Move.h"

#include "engine/scene/Node.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createAutoreleased<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

MoveBy* MoveBy::clone() const {
    return create(duration_, delta_);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read anew on each start, so a repeated MoveBy carries on from where the last pass ended,
    // while a repeated MoveTo heads for the same point.
    start_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    applyTo(target_, start_, delta_, t);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    end_ = position;
    return initWithDuration(duration);
}

MoveTo* MoveTo::clone() const {
    return create(duration_, end_);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (!target_) return;
    applyTo(target_, start_, end_, t);
}

}  // namespace engine
