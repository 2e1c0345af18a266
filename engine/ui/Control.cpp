/*
 * Implements the state and event half of a touchable widget; the touch callbacks that drive it are
 * left to subclasses. Touches arrive through the registration with TouchDispatcher, a subclass
 * tests them with declinesTouch, and results go out through sendActionsForControlEvents to the
 * entries in handlers_.
 */
#include "engine/ui/Control.h"

#include <algorithm>

#include "engine/core/RefPtr.h"
#include "engine/input/TouchDispatcher.h"

namespace engine {

bool Control::init() {
    if (!Layer::init()) return false;
    // A widget, not a screen: placed by its anchor and as large as its content.
    ignoreAnchorForPosition_ = false;
    anchorPoint_ = {0.5f, 0.5f};
    setContentSize(Size());
    touchMode_ = TouchMode::OneByOne;
    touchPriority_ = kDefaultPriority;
    touchEnabled_ = true;
    return true;
}

void Control::setEnabled(bool enabled) {
    enabled_ = enabled;
    state_ = enabled ? ControlState::Normal : ControlState::Disabled;
    needsLayout();
}

void Control::addHandler(unsigned events, Handler handler, const void* owner) {
    if (!handler || events == 0) return;
    // The id identifies the entry for sendActionsForControlEvents after the vector has shifted.
    handlers_.push_back({events, std::move(handler), owner, nextHandlerId_++});
}

void Control::removeHandlers(const void* owner, unsigned events) {
    for (auto it = handlers_.begin(); it != handlers_.end();) {
        if (!owner || it->owner == owner) {
            // Only the given events are taken away; an entry listening for 3 with 1 removed stays,
            // listening for 2.
            it->events &= ~events;
            if (it->events == 0) {
                it = handlers_.erase(it);
                continue;
            }
        }
        ++it;
    }
}

size_t Control::handlerCount(unsigned event) const {
    return static_cast<size_t>(
        std::count_if(handlers_.begin(), handlers_.end(),
                      [event](const HandlerEntry& h) { return (h.events & event) != 0; }));
}

void Control::sendActionsForControlEvents(unsigned events) {
    // A handler may drop the last outside reference to the control, and handlers_ is still read
    // afterwards.
    RefPtr<Control> keep(this);
    // Events go out from the lowest bit up: a mask of 6 sends 2, then 4. The test for 0 ends the
    // loop once the shift passes the top bit.
    for (unsigned bit = 1; bit != 0 && bit <= events; bit <<= 1) {
        if (!(events & bit)) continue;
        // Walk a copy; skip entries removed (or changed) by an earlier handler.
        std::vector<HandlerEntry> snapshot = handlers_;
        for (const HandlerEntry& h : snapshot) {
            if (!(h.events & bit)) continue;
            auto live = std::find_if(handlers_.begin(), handlers_.end(),
                                     [&](const HandlerEntry& e) { return e.id == h.id; });
            if (live == handlers_.end() || !(live->events & bit)) continue;
            h.handler(this, static_cast<ControlEvent>(bit));
        }
    }
}

void Control::registerWithTouchDispatcher() {
    TouchDispatcher::instance().addTargetedDelegate(this, touchPriority_, true);
}

void Control::onExit() {
    // The dispatcher forgets the touches of a leaving handler: no end will come.
    if (pushed_) {
        // Left set, this would make a button decline its next touch. The virtual setHighlighted
        // lets the subclass undo its pressed look as well.
        pushed_ = false;
        setHighlighted(false);
    }
    Layer::onExit();
}

bool Control::isTouchInside(const Touch* touch) const {
    if (!touch) return false;
    Vec2 p = parent_ ? parent_->convertTouchToNodeSpace(touch) : touch->location();
    return boundingBox().containsPoint(p);
}

bool Control::declinesTouch(const Touch* touch) const {
    return !enabled_ || !isVisibleInTree() || !isTouchInside(touch);
}

}  // namespace engine
