#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/actions/Action.h"
#include "engine/actions/Rounding.h"
#include "engine/actions/TargetSetters.h"
#include "engine/core/Color.h"
#include "engine/scene/Node.h"

namespace engine {

// Changes the target's colour to the given one.
class TintTo : public PlainInterval {
public:
    static TintTo* create(float duration, const Color3B& color);
    bool init(float duration, const Color3B& color);
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    template <bool kPlain = false>
    static void applyTo(Node* target, const Color3B& start, const Color3B& end, float t);

protected:
    friend class ActionRecord;
    Color3B start_;
    Color3B end_;
};

template <bool kPlain>
inline void TintTo::applyTo(Node* target, const Color3B& start, const Color3B& end, float t) {
    if (t >= 1) {
        TargetSetters<kPlain>::color(target, end);
        return;
    }
    const uint8_t r = mixChannel(start.r, end.r, t);
    const uint8_t g = mixChannel(start.g, end.g, t);
    const uint8_t b = mixChannel(start.b, end.b, t);
    Color3B color(r, g, b);
    if constexpr (std::endian::native == std::endian::little) {
        // Packed in a register and copied whole: three byte stores read back at once by the
        // setter's copy would stall the store-to-load forwarding on every tint step.
        const uint32_t packed = r | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16;
        std::memcpy(static_cast<void*>(&color), &packed, sizeof color);
    }
    TargetSetters<kPlain>::color(target, color);
}

}  // namespace engine
