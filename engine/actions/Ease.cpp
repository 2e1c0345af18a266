/*
 * Passes progress through a curve and hands the result to the wrapped action's update. The wrapped
 * action is started and stopped along with this one, and its duration is taken over in init.
 * Subclasses supply only the curve, create and clone.
 */
#include "engine/actions/Ease.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

bool EaseRate::init(ActionInterval* action, float rate) {
    if (!action) {
        ENGINE_WARN("easing of a null action");
        return false;
    }
    if (action->isEndless()) {
        ENGINE_WARN("easing of an action that never ends");
        return false;
    }
    // Written as a negation so that NaN is refused as well as zero and negative rates.
    if (!(rate > 0)) {
        ENGINE_WARN("easing rate %g is not positive", rate);
        return false;
    }
    inner_ = action;
    rate_ = rate;
    return initWithDuration(action->getDuration());
}

void EaseRate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseRate::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void EaseRate::update(float t) {
    if (!target_) return;
    // The end bypasses the curve, so rounding in pow cannot leave the wrapped action short of 1.
    inner_->update(t >= 1 ? 1.0f : ease(t));
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    return createAutoreleased<EaseIn>(action, rate);
}

EaseIn* EaseIn::clone() const {
    return create(inner_->clone(), rate_);
}

float EaseIn::ease(float t) const {
    return std::pow(t, rate_);
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    return createAutoreleased<EaseOut>(action, rate);
}

EaseOut* EaseOut::clone() const {
    return create(inner_->clone(), rate_);
}

float EaseOut::ease(float t) const {
    return std::pow(t, 1.0f / rate_);
}

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    return createAutoreleased<EaseInOut>(action, rate);
}

EaseInOut* EaseInOut::clone() const {
    return create(inner_->clone(), rate_);
}

float EaseInOut::ease(float t) const {
    // With rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875; the two halves meet at 0.5.
    if (t < 0.5f) return 0.5f * std::pow(2 * t, rate_);
    return 1 - 0.5f * std::pow(2 * (1 - t), rate_);
}

}  // namespace engine
