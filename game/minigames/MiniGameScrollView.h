#pragma once

#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/widgets/CellGridView.h"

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

// The hub's grid: cells from a MiniGameScrollViewDelegate in a CellGridView, shifted right by
// 2 % and up by a fifth of the 320 x 480 frame.
class MiniGameScrollView : public CellGridView {
public:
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

protected:
    engine::MenuItem* cellAt(int index) override;

private:
    MiniGameScrollViewDelegate* miniDelegate_ = nullptr;  // not owned
};
