#include "game/draw/QNPlusControlButton.h"

namespace QuilloDraw {

QNPlusControlButton* QNPlusControlButton::create() {
    return build<QNPlusControlButton>(nullptr, nullptr);
}

void QNPlusControlButton::touchEnded(engine::Touch* touch, engine::Event* event) {
    if (pushed_ && !enabled_) {
        pushed_ = false;
        // Only the flag: a cell enabled again later must not come back highlighted.
        Control::setHighlighted(false);
        return;
    }
    ControlButton::touchEnded(touch, event);
}

}  // namespace QuilloDraw
