#pragma once

#include "game/draw/QNPopLayer.h"
#include "game/draw/QNSelector.h"

namespace QuilloDraw {

// A pop layer whose panel drops in from above the top edge with a squash and a bounce, and goes
// back up when hidden. The will-hide call-back runs at the start of a hide.
class QNDropDownPopLayer : public QNPopLayer {
public:
    // Each of the three steps of the drop and of the squash.
    static constexpr float kStepSeconds = 0.1333f;
    static constexpr float kHideSeconds = 0.4f;

    static QNDropDownPopLayer* create(float width, float height);
    const char* className() const override { return "QNDropDownPopLayer"; }

    void setSubNode(engine::Node* node) override;
    void show(bool animated) override;
    void hide(bool animated, bool remove) override;
    void setWillHideTarget(engine::Ref* target, QNSelector selector);

    // Where the panel rests while shown.
    engine::Vec2 restPosition() const;

private:
    engine::Ref* willHideTarget_ = nullptr;  // not retained
    QNSelector willHideSelector_ = nullptr;
    float restScaleY_ = 1;  // the panel's vertical scale when it was given
};

}  // namespace QuilloDraw
