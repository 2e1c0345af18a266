#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"

namespace QuilloDraw {

// A modal layer: a black mask that dims the screen and a panel (the sub node) over it. While on
// screen it claims every touch at priority -128 and swallows it, so nothing under it is
// touched; widgets inside it register after it at the same priority and are asked first.
class QNPopLayer : public engine::Layer {
public:
    static constexpr int kTouchPriority = -128;
    static constexpr int kMaskZ = -999;
    static constexpr uint8_t kShownMaskOpacity = 90;
    static constexpr float kFadeSeconds = 0.4f;

    static QNPopLayer* create(float width, float height);
    ~QNPopLayer() override;
    const char* className() const override { return "QNPopLayer"; }

    virtual bool initWithWidthAndHeight(float width, float height);
    virtual void show(bool animated);
    // Fades the mask out; with `remove` the layer leaves its parent when that is done.
    virtual void hide(bool animated, bool remove);
    virtual engine::Node* getSubNode() const { return subNode_; }
    virtual void setSubNode(engine::Node* node);

    engine::ColorLayer* getMaskLayer() const { return mask_; }

    bool touchBegan(engine::Touch* touch, engine::Event* event) override;

protected:
    engine::ColorLayer* mask_ = nullptr;  // a child
    engine::Node* subNode_ = nullptr;     // a child while set
};

}  // namespace QuilloDraw
