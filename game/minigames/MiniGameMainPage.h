#pragma once

#include "engine/core/RefPtr.h"
#include "game/minigames/MiniGameBaseLayer.h"
#include "game/minigames/MiniGameCoinCounter.h"
#include "game/minigames/MiniGameScrollView.h"

namespace engine {
class Scene;
}

// The mini-game hub: a top bar with title, coin total and close button over a scrolling grid of
// the nine games. A cell records the chosen game and pushes its instruction screen. The coin
// total is read when the hub is built and again whenever it comes back into view (after a
// round, say).
class MiniGameMainPage : public MiniGameBaseLayer, public MiniGameScrollViewDelegate {
public:
    static constexpr int kCellCount = 9;
    static constexpr float kCloseDelay = 0.6f;
    // Least gap between the coin box and the title or the close button, in points.
    static constexpr float kCoinMargin = 2;

    // Keep reward false: the current reward record is dropped (free play); true: kept. The
    // caller tag has no effect.
    static engine::Scene* scene(int callerTag, bool keepReward);
    static MiniGameMainPage* create();
    bool init() override;
    const char* className() const override { return "MiniGameMainPage"; }
    void update(float dt) override;
    void onEnter() override;

    void selectCellInScrollItemMenuCallFunc(engine::Ref* cell);
    void closeMainPage(engine::Ref* sender);
    void goBack(float dt);
    // Shows the stored coin total.
    void refreshCoins();

    int numberOfCellInScrollView(MiniGameScrollView* view) override;
    int numberOfCellInARow(MiniGameScrollView* view) override;
    engine::Size sizeOfCellInScrollView(MiniGameScrollView* view) override;
    engine::MenuItem* itemInScrollViewAtIndex(MiniGameScrollView* view, int index) override;

    void setCellCount(int n) { cellCount_ = n; }
    int getCellCount() const { return cellCount_; }
    bool isGridBuilt() const { return gridBuilt_; }
    engine::Layer* getTopLayer() const { return topLayer_.get(); }
    void releaseTopLayer() { topLayer_.reset(nullptr); }
    MiniGameCoinCounter* getCoinCounter() const { return coins_.get(); }

private:
    void placeCoinCounter(engine::Sprite* bar, float left, float right);

    engine::Size pageSize_;
    engine::RefPtr<engine::Layer> topLayer_;     // until the scene adds it
    engine::RefPtr<MiniGameCoinCounter> coins_;  // in the top bar; null when it cannot be built
    int cellCount_ = 0;
    bool gridBuilt_ = false;
};
