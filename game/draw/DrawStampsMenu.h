#pragma once

#include "game/draw/DrawMenuPanel.h"
#include "game/draw/DrawStampsListLayer.h"

namespace QuilloDraw {

// The panel that drops down from the stamp button: the 24 stamps, the current one marked.
// Picking one reports it (stamp-changed) and closes the menu.
class DrawStampsMenu : public DrawMenuPanel {
public:
    static DrawStampsMenu* create() { return engine::createAutoreleased<DrawStampsMenu>(); }
    bool init() override;
    const char* className() const override { return "DrawStampsMenu"; }

    void setStampChangedSelector(QNSelector selector) { stampChanged_ = selector; }
    QNSelector getStampChangedSelector() const { return stampChanged_; }
    void setSelectedIndex(int index);
    int getSelectedIndex() const { return selectedIndex_; }
    DrawStampsListLayer* getStampsListLayer() const { return list_; }

    void drawStampsListLayerValueChangedCallback(engine::Ref* sender);

private:
    QNSelector stampChanged_ = nullptr;
    DrawStampsListLayer* list_ = nullptr;  // a child of the panel
    int selectedIndex_ = 0;
};

}  // namespace QuilloDraw
