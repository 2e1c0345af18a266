#pragma once

#include <map>
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/ui/Control.h"
#include "engine/ui/NineSliceSprite.h"

namespace engine {

// A push button: a nine-slice background per state (a state without its own shows the normal
// one), an optional title node at its centre, and children drawn over both.
//
// Touch: began (inside, enabled, visible) highlights it, sets the pushed flag and sends
// touch-down; moving follows the finger with the highlight; ended clears the pushed flag and
// the highlight and sends touch-up-inside or touch-up-outside. A button that was disabled while
// pressed (say by its own touch-down handler) keeps its disabled state and sends no touch-up.
//
// The look follows the state, which the setters keep: disabled when disabled, highlighted while
// pressed, selected while the selected flag is on, else normal. A subclass may set state_
// itself and then call these (a button whose look follows only its selected flag sets the
// state before ControlButton::setSelected, which keeps any state but a highlight). Size: the
// preferred size when one is set, else the normal background's own size, grown to fit the title and
// its margins.
class ControlButton : public Control {
public:
    static constexpr float kDefaultMarginH = 12;
    static constexpr float kDefaultMarginV = 6;

    // Null (with a log line) when the background is null.
    static ControlButton* create(NineSliceSprite* background);
    // Null when either is null.
    static ControlButton* create(Node* title, NineSliceSprite* background);
    // A text title on no background; null when the font cannot be used.
    static ControlButton* create(const std::string& title, const std::string& fontName,
                                 float fontSize);
    // No background and no title yet.
    static ControlButton* create();

    bool init() override;
    bool initWithTitleAndBackground(Node* title, NineSliceSprite* background);
    const char* className() const override { return "ControlButton"; }

    // Null removes that state's background (the normal one cannot be removed, only replaced).
    void setBackgroundSpriteForState(NineSliceSprite* background, ControlState state);
    // The state's own background, or null.
    NineSliceSprite* getBackgroundSpriteForState(ControlState state) const;
    // The background on show now.
    NineSliceSprite* getBackgroundSprite() const;
    void setTitleLabel(Node* title);
    Node* getTitleLabel() const { return title_.get(); }

    void setPreferredSize(const Size& size);
    const Size& getPreferredSize() const { return preferredSize_; }
    void setMargins(float horizontal, float vertical);
    void setZoomOnTouchDown(bool zoom) { zoomOnTouchDown_ = zoom; }
    bool getZoomOnTouchDown() const { return zoomOnTouchDown_; }

    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void needsLayout() override;

    bool touchBegan(Touch* touch, Event* event) override;
    void touchMoved(Touch* touch, Event* event) override;
    void touchEnded(Touch* touch, Event* event) override;
    void touchCancelled(Touch* touch, Event* event) override;

protected:
    static constexpr int kBackgroundZ = -1000000;
    static constexpr int kTitleZ = -999999;
    static constexpr float kZoomScale = 1.1f;

    // The state the flags give: disabled, else highlighted, else selected, else normal.
    ControlState stateFromFlags() const;

    std::map<ControlState, RefPtr<NineSliceSprite>> backgrounds_;
    RefPtr<Node> title_;
    Size preferredSize_;
    float marginH_ = kDefaultMarginH, marginV_ = kDefaultMarginV;
    bool zoomOnTouchDown_ = false;
    bool zoomed_ = false;
    float scaleBeforeZoom_ = 1;
};

}  // namespace engine
