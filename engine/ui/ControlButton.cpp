/*
 * A push button made of one background per state and an optional title node. Setters and touch
 * callbacks change the flags inherited from Control, derive state_ from them, and call
 * needsLayout, which sizes the button, centres its children and shows the background for that
 * state. A touch runs from touchBegan through touchMoved to touchEnded or touchCancelled, with
 * pushed_ marking that one is in progress. Handlers are told of the press and of the release,
 * inside or outside.
 */
#include "engine/ui/ControlButton.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/text/TextLabel.h"

namespace engine {

ControlButton* ControlButton::create() {
    return createAutoreleased<ControlButton>();
}

ControlButton* ControlButton::create(NineSliceSprite* background) {
    if (!background) {
        ENGINE_WARN("control button: no background given");
        return nullptr;
    }
    return create(nullptr, background);
}

// A button that fails to initialise is deleted directly, as it has not been autoreleased yet; a
// successful one is handed to the autorelease pool.
ControlButton* ControlButton::create(Node* title, NineSliceSprite* background) {
    auto* button = new ControlButton();
    if (!button->initWithTitleAndBackground(title, background)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

ControlButton* ControlButton::create(const std::string& title, const std::string& fontName,
                                     float fontSize) {
    TextLabel* label = TextLabel::create(title, fontName, fontSize);
    if (!label) return nullptr;  // the label logged why
    ControlButton* button = create();
    if (button) button->setTitleLabel(label);
    return button;
}

bool ControlButton::init() {
    return Control::init();
}

bool ControlButton::initWithTitleAndBackground(Node* title, NineSliceSprite* background) {
    if (!background) {
        ENGINE_WARN("control button: no background given");
        return false;
    }
    if (!init()) return false;
    setBackgroundSpriteForState(background, ControlState::Normal);
    if (title) setTitleLabel(title);
    return true;
}

// Replaces the state's background, or removes it when given null. The normal one can be replaced
// but not removed, because the other states fall back to it and the button's natural size is
// measured from it.
void ControlButton::setBackgroundSpriteForState(NineSliceSprite* background, ControlState state) {
    auto it = backgrounds_.find(state);
    if (it != backgrounds_.end() && it->second.get() == background) return;
    if (!background && state == ControlState::Normal) {
        ENGINE_WARN("control button: the normal background cannot be removed");
        return;
    }
    if (it != backgrounds_.end()) {
        removeChild(it->second.get(), true);
        backgrounds_.erase(it);
    }
    if (background) {
        // A node has one parent at a time, so the sprite leaves its old one first, without cleanup
        // because it stays in use.
        if (background->getParent()) background->removeFromParentAndCleanup(false);
        backgrounds_[state] = background;
        addChild(background, kBackgroundZ);
    }
    needsLayout();
}

NineSliceSprite* ControlButton::getBackgroundSpriteForState(ControlState state) const {
    auto it = backgrounds_.find(state);
    return it == backgrounds_.end() ? nullptr : it->second.get();
}

// Null only when neither the current state nor the normal state has a background, as in a button
// made from a title alone.
NineSliceSprite* ControlButton::getBackgroundSprite() const {
    NineSliceSprite* own = getBackgroundSpriteForState(state_);
    return own ? own : getBackgroundSpriteForState(ControlState::Normal);
}

void ControlButton::setTitleLabel(Node* title) {
    if (title_.get() == title) return;
    if (title_) removeChild(title_.get(), true);
    title_ = title;
    if (title) {
        if (title->getParent()) title->removeFromParentAndCleanup(false);
        addChild(title, kTitleZ);
    }
    needsLayout();
}

void ControlButton::setPreferredSize(const Size& size) {
    preferredSize_ = size;
    needsLayout();
}

void ControlButton::setMargins(float horizontal, float vertical) {
    marginH_ = horizontal;
    marginV_ = vertical;
    needsLayout();
}

// The order is the precedence: disabled hides everything else, and a pressed button looks
// highlighted even when selected.
ControlState ControlButton::stateFromFlags() const {
    if (!enabled_) return ControlState::Disabled;
    if (highlighted_) return ControlState::Highlighted;
    if (selected_) return ControlState::Selected;
    return ControlState::Normal;
}

// Derives the state from the flags, where the base would go straight to Normal, so a selected
// button looks selected again once re-enabled.
void ControlButton::setEnabled(bool enabled) {
    enabled_ = enabled;
    state_ = stateFromFlags();
    needsLayout();
}

// While disabled only the flag changes; setEnabled picks it up later.
void ControlButton::setSelected(bool selected) {
    Control::setSelected(selected);
    // A pressed button keeps its highlight until the finger lifts.
    if (enabled_ && state_ != ControlState::Highlighted)
        state_ = selected ? ControlState::Selected : ControlState::Normal;
    needsLayout();
}

void ControlButton::setHighlighted(bool highlighted) {
    Control::setHighlighted(highlighted);
    if (enabled_) state_ = stateFromFlags();
    needsLayout();
    // zoomed_ makes this happen once per press. A second highlight would otherwise save the zoomed
    // scale as the one to restore.
    if (zoomOnTouchDown_ && highlighted && !zoomed_) {
        scaleBeforeZoom_ = getScaleX();
        setScale(scaleBeforeZoom_ * kZoomScale);
        zoomed_ = true;
    } else if (zoomed_ && !highlighted) {
        setScale(scaleBeforeZoom_);
        zoomed_ = false;
    }
}

void ControlButton::needsLayout() {
    NineSliceSprite* shown = getBackgroundSprite();
    Size size = preferredSize_;
    // Both preferred dimensions must be positive, or the content decides. An 80x30 background with
    // an unscaled 100x24 title and margins of 10 and 5 gives 120x34.
    if (size.width <= 0 || size.height <= 0) {
        NineSliceSprite* normal = getBackgroundSpriteForState(ControlState::Normal);
        size = normal ? normal->getOriginalSize() : Size();
        if (title_) {
            Size t = title_->getContentSize();
            size.width = std::max(size.width, t.width * title_->getScaleX() + 2 * marginH_);
            size.height = std::max(size.height, t.height * title_->getScaleY() + 2 * marginV_);
        }
    }
    setContentSize(size);
    Vec2 centre(size.width / 2, size.height / 2);
    // Hidden backgrounds are sized and placed too; only the one matching the current state is
    // visible.
    for (auto& [state, background] : backgrounds_) {
        background->setPreferredSize(size);
        background->setAnchorPoint({0.5f, 0.5f});
        background->setPosition(centre);
        background->setVisible(background.get() == shown);
    }
    if (title_) {
        title_->setAnchorPoint({0.5f, 0.5f});
        title_->setPosition(centre);
    }
}

bool ControlButton::touchBegan(Touch* touch, Event*) {
    // A second finger is declined while the first is down.
    if (pushed_ || declinesTouch(touch)) return false;
    // Set before the handlers run, so they already see the button pushed and highlighted.
    pushed_ = true;
    setHighlighted(true);
    sendActionsForControlEvents(kControlEventTouchDown);
    return true;
}

void ControlButton::touchMoved(Touch* touch, Event*) {
    if (!pushed_ || !enabled_) return;
    bool inside = isTouchInside(touch);
    // Sliding off drops the highlight and sliding back restores it, while pushed_ stays set.
    // Comparing first avoids a new layout on every move.
    if (inside != highlighted_) setHighlighted(inside);
}

void ControlButton::touchEnded(Touch* touch, Event*) {
    if (!pushed_) return;
    pushed_ = false;
    if (!enabled_) {
        // Disabled meanwhile: the disabled look stays, nothing fires.
        Control::setHighlighted(false);
        return;
    }
    // Comes before the inside test and the handlers: the touch is tested against the button at its
    // unzoomed scale, and handlers see it released.
    setHighlighted(false);
    sendActionsForControlEvents(isTouchInside(touch) ? kControlEventTouchUpInside
                                                     : kControlEventTouchUpOutside);
}

void ControlButton::touchCancelled(Touch*, Event*) {
    // Ends the press as touchEnded does, but sends no event.
    if (!pushed_) return;
    pushed_ = false;
    if (enabled_)
        setHighlighted(false);
    else
        Control::setHighlighted(false);
}

}  // namespace engine
