#include "MiniGameScrollView.h"

#include <cmath>

#include "app/GameConstants.h"
#include "app/MiniGameUtil.h"
#include "engine/core/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/stage/Director.h"

MiniGameScrollView* MiniGameScrollView::createWithSize(const engine::Size& viewSize,
                                                       engine::Node* container) {
    auto* view = new MiniGameScrollView();
    if (!view->initWithViewSize(viewSize, container)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

engine::Layer* MiniGameScrollView::showPopupScrollViewWithDelegate(
    MiniGameScrollViewDelegate* delegate) {
    engine::Director& director = engine::Director::instance();
    engine::Scene* running = director.getRunningScene();
    if (!delegate || !running) {
        ENGINE_WARN("MiniGameScrollView: no delegate or no running scene for the grid");
        return nullptr;
    }
    engine::Layer* layer = engine::Layer::create();
    if (!layer) return nullptr;
    MiniGameUtil::scaleLayerToLeftbottom(layer, kMiniGameSizeDevice);
    engine::Size win = director.winSize();
    MiniGameScrollView* view = createWithSize({320, 320 * win.height / win.width}, nullptr);
    if (!view) return nullptr;
    view->setMiniGameDelegate(delegate);
    view->setAnchorPoint({0, 0});
    view->setPosition(0, 0);
    view->reloadData();
    layer->addChild(view);
    running->addChild(layer, 1);
    return layer;
}

bool MiniGameScrollView::initWithViewSize(const engine::Size& viewSize, engine::Node* container) {
    if (!engine::ScrollView::initWithViewSize(viewSize, container)) return false;
    initScrollView();
    return true;
}

void MiniGameScrollView::initScrollView() {
    miniDelegate_ = nullptr;
    setDelegate(this);
    cellCount_ = 0;
    lastOffsetY_ = 0;
    cellSize_ = engine::Size();
    scrollEnabled_ = true;
    setTouchPriority(kTouchPriority);
}

void MiniGameScrollView::reloadData() {
    setDelegate(this);
    cellCount_ = 0;
    cellSize_ = engine::Size();
    cellMenu_ = nullptr;
    cells_.clear();
    if (!miniDelegate_) {
        ENGINE_WARN("MiniGameScrollView: reloadData without a delegate");
        return;
    }
    cellSize_ = miniDelegate_->sizeOfCellInScrollView(this);
    int n = miniDelegate_->numberOfCellInScrollView(this);
    int k = miniDelegate_->numberOfCellInARow(this);
    if (n < 0) n = 0;
    if (k < 1) k = 1;  // a row holds at least one cell
    cellCount_ = n;
    int rows = n / k + (n % k != 0 ? 1 : 0);
    int lastRow = n % k != 0 ? n % k : k;

    engine::Layer* container = engine::Layer::create();
    if (!container) return;
    float contentHeight = (rows + 1) * cellSize_.height;
    container->setAnchorPoint({0, 0});
    container->setPosition(0, 0);
    container->setContentSize({viewSize_.width, contentHeight});
    setContainer(container);
    if (contentHeight <= viewSize_.height) scrollEnabled_ = false;
    setDirection(engine::ScrollDirection::Vertical);

    engine::Menu* menu = engine::Menu::create();
    if (!menu) return;
    for (int r = 0; r < rows; ++r) {
        int inRow = r == rows - 1 ? lastRow : k;
        for (int c = 0; c < inRow; ++c) {
            engine::MenuItem* cell = miniDelegate_->itemInScrollViewAtIndex(this, r * k + c);
            if (!cell) continue;  // logged by the delegate's factory
            cell->setAnchorPoint({0.5f, 1});
            cell->setPosition(c * cellSize_.width + cellSize_.width / 2 + 320 * 0.02f,
                              (rows - r) * cellSize_.height + 480 * 0.2f);
            cells_.add(cell);
            menu->addChild(cell);
        }
    }
    menu->setAnchorPoint({0, 0});
    menu->setPosition(0, 0);
    container->addChild(menu);
    cellMenu_ = menu;

    setContentOffset({0, viewSize_.height - contentHeight}, false);
    relocateContainer(false);
    // The offset just set is where the grid starts, not a drag.
    lastOffsetY_ = getContentOffset().y;
}

void MiniGameScrollView::registerWithTouchDispatcher() {
    engine::TouchDispatcher::instance().addTargetedDelegate(this, kTouchPriority, false);
}

bool MiniGameScrollView::touchBegan(engine::Touch* touch, engine::Event* event) {
    if (!scrollEnabled_) return false;
    bool claimed = engine::ScrollView::touchBegan(touch, event);
    if (claimed) touchStartOffsetY_ = lastOffsetY_ = getContentOffset().y;
    return claimed;
}

void MiniGameScrollView::touchMoved(engine::Touch* touch, engine::Event* event) {
    if (scrollEnabled_) engine::ScrollView::touchMoved(touch, event);
}

void MiniGameScrollView::touchEnded(engine::Touch* touch, engine::Event* event) {
    if (!scrollEnabled_) return;
    engine::ScrollView::touchEnded(touch, event);
    setCellsEnabled(true);
}

void MiniGameScrollView::touchCancelled(engine::Touch* touch, engine::Event* event) {
    // A cancel ends the touch as a lift does, so the cells work again.
    if (!scrollEnabled_) return;
    engine::ScrollView::touchCancelled(touch, event);
    setCellsEnabled(true);
}

void MiniGameScrollView::scrollViewDidScroll(engine::ScrollView*) {
    float y = getContentOffset().y;
    if (scrollEnabled_ && isDragging() &&
        (std::fabs(y - lastOffsetY_) > kTapSlop || std::fabs(y - touchStartOffsetY_) > kTapSlop))
        setCellsEnabled(false);
    lastOffsetY_ = y;
}

void MiniGameScrollView::setCellsEnabled(bool on) {
    if (cellMenu_) cellMenu_->setEnabled(on);
    for (const auto& cell : cells_) cell->setEnabled(on);
}
