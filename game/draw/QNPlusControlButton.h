#pragma once

#include "game/draw/QNMenuControlButton.h"

namespace QuilloDraw {

// A studio menu button that may be disabled by its own touch-down (a cell that becomes the
// selected one): the finger lifting then only clears the pushed flag, so the disabled look
// stays and no touch-up is sent.
class QNPlusControlButton : public QNMenuControlButton {
public:
    static QNPlusControlButton* create();
    const char* className() const override { return "QNPlusControlButton"; }

    void touchEnded(engine::Touch* touch, engine::Event* event) override;
};

}  // namespace QuilloDraw
