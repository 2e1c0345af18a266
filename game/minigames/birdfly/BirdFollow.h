#pragma once

#include "engine/actions/Follow.h"

// The bird flight camera: keeps the bird a quarter of the window from the left edge, scrolling
// sideways only, and drags a parallax layer along at a quarter of the layer's x.
class BirdFollow : public engine::Follow {
public:
    static constexpr float kParallax = 0.25f;

    static BirdFollow* create(engine::Node* followed, const engine::Rect& worldRect);
    bool initWithTarget(engine::Node* followed, const engine::Rect& worldRect) override;
    BirdFollow* clone() const override;
    void step(float dt) override;

    // The layer that moves at a quarter speed (the clouds and hills); held until the action ends.
    void setParallaxLayer(engine::Node* layer) { parallax_ = layer; }
    engine::Node* getParallaxLayer() const { return parallax_.get(); }
    engine::Vec2 getFocus() const { return focus_; }

private:
    engine::Vec2 focus_;
    engine::RefPtr<engine::Node> parallax_;
};
