#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/TargetSetters.h"
#include "engine/scene/Node.h"

namespace engine {

// Scales the target to the given factors; at the end it has exactly those factors.
class ScaleTo : public PlainInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    template <bool kPlain = false>
    static void applyTo(Node* target, float startX, float startY, float endX, float endY, float t);

protected:
    friend class ActionRecord;
    float startX_ = 1, startY_ = 1;
    float endX_ = 1, endY_ = 1;
    template <bool kPlain>
    static void apply(Node* target, float sx, float sy);
};

// Multiplies the target's scale at the start by the given factors.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    bool init(float duration, float factorX, float factorY);
    ScaleBy* clone() const override;
    void startWithTarget(Node* target) override;

protected:
    friend class ActionRecord;
    float factorX_ = 1, factorY_ = 1;
};

template <bool kPlain>
inline void ScaleTo::applyTo(Node* target, float startX, float startY, float endX, float endY,
                             float t) {
    if (t >= 1)
        apply<kPlain>(target, endX, endY);
    else
        apply<kPlain>(target, startX + (endX - startX) * t, startY + (endY - startY) * t);
}

template <bool kPlain>
inline void ScaleTo::apply(Node* target, float sx, float sy) {
    // Through the virtual setters, so nodes that react to a new scale see it.
    if (sx == sy) {
        TargetSetters<kPlain>::scale(target, sx);
    } else {
        TargetSetters<kPlain>::scaleX(target, sx);
        TargetSetters<kPlain>::scaleY(target, sy);
    }
}

}  // namespace engine
