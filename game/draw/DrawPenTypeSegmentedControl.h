#pragma once

#include "engine/scene/Node.h"
#include "game/draw/DrawPenIcon.h"
#include "game/draw/QNPlusControlButton.h"
#include "game/draw/QNSelector.h"

namespace QuilloDraw {

// The five pen-type buttons of the pens menu. The selected one is disabled, so it shows its
// selected background with a bigger icon and cannot be pressed again.
class DrawPenTypeSegmentedControl : public engine::Node {
public:
    static constexpr int kPenTypes = 5;
    static constexpr float kNormalIconScale = 0.58f;
    static constexpr float kSelectedIconScale = 0.82f;

    static DrawPenTypeSegmentedControl* create() {
        return engine::createAutoreleased<DrawPenTypeSegmentedControl>();
    }
    bool init() override;
    const char* className() const override { return "DrawPenTypeSegmentedControl"; }

    void setSelectedIndex(int index);
    int getSelectedIndex() const { return selectedIndex_; }
    void setNormalPenColor(engine::Color3B color);
    void setLightPenColor(engine::Color3B color);
    void setDoubleColorPenColor(engine::Color3B outside, engine::Color3B inside);
    void setChalkPenColor(engine::Color3B color);

    void setListener(engine::Ref* listener) { listener_ = listener; }
    void setValueChangedSelector(QNSelector selector) { valueChanged_ = selector; }

    void segButtonPressedCallback(engine::Ref* sender);

    QNPlusControlButton* getButton(int index) const;
    // The icon of a pen type in the normal (false) or selected (true) look.
    DrawPenIcon* getIcon(int index, bool selected) const;

private:
    QNPlusControlButton* buttons_[kPenTypes] = {};  // children
    DrawPenIcon* icons_[kPenTypes][2] = {};         // children of the backgrounds
    int selectedIndex_ = -1;
    engine::Ref* listener_ = nullptr;  // not retained
    QNSelector valueChanged_ = nullptr;
};

}  // namespace QuilloDraw
