/*
 * Adds parabolic hops to a straight move, both computed from progress and the start position
 * rather than from the previous step. JumpTo reuses this by working out its offset once the start
 * position is known.
 */
#include "engine/actions/Jump.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace engine {

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return createAutoreleased<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
    if (jumps < 1) {
        ENGINE_WARN("jump action with %d jumps", jumps);
        return false;
    }
    delta_ = delta;
    height_ = height;
    jumps_ = jumps;
    return initWithDuration(duration);
}

JumpBy* JumpBy::clone() const {
    return create(duration_, delta_, height_, jumps_);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

Vec2 JumpBy::pointAt(float t) const {
    // Each hop is the parabola 4h·f(1 − f) over its share f of the time.
    double phase = static_cast<double>(t) * jumps_;
    // With 2 jumps of height 40, t = 0.25 gives f = 0.5 and a hop of 40, the peak; t = 0.5 gives f
    // = 0, back on the straight line.
    double f = phase - std::floor(phase);
    double y = height_ * 4.0 * f * (1.0 - f) + static_cast<double>(delta_.y) * t;
    double x = static_cast<double>(delta_.x) * t;
    return start_ + Vec2(static_cast<float>(x), static_cast<float>(y));
}

void JumpBy::update(float t) {
    if (!target_) return;
    target_->setPosition(t >= 1 ? start_ + delta_ : pointAt(t));
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return createAutoreleased<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, const Vec2& position, float height, int jumps) {
    end_ = position;
    // The offset stays zero until startWithTarget, since it depends on where the target stands
    // then.
    return JumpBy::init(duration, Vec2(), height, jumps);
}

JumpTo* JumpTo::clone() const {
    return create(duration_, end_, height_, jumps_);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Must follow the base call, which sets start_.
    delta_ = end_ - start_;
}

void JumpTo::update(float t) {
    if (!target_) return;
    // Uses end_ itself, as start_ plus the rounded difference may miss it slightly.
    target_->setPosition(t >= 1 ? end_ : pointAt(t));
}

}  // namespace engine
