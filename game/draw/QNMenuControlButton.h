#pragma once

#include <string>

#include "engine/ui/ControlButton.h"

// A control button that works inside a studio pop layer: its touch priority is the pop layer's
// (-128), and registered after the layer it is asked first.
class QNMenuControlButton : public engine::ControlButton {
public:
    static constexpr int kTouchPriority = -128;

    static QNMenuControlButton* create(engine::NineSliceSprite* background);
    static QNMenuControlButton* create(engine::Node* label, engine::NineSliceSprite* background);
    static QNMenuControlButton* create();
    static QNMenuControlButton* create(const std::string& title, const std::string& fontName,
                                       float fontSize);

    bool init() override;
    const char* className() const override { return "QNMenuControlButton"; }

protected:
    template <typename T>
    static T* build(engine::Node* label, engine::NineSliceSprite* background) {
        auto* button = new T();
        bool ok = label || background ? button->initWithTitleAndBackground(label, background)
                                      : button->init();
        if (!ok) {
            delete button;
            return nullptr;
        }
        button->setDefaultTouchPriority(kTouchPriority);
        button->autorelease();
        return button;
    }
};
