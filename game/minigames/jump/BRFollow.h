#pragma once

#include <vector>

#include "engine/actions/Follow.h"
#include "engine/core/RefPtr.h"

// The jump game's camera: keeps the jumper at 40 % of the window height (half its width)
// instead of the centre, never showing below the bottom of the world, and drags the scene's
// backgrounds along at a quarter of the vertical speed.
//
// The layer it moves may be fitted smaller than the window (a short, wide window): the focus is
// then measured on the layer's own scale, and the layer keeps its fitted x.
class BRFollow : public engine::Follow {
public:
    static constexpr float kFocusX = 0.5f;
    static constexpr float kFocusY = 0.4f;
    static constexpr float kBackgroundFactor = 0.25f;

    static BRFollow* create(engine::Node* followed, const engine::Rect& worldRect);
    bool initWithTarget(engine::Node* followed, const engine::Rect& worldRect) override;
    BRFollow* clone() const override;
    void step(float dt) override;

    // Nodes placed at (0, layer y x 0.25) after each step.
    void addBackground(engine::Node* node);
    engine::Vec2 getFocusPoint() const { return focus_; }

private:
    engine::Vec2 focus_;
    std::vector<engine::RefPtr<engine::Node>> backgrounds_;
};
