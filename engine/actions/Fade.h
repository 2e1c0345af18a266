#pragma once

#include <cstdint>

#include "engine/actions/Action.h"

namespace engine {

// Fades the target's opacity to a value; works on any node (plain nodes pass their opacity
// on to their children when drawn).
class FadeTo : public PlainInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    static void applyTo(Node* target, uint8_t start, uint8_t end, float t);

protected:
    friend class ActionRecord;
    uint8_t start_ = 255;
    uint8_t end_ = 255;
};

// Fades to fully opaque.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    bool init(float duration) { return FadeTo::init(duration, 255); }
    FadeIn* clone() const override;
};

// Fades to fully transparent.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    bool init(float duration) { return FadeTo::init(duration, 0); }
    FadeOut* clone() const override;
};

}  // namespace engine
