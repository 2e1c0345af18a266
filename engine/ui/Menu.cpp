/*
 * Builds menus from items, lines the items up and runs a two-state touch tracker. touchBegan
 * leaves Waiting once itemForTouch finds an item, and touchMoved shifts the selection to the item
 * now under the finger, or to none. touchEnded goes back to Waiting and activates the item still
 * selected, while touchCancelled and onExit go through resetTracking, which activates nothing.
 */
#include "engine/ui/Menu.h"

#include "engine/core/Log.h"
#include "engine/input/TouchDispatcher.h"

namespace engine {

namespace {
constexpr float kDefaultPadding = 5;
}

Menu* Menu::create() {
    return createAutoreleased<Menu>();
}

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    RefArray<MenuItem> array;
    for (MenuItem* item : items) {
        // Checked before any menu exists, so a refusal leaves nothing to undo.
        if (!item) {
            ENGINE_WARN("menu: null item given");
            return nullptr;
        }
        array.add(item);
    }
    return createWithArray(array);
}

Menu* Menu::createWithItem(MenuItem* item) {
    return create({item});
}

Menu* Menu::createWithArray(const RefArray<MenuItem>& items) {
    auto* menu = new Menu();
    if (!menu->initWithArray(items)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool Menu::init() {
    if (!Layer::init()) return false;
    setPosition(0, 0);
    touchMode_ = TouchMode::OneByOne;
    touchPriority_ = kHandlerPriority;
    touchEnabled_ = true;
    return true;
}

bool Menu::initWithArray(const RefArray<MenuItem>& items) {
    if (!init()) return false;
    for (const RefPtr<MenuItem>& item : items) addChild(item.get());
    return true;
}

void Menu::setSwallowsTouches(bool swallows) {
    if (swallows_ == swallows) return;
    // The dispatcher is handed the flag at registration, so a menu on screen has to register again
    // for a change to count.
    bool re = touchEnabled_ && running_;
    if (re) unregisterWithTouchDispatcher();
    swallows_ = swallows;
    if (re) registerWithTouchDispatcher();
}

void Menu::registerWithTouchDispatcher() {
    TouchDispatcher::instance().addTargetedDelegate(this, touchPriority_, swallows_);
}

void Menu::onExit() {
    // The dispatcher forgets a leaving handler's touches, so no end will come for a tracked one.
    resetTracking();
    Layer::onExit();
}

void Menu::alignItemsVertically() {
    alignItemsVerticallyWithPadding(kDefaultPadding);
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    // Starts one gap short, since n items have n - 1 gaps: heights 40 and 60 with padding 5 give
    // -5 + 45 + 65 = 105. The top is then 52.5 and the centres land at 32.5 and -22.5. Positions
    // are centres, which fits the anchor MenuItem sets.
    float height = -padding;
    for (Node* child : children_)
        height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2;
    for (Node* child : children_) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally() {
    alignItemsHorizontallyWithPadding(kDefaultPadding);
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    // Same sum along x: widths 30 and 50 with padding 10 give 90, so x starts at -45 and the
    // centres land at -30 and 20.
    float width = -padding;
    for (Node* child : children_)
        width += child->getContentSize().width * child->getScaleX() + padding;
    float x = -width / 2;
    for (Node* child : children_) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

MenuItem* Menu::itemForTouch(const Touch* touch) const {
    // Walks from the last child back, so where items overlap the later one wins.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        // Children that are not menu items, such as decoration, are passed over.
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // Testing in the item's own space lets its scale and rotation count.
        Vec2 local = item->convertTouchToNodeSpace(touch);
        Size s = item->getContentSize();
        if (Rect(0, 0, s.width, s.height).containsPoint(local)) return item;
    }
    return nullptr;
}

void Menu::resetTracking() {
    // The selection is null when the finger has slid off the items.
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
    state_ = State::Waiting;
}

bool Menu::touchBegan(Touch* touch, Event*) {
    if (state_ != State::Waiting || !enabled_ || !isVisibleInTree()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    state_ = State::TrackingTouch;
    selectedItem_ = item;
    item->selected();
    return true;
}

void Menu::touchMoved(Touch* touch, Event*) {
    if (state_ != State::TrackingTouch) return;
    MenuItem* item = itemForTouch(touch);
    // Moving within the same item must not toggle its look again.
    if (item == selectedItem_.get()) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = item;
    if (item) item->selected();
}

void Menu::touchEnded(Touch*, Event*) {
    if (state_ != State::TrackingTouch) return;
    // The callback may remove the item or start another touch sequence, so a local reference holds
    // the item and the tracker is back in Waiting before activate runs. No member is touched
    // afterwards.
    RefPtr<MenuItem> item = selectedItem_;
    selectedItem_ = nullptr;
    state_ = State::Waiting;
    if (item) {
        item->unselected();
        item->activate();
    }
}

void Menu::touchCancelled(Touch*, Event*) {
    if (state_ != State::TrackingTouch) return;
    resetTracking();
}

}  // namespace engine
