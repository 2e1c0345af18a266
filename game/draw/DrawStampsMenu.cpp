/*
 * Builds the stamp panel around a grid and relays a pick to the listener. The grid's callback
 * stores the index, reports the change, then asks to close, and the listener relies on that order
 * because it reads the index on the change.
 */
#include "game/draw/DrawStampsMenu.h"

#include "game/app/GameConstants.h"

namespace QuilloDraw {

bool DrawStampsMenu::init() {
    if (!initPanel("DrawResources/ui/draw_uibg2.png", 40, 45, 22, 4, "Stamp")) return false;
    const float k = PNConstant::s_scale;
    engine::Size p = panel_->getContentSize();
    list_ = DrawStampsListLayer::create(260 * k, 280 * k);
    if (!list_) return false;
    list_->setPosition(p.width / 2, p.height / 2 + 6 * k);
    list_->setListener(this);
    list_->setValueChangedSelector(
        qnSelector(&DrawStampsMenu::drawStampsListLayerValueChangedCallback));
    panel_->addChild(list_, 1);
    setSelectedIndex(0);
    return true;
}

void DrawStampsMenu::setSelectedIndex(int index) {
    selectedIndex_ = index;
    if (list_) list_->setSelectedIndex(index);
}

void DrawStampsMenu::drawStampsListLayerValueChangedCallback(engine::Ref*) {
    if (!list_) return;
    // The listener may release the menu during either call, so a reference is held until both are
    // done.
    engine::RefPtr<DrawStampsMenu> hold(this);
    setSelectedIndex(list_->getSelectedIndex());
    qnCall(listener_, stampChanged_, this);
    qnCall(listener_, close_, this);
}

}  // namespace QuilloDraw
