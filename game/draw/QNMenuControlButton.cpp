/*
 * Builds the studio's menu buttons through the header's build template, which gives each one the
 * pop layer's touch priority whichever initialiser it used.
 */
#include "game/draw/QNMenuControlButton.h"

#include "engine/core/Log.h"
#include "engine/text/TextLabel.h"

QNMenuControlButton* QNMenuControlButton::create(engine::NineSliceSprite* background) {
    // Refused here because build takes two nulls as a request for an empty button and would go on
    // with plain init.
    if (!background) {
        ENGINE_ERROR("menu control button: no background");
        return nullptr;
    }
    return build<QNMenuControlButton>(nullptr, background);
}

QNMenuControlButton* QNMenuControlButton::create(engine::Node* label,
                                                 engine::NineSliceSprite* background) {
    if (!label || !background) {
        ENGINE_ERROR("menu control button: no title or background");
        return nullptr;
    }
    return build<QNMenuControlButton>(label, background);
}

QNMenuControlButton* QNMenuControlButton::create() {
    return build<QNMenuControlButton>(nullptr, nullptr);
}

QNMenuControlButton* QNMenuControlButton::create(const std::string& title,
                                                 const std::string& fontName, float fontSize) {
    // The label comes first, so a failed one leaves no button behind.
    engine::TextLabel* label = engine::TextLabel::create(title, fontName, fontSize);
    if (!label) return nullptr;
    QNMenuControlButton* button = create();
    if (button) button->setTitleLabel(label);
    return button;
}

bool QNMenuControlButton::init() {
    if (!ControlButton::init()) return false;
    setDefaultTouchPriority(kTouchPriority);
    return true;
}
