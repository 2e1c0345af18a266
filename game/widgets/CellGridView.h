#pragma once

#include "engine/core/RefArray.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"

// A vertical grid of menu-item cells in a scroll view that scrolls only when the grid does not
// fit, shared by the mini-game hub and the main game's picker. While a finger is down, moving
// the content more than 5 points (between two scroll callbacks, or in all since the finger
// went down) disables the cells until it lifts, so scrolling never picks a cell; a tap reaches
// them. Motion after the finger lifts (gliding, springing back) and the layout's own offset
// change leave the cells alone.
class CellGridView : public engine::ScrollView, public engine::ScrollViewDelegate {
public:
    static constexpr int kTouchPriority = -129;
    static constexpr float kTapSlop = 5.0f;

    const engine::RefArray<engine::MenuItem>& getCells() const { return cells_; }
    int getCellCount() const { return cellCount_; }
    int getRowCount() const { return rowCount_; }
    engine::Size getCellSize() const { return cellSize_; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    float getLastOffsetY() const { return lastOffsetY_; }

    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch, engine::Event* event) override;
    void touchMoved(engine::Touch* touch, engine::Event* event) override;
    void touchEnded(engine::Touch* touch, engine::Event* event) override;
    void touchCancelled(engine::Touch* touch, engine::Event* event) override;

    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView*) override {}

protected:
    // What the grid is made of: n cells, k a row (below 1 counts as 1), each of `cell` size,
    // and the offset of the whole grid inside its content.
    struct GridShape {
        int count;
        int perRow;
        engine::Size cell;
        engine::Vec2 margin;
    };

    // Back to an empty grid: the view is its own scroll delegate, no cells, scrolling on.
    void resetGrid();
    // Lays the cells out in rows from the top, in a new container as tall as the rows plus one
    // cell, each anchored at its top centre, all in `menu`; turns scrolling off when the grid
    // fits and shows the first row at the top. Cells come from cellAt.
    void layOutGrid(const GridShape& shape, engine::Menu* menu);
    virtual engine::MenuItem* cellAt(int index) = 0;
    // Called with the content height once the container is set, before the cells are added.
    virtual void willAddCells(float /*contentHeight*/) {}
    // Each cell as it is placed.
    virtual void prepareCell(engine::MenuItem* /*cell*/) {}
    // Whether a lifted finger may give the cells back (false while the view closes).
    virtual bool mayEnableCells() const { return true; }
    void setCellsEnabled(bool on);

    int cellCount_ = 0;
    int rowCount_ = 0;
    engine::Size cellSize_;
    engine::Menu* cellMenu_ = nullptr;  // in the container while it lives
    engine::RefArray<engine::MenuItem> cells_;
    float lastOffsetY_ = 0;
    float touchStartOffsetY_ = 0;  // where the content was when the finger went down
    bool scrollEnabled_ = true;
};
