#pragma once

#include "game/draw/DrawCellGrid.h"

namespace QuilloDraw {

// The colour swatches of one pen type in the pens menu: 24 cells in four rows of six, or the
// random-colour pen's single cell.
class DrawPensListLayer : public DrawCellGrid {
public:
    enum PenType {
        kNormalPen = 0,
        kLightPen = 1,
        kDoubleColorPen = 2,
        kChalkPen = 3,
        kRandomColorPen = 4,
    };

    static DrawPensListLayer* create(float width, float height);
    bool initWithWidthAndHeight(float width, float height) override;
    const char* className() const override { return "DrawPensListLayer"; }

    // Builds the cells of that type (nothing when it is the current one).
    void setPenType(int type);
    int getPenType() const { return penType_; }

private:
    int penType_ = -1;
};

}  // namespace QuilloDraw
