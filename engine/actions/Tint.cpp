#include "engine/actions/Tint.h"

#include <cmath>

#include "engine/actions/Rounding.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {
uint8_t mix(uint8_t from, uint8_t to, float t) {
    // A channel the tint keeps needs no arithmetic: from + 0 * t is from for any finite t.
    if (from == to) return from;
    return static_cast<uint8_t>(roundHalfAway(from + (static_cast<float>(to) - from) * t));
}
}  // namespace

TintTo* TintTo::create(float duration, const Color3B& color) {
    return createAutoreleased<TintTo>(duration, color);
}

bool TintTo::init(float duration, const Color3B& color) {
    end_ = color;
    return initWithDuration(duration);
}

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

void TintTo::applyTo(Node* target, const Color3B& start, const Color3B& end, float t) {
    if (t >= 1) {
        target->setColor(end);
        return;
    }
    target->setColor({mix(start.r, end.r, t), mix(start.g, end.g, t), mix(start.b, end.b, t)});
}

}  // namespace engine
