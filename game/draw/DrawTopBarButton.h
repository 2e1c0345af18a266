#pragma once

#include "engine/ui/ControlButton.h"

namespace QuilloDraw {

// A top-bar button whose look follows only its selected flag: pressing it keeps showing its
// normal or selected background.
class DrawTopBarButton : public engine::ControlButton {
public:
    static DrawTopBarButton* create(engine::NineSliceSprite* background);
    const char* className() const override { return "DrawTopBarButton"; }

    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
};

}  // namespace QuilloDraw
