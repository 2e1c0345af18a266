#pragma once

#include <initializer_list>

#include "engine/core/RefArray.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/ui/MenuItem.h"

namespace engine {

// A layer of menu items that takes one touch at a time. Its handler (priority -128, swallowing
// what it claims) claims a touch that begins on a visible, enabled item while the menu and all
// its ancestors are visible, the menu is enabled and no other touch is being tracked; the item
// under the finger shows its selected look and follows the finger; lifting the finger activates
// it, a cancel only unselects it. Like any layer it ignores the anchor for its position, sits at
// (0, 0) and is as large as the window; it registers on entering the screen and unregisters on
// leaving it.
class Menu : public Layer {
public:
    static constexpr int kHandlerPriority = -128;
    enum class State { Waiting, TrackingTouch };

    static Menu* create();
    // A null item is refused: log and null.
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const RefArray<MenuItem>& items);
    static Menu* createWithItem(MenuItem* item);

    bool init() override;
    bool initWithArray(const RefArray<MenuItem>& items);
    const char* className() const override { return "Menu"; }

    // Items stacked top to bottom in the order they were added, centred on the menu's origin.
    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    // Items left to right, centred on the menu's origin.
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Takes effect at the next registration when changed while on screen.
    void setHandlerPriority(int priority) { setTouchPriority(priority); }
    int getHandlerPriority() const { return getTouchPriority(); }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return swallows_; }

    State getState() const { return state_; }
    MenuItem* getSelectedItem() const { return selectedItem_.get(); }

    void registerWithTouchDispatcher() override;
    void onExit() override;

    bool touchBegan(Touch* touch, Event* event) override;
    void touchMoved(Touch* touch, Event* event) override;
    void touchEnded(Touch* touch, Event* event) override;
    void touchCancelled(Touch* touch, Event* event) override;

protected:
    // The top-most visible, enabled item under the touch, or null.
    MenuItem* itemForTouch(const Touch* touch) const;
    // Forgets the tracked touch and the selection (unselecting the item).
    void resetTracking();

    bool enabled_ = true;
    bool swallows_ = true;
    State state_ = State::Waiting;
    RefPtr<MenuItem> selectedItem_;
};

}  // namespace engine
