#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Color.h"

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

}  // namespace engine
