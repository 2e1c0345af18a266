#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Layer.h"

namespace engine {

enum class ControlState { Normal, Highlighted, Disabled, Selected };

// Events a control sends; a handler may listen to several at once.
enum ControlEvent : unsigned {
    kControlEventTouchDown = 1u << 0,
    kControlEventTouchUpInside = 1u << 1,
    kControlEventTouchUpOutside = 1u << 2,
    kControlEventValueChanged = 1u << 3,
};

// Base of the touchable widgets: enabled, selected and highlighted flags, the pushed flag while
// a finger is on it, and handlers per event. It takes one touch at a time through a swallowing
// one-touch handler at kDefaultPriority (1: above the menus and pop layers at -128, so a
// modal layer blocks plain buttons; a control inside such a layer sets -128 and, registered
// after the layer, is asked first). A touch is declined when the control is disabled, it or an
// ancestor is hidden, or the touch (in the parent's space) is outside its bounding box.
//
// The flag setters here change only the flags; subclasses add their look on top, and
// needsLayout() brings the look up to date.
class Control : public Layer {
public:
    static constexpr int kDefaultPriority = 1;
    // Handlers are plain functions: they do not retain whoever they call.
    using Handler = std::function<void(Ref* sender, ControlEvent event)>;

    bool init() override;
    const char* className() const override { return "Control"; }
    LayoutRole layoutRole() const override {
        return enabled_ ? LayoutRole::TouchTarget : Node::layoutRole();
    }

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    bool isSelected() const { return selected_; }
    virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    bool isHighlighted() const { return highlighted_; }
    bool isPushed() const { return pushed_; }
    ControlState getState() const { return state_; }

    // The handler runs for each event in `events` (a mask of ControlEvent); `owner` names it
    // for removal.
    void addHandler(unsigned events, Handler handler, const void* owner = nullptr);
    template <typename T>
    void addTargetWithActionForControlEvents(T* target, void (T::*action)(Ref*, ControlEvent),
                                             unsigned events) {
        addHandler(
            events, [target, action](Ref* s, ControlEvent e) { (target->*action)(s, e); }, target);
    }
    template <typename T>
    void addTargetWithActionForControlEvents(T* target, void (T::*action)(Ref*), unsigned events) {
        addHandler(
            events, [target, action](Ref* s, ControlEvent) { (target->*action)(s); }, target);
    }
    // Removes the owner's handlers for those events (every owner when `owner` is null).
    void removeHandlers(const void* owner, unsigned events);
    size_t handlerCount(unsigned event) const;

    // Takes effect at once, also while on screen.
    void setDefaultTouchPriority(int priority) { setTouchPriority(priority); }
    int getDefaultTouchPriority() const { return getTouchPriority(); }

    void registerWithTouchDispatcher() override;
    void onExit() override;

    // Whether the touch is inside the bounding box, in the parent's space.
    virtual bool isTouchInside(const Touch* touch) const;
    // Runs the handlers of each event in the mask, in the order they were added. Handlers may
    // add or remove handlers and remove the control meanwhile.
    void sendActionsForControlEvents(unsigned events);
    // Brings the look up to date with the state; nothing in the base.
    virtual void needsLayout() {}

protected:
    // Disabled, hidden in the tree, or the touch outside.
    bool declinesTouch(const Touch* touch) const;

    struct HandlerEntry {
        unsigned events;
        Handler handler;
        const void* owner;
        unsigned id;
    };
    std::vector<HandlerEntry> handlers_;
    unsigned nextHandlerId_ = 1;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool pushed_ = false;
    ControlState state_ = ControlState::Normal;
};

}  // namespace engine
