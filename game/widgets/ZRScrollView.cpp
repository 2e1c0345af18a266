#include "ZRScrollView.h"

#include <cmath>

#include "app/ZRUtilities.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/Director.h"

using namespace engine;

namespace {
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
    if (viewOut) *viewOut = nullptr;
    Director& director = Director::instance();
    Scene* running = director.getRunningScene();
    if (!delegate || !running) {
        ENGINE_WARN("ZRScrollView: no delegate or no running scene for the picker");
        return nullptr;
    }
    ZRUI::ZRPopLayer* pop = ZRUI::ZRPopLayer::create();
    if (!pop) return nullptr;
    pop->setIsSelfDismiss(false);
    ZRUtilities::scaleLayerToLeftbottom(pop, kDesign);
    running->addChild(pop, kPopLayerZ);
    pop->setColor(Color3B(0, 0, 0));
    pop->setOpacity(0);

    Size win = director.winSize();
    ZRScrollView* view = createWithSize({320, 320 * win.height / win.width}, nullptr);
    if (!view) {
        pop->removeFromParent();
        return nullptr;
    }
    view->setZRDelegate(delegate);
    view->setAnchorPoint({0, 0});
    view->setPosition(0, 0);
    view->reloadData();
    pop->addChild(view);
    view->popLayer_ = pop;

    pop->runAction(FadeTo::create(kOpenTime, kDimOpacity));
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
    setDelegate(this);
    cellCount_ = 0;
    rowCount_ = 0;
    lastOffsetY_ = 0;
    cellSize_ = Size();
    scrollEnabled_ = true;
    closing_ = false;
    setTouchPriority(kTouchPriority);
}

ZRUI::ZRPopLayer* ZRScrollView::getPopLayer() const {
    return popLayer_ && getParent() == popLayer_ ? popLayer_ : nullptr;
}

void ZRScrollView::reloadData() {
    setDelegate(this);
    cellCount_ = 0;
    rowCount_ = 0;
    cellSize_ = Size();
    cellMenu_ = nullptr;
    cancelMenu_ = nullptr;
    cancelItem_ = nullptr;
    cells_.clear();
    if (container_) container_->removeAllChildrenWithCleanup(true);
    if (!zrDelegate_) {
        ENGINE_WARN("ZRScrollView: reloadData without a delegate");
        return;
    }
    cellSize_ = zrDelegate_->sizeOfCellInScrollView(this);
    int n = zrDelegate_->numberOfCellInScrollView(this);
    int k = zrDelegate_->numberOfCellInARow(this);
    if (n < 0) n = 0;
    if (k < 1) k = 1;  // a row holds at least one cell
    cellCount_ = n;
    int rows = n / k + (n % k != 0 ? 1 : 0);
    int lastRow = n % k != 0 ? n % k : k;
    rowCount_ = rows;

    Layer* container = Layer::create();
    if (!container) return;
    float contentHeight = (rows + 1) * cellSize_.height;
    container->setAnchorPoint({0, 0});
    container->setPosition(0, 0);
    container->setContentSize({viewSize_.width, contentHeight});
    setContainer(container);
    if (contentHeight <= viewSize_.height) scrollEnabled_ = false;
    setDirection(ScrollDirection::Vertical);

    addHeader(contentHeight);

    ZRMenu* menu = ZRMenu::create();
    if (!menu) return;
    for (int r = 0; r < rows; ++r) {
        int inRow = r == rows - 1 ? lastRow : k;
        for (int c = 0; c < inRow; ++c) {
            MenuItem* cell = zrDelegate_->itemInScrollViewAtIndex(this, r * k + c);
            if (!cell) {
                ENGINE_WARN("ZRScrollView: no cell %d from the delegate", r * k + c);
                continue;
            }
            cell->setAnchorPoint({0.5f, 1});
            cell->setPosition(c * cellSize_.width + cellSize_.width / 2,
                              (rows - r) * cellSize_.height);
            cell->setScale(kCellStartScale);
            cells_.add(cell);
            menu->addChild(cell);
        }
    }
    menu->setPosition(0, 0);
    container->addChild(menu);
    cellMenu_ = menu;

    setContentOffset({0, viewSize_.height - contentHeight}, false);
    relocateContainer(false);
    // The offset just set is where the grid starts, not a drag.
    lastOffsetY_ = getContentOffset().y;
}

void ZRScrollView::addHeader(float top) {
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
    if (!cancel) return;
    ZRMenu* menu = ZRMenu::create();
    if (!menu) return;
    menu->addChild(cancel);
    menu->alignItemsHorizontallyWithPadding(kCancelSpacing);
    menu->setPosition(320 - cancel->getContentSize().width, stripY);
    container_->addChild(menu);
    cancelMenu_ = menu;
    cancelItem_ = cancel;
}

void ZRScrollView::removeScrollView(Ref*) {
    if (closing_) return;
    AudioEngine::instance().playEffect(kCancelSound);
    if (zrDelegate_) zrDelegate_->clickCloseButtonScrollView();
    removePopScrollView();
}

void ZRScrollView::removePopScrollView() {
    if (closing_) return;
    closing_ = true;
    setCellsEnabled(false);
    if (cancelMenu_) cancelMenu_->setEnabled(false);
    if (cancelItem_) cancelItem_->setEnabled(false);
    for (const auto& cell : cells_) cell->runAction(ScaleTo::create(kCloseTime, kCellStartScale));
    runAction(Sequence::create(
        {FadeTo::create(kCloseTime, 0), CallFunc::create([this] { removeCallFunc(); })}));
}

void ZRScrollView::removeCallFunc() {
    ZRUI::ZRPopLayer* pop = getPopLayer();
    popLayer_ = nullptr;
    if (pop) {
        pop->removeFromParent();
    } else if (getParent()) {
        removeFromParentAndCleanup(true);  // a bare view goes by itself
    }
}

void ZRScrollView::registerWithTouchDispatcher() {
    TouchDispatcher::instance().addTargetedDelegate(this, kTouchPriority, false);
}

bool ZRScrollView::touchBegan(Touch* touch, Event* event) {
    if (!scrollEnabled_) return false;
    bool claimed = ScrollView::touchBegan(touch, event);
    if (claimed) touchStartOffsetY_ = lastOffsetY_ = getContentOffset().y;
    return claimed;
}

void ZRScrollView::touchMoved(Touch* touch, Event* event) {
    if (scrollEnabled_) ScrollView::touchMoved(touch, event);
}

void ZRScrollView::touchEnded(Touch* touch, Event* event) {
    if (!scrollEnabled_) return;
    ScrollView::touchEnded(touch, event);
    if (!closing_) setCellsEnabled(true);
}

void ZRScrollView::touchCancelled(Touch* touch, Event* event) {
    // A cancel ends the touch as a lift does, so the cells work again.
    if (!scrollEnabled_) return;
    ScrollView::touchCancelled(touch, event);
    if (!closing_) setCellsEnabled(true);
}

void ZRScrollView::scrollViewDidScroll(ScrollView*) {
    float y = getContentOffset().y;
    if (scrollEnabled_ && isDragging() &&
        (std::fabs(y - lastOffsetY_) > kTapSlop || std::fabs(y - touchStartOffsetY_) > kTapSlop))
        setCellsEnabled(false);
    lastOffsetY_ = y;
}

void ZRScrollView::setCellsEnabled(bool on) {
    if (cellMenu_) cellMenu_->setEnabled(on);
    for (const auto& cell : cells_) cell->setEnabled(on);
}
