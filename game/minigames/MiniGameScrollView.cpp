/*
 * Fills a scrolling grid with menu items supplied by a delegate. The popup function creates the
 * view, sets the delegate and then calls reloadData, which asks for the cell size, the cell count
 * and the row length before laying out the grid. Single items come through cellAt, which passes
 * the request on to the same delegate.
 */
#include "game/minigames/MiniGameScrollView.h"

#include "engine/core/Log.h"
#include "engine/stage/Director.h"
#include "game/app/GameConstants.h"
#include "game/app/MiniGameUtil.h"

// A view that fails to initialise is deleted directly, because it has not been handed to the
// autorelease pool yet.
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
    // The view is 320 wide and keeps the window's proportions: a 640 x 960 window gives 320 x 480.
    MiniGameScrollView* view = createWithSize({320, 320 * win.height / win.width}, nullptr);
    if (!view) return nullptr;
    // Must follow createWithSize, whose init clears the delegate, and precede reloadData, which
    // lays out nothing without one.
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
    resetGrid();
    lastOffsetY_ = 0;
    scrollEnabled_ = true;
    setTouchPriority(kTouchPriority);
}

// The grid is reset before the delegate is checked, so this happens even when the call then
// returns early.
void MiniGameScrollView::reloadData() {
    resetGrid();
    if (!miniDelegate_) {
        ENGINE_WARN("MiniGameScrollView: reloadData without a delegate");
        return;
    }
    engine::Size cell = miniDelegate_->sizeOfCellInScrollView(this);
    int n = miniDelegate_->numberOfCellInScrollView(this);
    int k = miniDelegate_->numberOfCellInARow(this);
    engine::Menu* menu = engine::Menu::create();
    if (menu) menu->setAnchorPoint({0, 0});
    // The margins come to 6.4 points across and 96 points up.
    layOutGrid({n, k, cell, {320 * 0.02f, 480 * 0.2f}}, menu);
}

engine::MenuItem* MiniGameScrollView::cellAt(int index) {
    return miniDelegate_ ? miniDelegate_->itemInScrollViewAtIndex(this, index) : nullptr;
}
