#pragma once

#include <cstdint>

#include "engine/actions/Action.h"
#include "engine/actions/Rounding.h"
#include "engine/actions/TargetSetters.h"
#include "engine/scene/Node.h"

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
    template <bool kPlain = false>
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

template <bool kPlain>
inline void FadeTo::applyTo(Node* target, uint8_t start, uint8_t end, float t) {
    if (t >= 1) {
        TargetSetters<kPlain>::opacity(target, end);
        return;
    }
    float value = start + (static_cast<float>(end) - start) * t;
    TargetSetters<kPlain>::opacity(target, static_cast<uint8_t>(roundHalfAway(value)));
}

}  // namespace engine
