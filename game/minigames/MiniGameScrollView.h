#pragma once

#include "engine/core/RefArray.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"

class MiniGameScrollView;

// Where a MiniGameScrollView gets its cells.
class MiniGameScrollViewDelegate {
public:
    virtual ~MiniGameScrollViewDelegate() = default;
    virtual int numberOfCellInScrollView(MiniGameScrollView* view) = 0;
    virtual int numberOfCellInARow(MiniGameScrollView* view) = 0;
    virtual engine::Size sizeOfCellInScrollView(MiniGameScrollView* view) = 0;
    virtual engine::MenuItem* itemInScrollViewAtIndex(MiniGameScrollView* view, int index) = 0;
};

// A vertical grid of menu-item cells that scrolls when it does not fit. While a finger is down,
// moving the content more than 5 points (between two scroll callbacks, or in all since the
// finger went down) disables the cells until it lifts, so scrolling never picks a cell; a tap
// reaches them. Motion after the finger lifts (gliding, springing back) and reloadData's own
// offset change leave the cells alone.
class MiniGameScrollView : public engine::ScrollView, public engine::ScrollViewDelegate {
public:
    static constexpr int kTouchPriority = -129;
    static constexpr float kTapSlop = 5.0f;

    static MiniGameScrollView* createWithSize(const engine::Size& viewSize,
                                              engine::Node* container);
    // Builds a full-window grid for the delegate in a layer added to the running scene.
    static engine::Layer* showPopupScrollViewWithDelegate(MiniGameScrollViewDelegate* delegate);

    bool initWithViewSize(const engine::Size& viewSize, engine::Node* container);
    void initScrollView();
    const char* className() const override { return "MiniGameScrollView"; }

    void reloadData();

    void setMiniGameDelegate(MiniGameScrollViewDelegate* d) { miniDelegate_ = d; }
    MiniGameScrollViewDelegate* getMiniGameDelegate() const { return miniDelegate_; }
    engine::Menu* getCellMenu() const { return cellMenu_; }
    const engine::RefArray<engine::MenuItem>& getCells() const { return cells_; }
    int getCellCount() const { return cellCount_; }
    engine::Size getCellSize() const { return cellSize_; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    float getLastOffsetY() const { return lastOffsetY_; }

    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch, engine::Event* event) override;
    void touchMoved(engine::Touch* touch, engine::Event* event) override;
    void touchEnded(engine::Touch* touch, engine::Event* event) override;
    void touchCancelled(engine::Touch* touch, engine::Event* event) override;

    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView*) override {}

private:
    void setCellsEnabled(bool on);

    MiniGameScrollViewDelegate* miniDelegate_ = nullptr;  // not owned
    int cellCount_ = 0;
    engine::Size cellSize_;
    engine::Menu* cellMenu_ = nullptr;  // in the container while it lives
    engine::RefArray<engine::MenuItem> cells_;
    float lastOffsetY_ = 0;
    float touchStartOffsetY_ = 0;  // where the content was when the finger went down
    bool scrollEnabled_ = true;
};
