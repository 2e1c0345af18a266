/*
 * Keeps a set of cell buttons of which at most one is disabled to show it is selected. A
 * touch-down on a cell arrives at penCellSelectedCallback(), which turns the cell's tag into an
 * index, moves the selection and then notifies the listener. setAllButtons() has to come before
 * setLayout(), since the layout only positions buttons already held.
 */
#include "game/draw/DrawCellGrid.h"

#include <algorithm>

namespace QuilloDraw {

bool DrawCellGrid::initWithWidthAndHeight(float width, float height) {
    if (!Node::init()) return false;
    setContentSize({width, height});
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void DrawCellGrid::setAllButtons(const std::vector<QNPlusControlButton*>& buttons) {
    // A cell that has since moved to another parent is left there.
    for (const auto& old : buttons_)
        if (old->getParent() == this) old->removeFromParentAndCleanup(true);
    buttons_.clear();
    for (size_t i = 0; i < buttons.size(); ++i) {
        QNPlusControlButton* cell = buttons[i];
        if (!cell) continue;
        buttons_.add(cell);
        addChild(cell);
        cell->addTargetWithActionForControlEvents(this, &DrawCellGrid::penCellSelectedCallback,
                                                  engine::kControlEventTouchDown);
    }
}

void DrawCellGrid::setLayout(const std::vector<int>& rows) {
    layout_ = rows;
    if (rows.empty()) return;
    int n = static_cast<int>(rows.size());
    int m = *std::max_element(rows.begin(), rows.end());
    if (m <= 0) return;
    engine::Size size = getContentSize();
    float cellWidth = size.width / m, cellHeight = size.height / n;
    size_t next = 0;
    for (int r = 0; r < n; ++r) {
        for (int k = 0; k < rows[r] && next < buttons_.count(); ++k, ++next) {
            // Rows fill from the left and from the top. A 300 x 200 grid with rows {3, 2} has 100
            // x 100 cells: the first sits at (50, 150), the fourth at (50, 50).
            buttons_.at(next)->setPosition((k + 0.5f) * cellWidth, (n - r - 0.5f) * cellHeight);
        }
    }
}

void DrawCellGrid::setSelectedIndex(int index) {
    selectedIndex_ = index;
    // Enabling every cell first releases the earlier selection; a negative index stops there and
    // leaves none selected.
    for (const auto& cell : buttons_) cell->setEnabled(true);
    if (index < 0) return;
    if (QNPlusControlButton* cell = buttons_.at(static_cast<size_t>(index)))
        cell->setEnabled(false);
}

void DrawCellGrid::penCellSelectedCallback(engine::Ref* sender) {
    auto* cell = static_cast<engine::Node*>(sender);
    setSelectedIndex(cell->getTag() - kCellTagBase);
    qnCall(listener_, valueChanged_, this);
}

}  // namespace QuilloDraw
