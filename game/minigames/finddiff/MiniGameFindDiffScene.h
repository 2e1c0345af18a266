#pragma once

#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/RefArray.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/MiniGameBaseLayer.h"
#include "game/minigames/MiniGameOverlayDelegates.h"

namespace engine {
class Scene;
}
class MiniGameCommomBgLayer;

// One cell of the grid: an empty sprite at the layer's origin holding the visible picture, so
// the picture's position is its centre in the layer.
class Picture : public engine::Sprite {
public:
    // Null (logged by the loader) when the picture cannot be loaded.
    static Picture* create(const std::string& file);
    bool initWithPicture(const std::string& file);
    const char* className() const override { return "Picture"; }
    engine::Sprite* getPicture() const { return picture_; }
    // The odd one of its grid.
    bool isOdd() const { return odd_; }
    void setOdd(bool odd) { odd_ = odd; }

private:
    engine::Sprite* picture_ = nullptr;  // a child, alive as long as this
    bool odd_ = false;
};

// Find the difference: a grid of pictures all alike but one. Every tap ends the puzzle; the
// odd one scores 2, every third find grows the grid from 2 x 2 up to 4 x 4, and later grids use
// harder look-alikes. A play lasts 45 s after the count-down.
class MiniGameFindDiffScene : public MiniGameBaseLayer,
                              public MiniGameCountDownFinishedDelegate,
                              public MiniGameGameOverDelegate {
public:
    static constexpr int kTotalFrames = 2700;
    static constexpr int kBusyFrames = 40;
    static constexpr int kPictureSets = 8;
    static constexpr int kPointsPerFind = 2;
    static constexpr float kGap = 10;
    static constexpr float kFadeSeconds = 0.5f;
    enum { kPlaying = 0, kWaiting = -1, kFinished = 1 };

    // Null (logged) when the game or its display cannot be built.
    static engine::Scene* scene();
    static MiniGameFindDiffScene* create();
    bool init() override;
    const char* className() const override { return "MiniGameFindDiffScene"; }

    void goStart() override;
    void ToResult() override;
    void update(float dt) override;
    void GameTimeUpdate();
    // A picture set other than the previous grid's.
    int getPairId();
    // Chooses the odd picture's row and column by the number found.
    void confirmRuleDifId();
    void InitPicMatrix(int rows, int columns);
    // Clears the grid and deals a new one of the current size.
    void ChangMatrixStyle();
    void touchesBegan(engine::TouchSet& touches, engine::Event* event) override;

    void setDisplay(MiniGameCommomBgLayer* display) { display_ = display; }
    MiniGameCommomBgLayer* getDisplay() const { return display_; }
    int getPaused() const { return paused_; }
    void setPaused(int paused) { paused_ = paused; }
    int getRows() const { return rows_; }
    int getColumns() const { return columns_; }
    int getFound() const { return found_; }
    void setFound(int found) { found_ = found; }
    int getOddRow() const { return oddRow_; }
    int getOddColumn() const { return oddColumn_; }
    int getOddIndex() const { return oddIndex_; }
    int getLastPictureSet() const { return lastPictureSet_; }
    size_t getPictureCount() const { return pictures_.count(); }
    Picture* getPicture(size_t index) const { return pictures_.at(index); }
    engine::Sprite* getMarker() const { return marker_; }
    const engine::Size& getCellSize() const { return cellSize_; }
    int getScore() const { return score_; }
    int getBest() const { return best_; }
    int getElapsedFrames() const { return elapsed_; }
    void setElapsedFrames(int frames) { elapsed_ = frames; }
    bool isBusy() const { return busy_; }
    int getBusyCounter() const { return busyCounter_; }
    // Seconds left, as shown.
    int remainingSeconds() const { return (total_ - elapsed_) / 60; }

private:
    void tapPicture(Picture* picture);
    void endPlay();
    void showMarker(const std::string& name, const engine::Vec2& at);

    engine::RefArray<Picture> pictures_;
    engine::Sprite* marker_ = nullptr;          // a child of this layer
    MiniGameCommomBgLayer* display_ = nullptr;  // a sibling in the scene
    engine::Size cellSize_;
    int paused_ = kWaiting;
    int rows_ = 2;
    int columns_ = 2;
    int found_ = 0;
    int oddRow_ = 0;
    int oddColumn_ = 0;
    int oddIndex_ = 0;
    int lastPictureSet_ = -1;
    int total_ = kTotalFrames;
    int elapsed_ = 0;
    int score_ = 0;
    int best_ = 0;
    bool busy_ = false;
    int busyCounter_ = 0;
};
