/*
 * Keeps a top-bar button's state tied to its selected flag, since a highlight change ends by
 * writing that state again.
 */
#include "game/draw/DrawTopBarButton.h"

#include "engine/core/Log.h"

namespace QuilloDraw {

DrawTopBarButton* DrawTopBarButton::create(engine::NineSliceSprite* background) {
    auto* button = new DrawTopBarButton();
    if (!button->initWithTitleAndBackground(nullptr, background)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

void DrawTopBarButton::setSelected(bool selected) {
    state_ = selected ? engine::ControlState::Selected : engine::ControlState::Normal;
    ControlButton::setSelected(selected);
}

void DrawTopBarButton::setHighlighted(bool highlighted) {
    // The call goes to Control, and setSelected then overwrites whatever it left in state_.
    Control::setHighlighted(highlighted);
    setSelected(isSelected());
}

}  // namespace QuilloDraw
