/*
 * Blends a node's colour from the one it has at the start to a given one.
 */
#include "engine/actions/Tint.h"

#include <cmath>

#include "engine/actions/Rounding.h"
#include "engine/scene/Node.h"

namespace engine {
TintTo* TintTo::create(float duration, const Color3B& color) {
    return createAutoreleased<TintTo>(duration, color);
}

bool TintTo::init(float duration, const Color3B& color) {
    end_ = color;
    return initWithDuration(duration);
}

// The start colour is not copied, because startWithTarget reads it afresh from whichever node the
// copy runs on.
TintTo* TintTo::clone() const {
    return create(duration_, end_);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    applyTo(target_, start_, end_, t);
}

}  // namespace engine
