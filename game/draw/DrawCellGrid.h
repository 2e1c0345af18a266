#pragma once

#include <vector>

#include "engine/core/RefArray.h"
#include "engine/scene/Node.h"
#include "game/draw/QNPlusControlButton.h"
#include "game/draw/QNSelector.h"

namespace QuilloDraw {

// The grid of cells the pens and stamps menus pick from: cell buttons tagged 10086 + index,
// laid out in rows (counts per row, top row first) over the node's size. The selected cell is
// disabled, so it shows its selected background and cannot be pressed again; a touch-down on
// another selects it and calls the value-changed selector.
class DrawCellGrid : public engine::Node {
public:
    static constexpr int kCellTagBase = 10086;

    virtual bool initWithWidthAndHeight(float width, float height);
    const char* className() const override { return "DrawCellGrid"; }

    // Takes the cells: the previous ones leave the node, the new ones join it.
    void setAllButtons(const std::vector<QNPlusControlButton*>& buttons);
    const engine::RefArray<QNPlusControlButton>& getAllButtons() const { return buttons_; }
    void setLayout(const std::vector<int>& rows);
    const std::vector<int>& getLayout() const { return layout_; }
    void setSelectedIndex(int index);
    int getSelectedIndex() const { return selectedIndex_; }

    void setListener(engine::Ref* listener) { listener_ = listener; }
    void setValueChangedSelector(QNSelector selector) { valueChanged_ = selector; }

    void penCellSelectedCallback(engine::Ref* sender);

protected:
    // A cell on a normal and a selected background, each holding the content node(s) made by
    // `content` (called once per state with the state's downward shift).
    template <typename MakeContent>
    static QNPlusControlButton* makeCell(const char* normalFrame, const char* selectedFrame,
                                         float selectedDrop, MakeContent content);

    engine::RefArray<QNPlusControlButton> buttons_;
    std::vector<int> layout_;
    int selectedIndex_ = 0;
    engine::Ref* listener_ = nullptr;  // not retained
    QNSelector valueChanged_ = nullptr;
};

template <typename MakeContent>
QNPlusControlButton* DrawCellGrid::makeCell(const char* normalFrame, const char* selectedFrame,
                                            float selectedDrop, MakeContent content) {
    engine::NineSliceSprite* normal =
        engine::NineSliceSprite::createWithSpriteFrameName(normalFrame);
    QNPlusControlButton* cell = QNPlusControlButton::create();
    if (!normal || !cell) return nullptr;
    engine::Size s = normal->getOriginalSize();
    content(normal, engine::Vec2(s.width / 2, s.height / 2));
    cell->setBackgroundSpriteForState(normal, engine::ControlState::Normal);
    if (selectedFrame) {
        if (engine::NineSliceSprite* selected =
                engine::NineSliceSprite::createWithSpriteFrameName(selectedFrame)) {
            content(selected, engine::Vec2(s.width / 2, s.height / 2 - selectedDrop));
            cell->setBackgroundSpriteForState(selected, engine::ControlState::Disabled);
        }
    }
    cell->setPreferredSize(s);
    cell->setZoomOnTouchDown(false);
    cell->setAnchorPoint({0.5f, 0.5f});
    return cell;
}

}  // namespace QuilloDraw
