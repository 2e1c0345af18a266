#pragma once

#include "engine/core/RefArray.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "game/widgets/CellGridView.h"
#include "game/widgets/ZRPopLayer.h"

class ZRScrollView;

// Where a ZRScrollView gets its cells, and who hears of the cancel button.
class ZRScrollViewDelegate {
public:
    virtual ~ZRScrollViewDelegate() = default;
    virtual int numberOfCellInScrollView(ZRScrollView* view) = 0;
    virtual int numberOfCellInARow(ZRScrollView* view) = 0;
    virtual engine::Size sizeOfCellInScrollView(ZRScrollView* view) = 0;
    virtual engine::MenuItem* itemInScrollViewAtIndex(ZRScrollView* view, int index) = 0;
    virtual void clickCloseButtonScrollView() = 0;
};

// A menu that claims touches on its items without swallowing them, so the scroll view and the
// pop layer under it still see a touch that began on a button.
class ZRMenu : public engine::Menu {
public:
    static ZRMenu* create();
    static ZRMenu* createWithArray(const engine::RefArray<engine::MenuItem>& items);
    bool init() override;
    const char* className() const override { return "ZRMenu"; }
    // Leaving the screen mid-tap forgets the tracked item, so no end reaches it later.
    void onExit() override;
};

// The main game's pop-up picker: a dimmed pop layer holding a vertical grid of item buttons from
// a delegate under a header strip with a cancel button. While a finger is down, moving the
// content more than 5 points (between two scroll callbacks, or in all since the finger went
// down) disables the cells until it lifts, so scrolling never picks a cell; a tap reaches them.
// The picker closes once: the first close disables every button, a second is ignored.
class ZRScrollView : public CellGridView {
public:
    static constexpr int kPopLayerZ = 10;
    static constexpr float kOpenTime = 0.3f;
    static constexpr float kCloseTime = 0.3f;
    static constexpr float kCellStartScale = 0.1f;
    static constexpr uint8_t kDimOpacity = 150;

    // Opens the picker over the running scene; returns its pop layer (null on failure) and, when
    // asked, the view in it.
    static ZRUI::ZRPopLayer* showPopupScrollViewWithDelegate(ZRScrollViewDelegate* delegate,
                                                             ZRScrollView** view = nullptr);
    static ZRScrollView* createWithSize(const engine::Size& viewSize, engine::Node* container);

    bool initWithViewSize(const engine::Size& viewSize, engine::Node* container);
    void initScrollView();
    const char* className() const override { return "ZRScrollView"; }

    void reloadData();

    // The cancel button: tells the delegate, then closes.
    void removeScrollView(engine::Ref* sender);
    // The closing animation; the pop layer goes when it ends. Only the first call closes.
    void removePopScrollView();
    // Removes the picker's own pop layer.
    virtual void removeCallFunc();

    void setZRDelegate(ZRScrollViewDelegate* d) { zrDelegate_ = d; }
    ZRScrollViewDelegate* getZRDelegate() const { return zrDelegate_; }
    // The pop layer this picker was opened in (null for a bare view); valid while it is the
    // view's parent.
    ZRUI::ZRPopLayer* getPopLayer() const;
    ZRMenu* getCellMenu() const { return static_cast<ZRMenu*>(cellMenu_); }
    ZRMenu* getCancelMenu() const { return cancelMenu_; }
    engine::MenuItem* getCancelItem() const { return cancelItem_; }
    bool isClosing() const { return closing_; }

protected:
    engine::MenuItem* cellAt(int index) override;
    // The header strip with the cancel button goes on top of the grid.
    void willAddCells(float contentHeight) override { addHeader(contentHeight); }
    void prepareCell(engine::MenuItem* cell) override { cell->setScale(kCellStartScale); }
    bool mayEnableCells() const override { return !closing_; }

private:
    void addHeader(float top);

    ZRScrollViewDelegate* zrDelegate_ = nullptr;  // not owned
    ZRUI::ZRPopLayer* popLayer_ = nullptr;        // the parent it was opened in
    // In the container while it lives.
    ZRMenu* cancelMenu_ = nullptr;
    engine::MenuItem* cancelItem_ = nullptr;
    bool closing_ = false;
};
