#include "engine/actions/Fade.h"

#include <cmath>

#include "engine/actions/Rounding.h"
#include "engine/scene/Node.h"

namespace engine {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createAutoreleased<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    end_ = opacity;
    return initWithDuration(duration);
}

FadeTo* FadeTo::clone() const {
    return create(duration_, end_);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    applyTo(target_, start_, end_, t);
}

void FadeTo::applyTo(Node* target, uint8_t start, uint8_t end, float t) {
    if (t >= 1) {
        target->setOpacity(end);
        return;
    }
    float value = start + (static_cast<float>(end) - start) * t;
    target->setOpacity(static_cast<uint8_t>(roundHalfAway(value)));
}

FadeIn* FadeIn::create(float duration) {
    return createAutoreleased<FadeIn>(duration);
}

FadeIn* FadeIn::clone() const {
    return create(duration_);
}

FadeOut* FadeOut::create(float duration) {
    return createAutoreleased<FadeOut>(duration);
}

FadeOut* FadeOut::clone() const {
    return create(duration_);
}

}  // namespace engine
