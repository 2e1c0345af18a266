/*
 * Fades opacity from the value read at start to a fixed end value, with the blending left to
 * applyTo. FadeIn and FadeOut only preset the end and override clone so that a copy keeps their
 * type.
 */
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
    // Read at start rather than at creation, so a fade follows on from whatever earlier actions
    // left.
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    applyTo(target_, start_, end_, t);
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
