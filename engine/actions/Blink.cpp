/*
 * Toggles the target's visibility from the fractional part of progress times the blink count. The
 * visibility saved in startWithTarget is put back both by the last update and by stop, so a node
 * hidden beforehand ends hidden.
 */
#include "engine/actions/Blink.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace engine {

Blink* Blink::create(float duration, unsigned times) {
    return createAutoreleased<Blink>(duration, times);
}

bool Blink::init(float duration, unsigned times) {
    if (times == 0) {
        ENGINE_WARN("blink action with 0 blinks");
        return false;
    }
    times_ = times;
    return initWithDuration(duration);
}

Blink* Blink::clone() const {
    return create(duration_, times_);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::stop() {
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        target_->setVisible(originalVisible_);
        return;
    }
    double phase = static_cast<double>(t) * times_;
    // With 2 blinks, t = 0.3 gives phase 0.6, shown; t = 0.5 gives phase 1.0, whose fraction 0
    // hides it again.
    target_->setVisible(phase - std::floor(phase) >= 0.5);
}

}  // namespace engine
