#pragma once

#include "game/draw/DrawCellGrid.h"

namespace QuilloDraw {

// The 24 stamps of the catalogue in six rows of four.
class DrawStampsListLayer : public DrawCellGrid {
public:
    static constexpr float kStampScale = 0.45f;

    static DrawStampsListLayer* create(float width, float height);
    bool initWithWidthAndHeight(float width, float height) override;
    const char* className() const override { return "DrawStampsListLayer"; }

    void loadButtons();
};

}  // namespace QuilloDraw
