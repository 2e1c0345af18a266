#pragma once

#include "engine/core/RefPtr.h"
#include "game/minigames/MiniGameBaseLayer.h"
#include "game/minigames/MiniGameScrollView.h"

namespace engine {
class Scene;
}

// The mini-game hub: a top bar with title and close button over a scrolling grid of the nine
// games. A cell records the chosen game and pushes its instruction screen.
class MiniGameMainPage : public MiniGameBaseLayer, public MiniGameScrollViewDelegate {
public:
    static constexpr int kCellCount = 9;
    static constexpr float kCloseDelay = 0.6f;

    // Keep reward false: the current reward record is dropped (free play); true: kept. The
    // caller tag has no effect.
    static engine::Scene* scene(int callerTag, bool keepReward);
    static MiniGameMainPage* create();
    bool init() override;
    const char* className() const override { return "MiniGameMainPage"; }
    void update(float dt) override;

    void selectCellInScrollItemMenuCallFunc(engine::Ref* cell);
    void closeMainPage(engine::Ref* sender);
    void goBack(float dt);

    int numberOfCellInScrollView(MiniGameScrollView* view) override;
    int numberOfCellInARow(MiniGameScrollView* view) override;
    engine::Size sizeOfCellInScrollView(MiniGameScrollView* view) override;
    engine::MenuItem* itemInScrollViewAtIndex(MiniGameScrollView* view, int index) override;

    void setCellCount(int n) { cellCount_ = n; }
    int getCellCount() const { return cellCount_; }
    bool isGridBuilt() const { return gridBuilt_; }
    engine::Layer* getTopLayer() const { return topLayer_.get(); }
    void releaseTopLayer() { topLayer_.reset(nullptr); }

private:
    engine::Size pageSize_;
    engine::RefPtr<engine::Layer> topLayer_;  // until the scene adds it
    int cellCount_ = 0;
    bool gridBuilt_ = false;
};
