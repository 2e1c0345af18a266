/*
 * Builds a pop-up picker on the running scene: a dimming layer, a grid of items asked from a
 * delegate, and a header with a cancel button. Opening creates the layer and the view, sets the
 * delegate, then has reloadData fill the container before the fade and the cell growth start.
 * Closing goes from removeScrollView through removePopScrollView to removeCallFunc, and closing_
 * lets that path run once.
 */
#include "game/widgets/ZRScrollView.h"

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/Director.h"
#include "game/app/ZRUtilities.h"

using namespace engine;

namespace {
// The layout counts in points 320 wide, so 160 is the middle and 320 the right edge in the header
// code below.
const Size kDesign(320, 480);
constexpr const char* kStripPicture = "ui_slt.png";
constexpr const char* kChoosePicture = "ui_choose.png";
constexpr const char* kCancelPicture = "ui_cancel.png";
constexpr const char* kCancelSound = "sub_button.wav";
constexpr float kCancelSpacing = 320 * 0.25f;
}  // namespace

// --- ZRMenu ---

ZRMenu* ZRMenu::create() {
    return createAutoreleased<ZRMenu>();
}

// A null item gives up the whole menu. The half-filled one needs no delete, because create() has
// already autoreleased it.
ZRMenu* ZRMenu::createWithArray(const RefArray<MenuItem>& items) {
    ZRMenu* menu = create();
    if (!menu) return nullptr;
    for (const auto& item : items) {
        if (!item) {
            ENGINE_WARN("ZRMenu: a null item in the array");
            return nullptr;
        }
        menu->addChild(item.get());
    }
    return menu;
}

bool ZRMenu::init() {
    if (!Menu::init()) return false;
    setSwallowsTouches(false);
    return true;
}

void ZRMenu::onExit() {
    if (state_ == State::TrackingTouch) resetTracking();
    Menu::onExit();
}

// --- ZRScrollView ---

ZRScrollView* ZRScrollView::createWithSize(const Size& viewSize, Node* container) {
    // Until autorelease nobody else holds the view, so a failed init deletes it directly.
    auto* view = new ZRScrollView();
    if (!view->initWithViewSize(viewSize, container)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

ZRUI::ZRPopLayer* ZRScrollView::showPopupScrollViewWithDelegate(ZRScrollViewDelegate* delegate,
                                                                ZRScrollView** viewOut) {
    // Cleared before any check, so each failure return leaves the caller with null and not a stale
    // pointer.
    if (viewOut) *viewOut = nullptr;
    Director& director = Director::instance();
    Scene* running = director.getRunningScene();
    if (!delegate || !running) {
        ENGINE_WARN("ZRScrollView: no delegate or no running scene for the picker");
        return nullptr;
    }
    ZRUI::ZRPopLayer* pop = ZRUI::ZRPopLayer::create();
    if (!pop) return nullptr;
    // The layer dismisses itself by default; that is turned off here because the picker closes
    // through its own animation.
    pop->setIsSelfDismiss(false);
    ZRUtilities::scaleLayerToLeftbottom(pop, kDesign);
    running->addChild(pop, kPopLayerZ);
    pop->setColor(Color3B(0, 0, 0));
    // Black but fully transparent at first; the FadeTo below brings it up to kDimOpacity.
    pop->setOpacity(0);

    Size win = director.winSize();
    // The view takes the window's shape at 320 points wide: a 640 x 960 window gives 320 * 960 /
    // 640 = 480 points of height.
    ZRScrollView* view = createWithSize({320, 320 * win.height / win.width}, nullptr);
    if (!view) {
        // The layer is already in the scene by now, so it has to be taken out again.
        pop->removeFromParent();
        return nullptr;
    }
    // Must come after creation, which clears the delegate, and before reloadData, which without
    // one leaves the grid empty.
    view->setZRDelegate(delegate);
    view->setAnchorPoint({0, 0});
    view->setPosition(0, 0);
    view->reloadData();
    pop->addChild(view);
    view->popLayer_ = pop;

    pop->runAction(FadeTo::create(kOpenTime, kDimOpacity));
    // prepareCell left the cells at kCellStartScale, so they grow from 0.1 to full size while the
    // layer dims.
    for (const auto& cell : view->cells_) cell->runAction(ScaleTo::create(kOpenTime, 1.0f));
    if (viewOut) *viewOut = view;
    return pop;
}

bool ZRScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!ScrollView::initWithViewSize(viewSize, container)) return false;
    initScrollView();
    return true;
}

void ZRScrollView::initScrollView() {
    zrDelegate_ = nullptr;
    resetGrid();
    lastOffsetY_ = 0;
    scrollEnabled_ = true;
    closing_ = false;
    setTouchPriority(kTouchPriority);
}

// The stored pointer is only compared with the parent, not followed, so a view that was detached
// or moved elsewhere answers null.
ZRUI::ZRPopLayer* ZRScrollView::getPopLayer() const {
    return popLayer_ && getParent() == popLayer_ ? popLayer_ : nullptr;
}

void ZRScrollView::reloadData() {
    resetGrid();
    // Both point into the container, so they are dropped before its children are removed;
    // addHeader sets them again.
    cancelMenu_ = nullptr;
    cancelItem_ = nullptr;
    if (container_) container_->removeAllChildrenWithCleanup(true);
    if (!zrDelegate_) {
        ENGINE_WARN("ZRScrollView: reloadData without a delegate");
        return;
    }
    Size cell = zrDelegate_->sizeOfCellInScrollView(this);
    int n = zrDelegate_->numberOfCellInScrollView(this);
    int k = zrDelegate_->numberOfCellInARow(this);
    layOutGrid({n, k, cell, {0, 0}}, ZRMenu::create());
}

MenuItem* ZRScrollView::cellAt(int index) {
    MenuItem* cell = zrDelegate_ ? zrDelegate_->itemInScrollViewAtIndex(this, index) : nullptr;
    if (!cell) ENGINE_WARN("ZRScrollView: no cell %d from the delegate", index);
    return cell;
}

void ZRScrollView::addHeader(float top) {
    // Without the strip picture, the title and the cancel button are centred on the top edge
    // itself.
    float stripY = top;
    if (Sprite* strip = Sprite::create(kStripPicture)) {
        Size s = strip->getContentSize();
        stripY = top - s.height / 2;
        strip->setPosition(160, stripY);
        if (s.width > 0) strip->setScale(320 / s.width);
        container_->addChild(strip);
    }
    if (Sprite* title = Sprite::create(kChoosePicture)) {
        title->setPosition(160, stripY);
        container_->addChild(title);
    }
    ImageMenuItem* cancel = ImageMenuItem::create(
        kCancelPicture, kCancelPicture, MenuItem::bind(this, &ZRScrollView::removeScrollView));
    // A header without a cancel button is allowed: both pointers stay null, and
    // removePopScrollView checks them.
    if (!cancel) return;
    ZRMenu* menu = ZRMenu::create();
    if (!menu) return;
    menu->addChild(cancel);
    menu->alignItemsHorizontallyWithPadding(kCancelSpacing);
    // One button width in from the right edge: a button 60 wide puts the menu at x = 260.
    menu->setPosition(320 - cancel->getContentSize().width, stripY);
    container_->addChild(menu);
    cancelMenu_ = menu;
    cancelItem_ = cancel;
}

void ZRScrollView::removeScrollView(Ref*) {
    if (closing_) return;
    AudioEngine::instance().playEffect(kCancelSound);
    // The delegate is told before the close starts. If it calls removePopScrollView itself, the
    // call below finds closing_ set and returns.
    if (zrDelegate_) zrDelegate_->clickCloseButtonScrollView();
    removePopScrollView();
}

void ZRScrollView::removePopScrollView() {
    if (closing_) return;
    // Set before the cells are disabled: from here on mayEnableCells answers false.
    closing_ = true;
    setCellsEnabled(false);
    if (cancelMenu_) cancelMenu_->setEnabled(false);
    if (cancelItem_) cancelItem_->setEnabled(false);
    for (const auto& cell : cells_) cell->runAction(ScaleTo::create(kCloseTime, kCellStartScale));
    // The fade lasts as long as the cells' shrinking, so removal comes after both have run their
    // time.
    runAction(Sequence::create(
        {FadeTo::create(kCloseTime, 0), CallFunc::create([this] { removeCallFunc(); })}));
}

void ZRScrollView::removeCallFunc() {
    ZRUI::ZRPopLayer* pop = getPopLayer();
    // Cleared before the removal, since taking the layer out can destroy this view with it; no
    // member is touched afterwards.
    popLayer_ = nullptr;
    if (pop) {
        pop->removeFromParent();
    } else if (getParent()) {
        removeFromParentAndCleanup(true);  // a bare view goes by itself
    }
}
