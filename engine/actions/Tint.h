#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/Rounding.h"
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
    static void applyTo(Node* target, const Color3B& start, const Color3B& end, float t);

protected:
    friend class ActionRecord;
    Color3B start_;
    Color3B end_;
};

inline void TintTo::applyTo(Node* target, const Color3B& start, const Color3B& end, float t) {
    if (t >= 1) {
        target->setColor(end);
        return;
    }
    target->setColor({mixChannel(start.r, end.r, t), mixChannel(start.g, end.g, t),
                      mixChannel(start.b, end.b, t)});
}

}  // namespace engine
