/*
 * Lays out a vertical grid of menu-item cells and keeps a scroll from picking one. layOutGrid
 * records the offset it starts from; touchBegan takes a new baseline, scrollViewDidScroll compares
 * each drag step with it and disables the cells, and the end or cancel of the touch enables them
 * again.
 */
#include "game/widgets/CellGridView.h"

#include <cmath>

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Layer.h"

void CellGridView::resetGrid() {
    setDelegate(this);
    cellCount_ = 0;
    rowCount_ = 0;
    cellSize_ = engine::Size();
    cellMenu_ = nullptr;
    cells_.clear();
}

void CellGridView::layOutGrid(const GridShape& shape, engine::Menu* menu) {
    cellSize_ = shape.cell;
    int n = shape.count < 0 ? 0 : shape.count;
    int k = shape.perRow < 1 ? 1 : shape.perRow;  // a row holds at least one cell
    cellCount_ = n;
    // 7 cells at 3 a row give 2 + 1 = 3 rows with 1 cell in the last; 6 cells give 2 full rows.
    int rows = n / k + (n % k != 0 ? 1 : 0);
    int lastRow = n % k != 0 ? n % k : k;
    rowCount_ = rows;

    engine::Layer* container = engine::Layer::create();
    if (!container || !menu) return;
    float contentHeight = (rows + 1) * cellSize_.height;
    container->setAnchorPoint({0, 0});
    container->setPosition(0, 0);
    container->setContentSize({viewSize_.width, contentHeight});
    setContainer(container);
    if (contentHeight <= viewSize_.height) scrollEnabled_ = false;
    setDirection(engine::ScrollDirection::Vertical);
    willAddCells(contentHeight);

    for (int r = 0; r < rows; ++r) {
        int inRow = r == rows - 1 ? lastRow : k;
        for (int c = 0; c < inRow; ++c) {
            engine::MenuItem* cell = cellAt(r * k + c);
            // A null cell leaves its slot empty while cellCount_ still counts it, so later
            // positions in cells_ no longer match grid indices.
            if (!cell) continue;  // logged where it failed
            cell->setAnchorPoint({0.5f, 1});
            // y is the cell's top edge, counted up from the bottom: with 3 rows 100 high and no
            // margin, row 0 tops out at 300 of the 400 content height.
            cell->setPosition(c * cellSize_.width + cellSize_.width / 2 + shape.margin.x,
                              (rows - r) * cellSize_.height + shape.margin.y);
            prepareCell(cell);
            cells_.add(cell);
            menu->addChild(cell);
        }
    }
    menu->setPosition(0, 0);
    container->addChild(menu);
    cellMenu_ = menu;

    // Aligns the content's top with the view's: a 300 high view over 400 of content starts at
    // -100.
    setContentOffset({0, viewSize_.height - contentHeight}, false);
    relocateContainer(false);
    // The offset just set is where the grid starts, not a drag.
    lastOffsetY_ = getContentOffset().y;
}

void CellGridView::registerWithTouchDispatcher() {
    engine::TouchDispatcher::instance().addTargetedDelegate(this, kTouchPriority, false);
}

bool CellGridView::touchBegan(engine::Touch* touch, engine::Event* event) {
    if (!scrollEnabled_) return false;
    bool claimed = engine::ScrollView::touchBegan(touch, event);
    if (claimed) touchStartOffsetY_ = lastOffsetY_ = getContentOffset().y;
    return claimed;
}

void CellGridView::touchMoved(engine::Touch* touch, engine::Event* event) {
    if (scrollEnabled_) engine::ScrollView::touchMoved(touch, event);
}

void CellGridView::touchEnded(engine::Touch* touch, engine::Event* event) {
    if (!scrollEnabled_) return;
    engine::ScrollView::touchEnded(touch, event);
    // Runs after the base class has handled the lift, so a scroll callback made in there cannot
    // leave the cells disabled.
    if (mayEnableCells()) setCellsEnabled(true);
}

void CellGridView::touchCancelled(engine::Touch* touch, engine::Event* event) {
    // A cancel ends the touch as a lift does, so the cells work again.
    if (!scrollEnabled_) return;
    engine::ScrollView::touchCancelled(touch, event);
    if (mayEnableCells()) setCellsEnabled(true);
}

void CellGridView::scrollViewDidScroll(engine::ScrollView*) {
    float y = getContentOffset().y;
    // The second test catches slow drags: steps of 2 points never exceed the slop singly, but the
    // third makes 6 in all.
    if (scrollEnabled_ && isDragging() &&
        (std::fabs(y - lastOffsetY_) > kTapSlop || std::fabs(y - touchStartOffsetY_) > kTapSlop))
        setCellsEnabled(false);
    lastOffsetY_ = y;
}

void CellGridView::setCellsEnabled(bool on) {
    if (cellMenu_) cellMenu_->setEnabled(on);
    for (const auto& cell : cells_) cell->setEnabled(on);
}
