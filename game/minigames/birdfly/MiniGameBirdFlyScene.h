#pragma once

#include <string>

#include "engine/core/Geometry.h"
#include "game/minigames/MiniGameBaseLayer.h"
#include "game/minigames/MiniGameOverlayDelegates.h"

namespace engine {
class Layer;
class Scene;
}  // namespace engine
class BirdFlyGameLayer;
class MiniGameCommomBgLayer;

// Bird flight: a bird flies right over a scrolling landscape; a held finger makes it climb,
// letting go makes it sink. Hearts and white balloons add time, black balloons take it, a storm
// cloud strikes the bird down. The score is the distance flown; when the 20 s clock runs out
// the bird glides to the ground and the play ends there. Starts with a tap.
class MiniGameBirdFlyScene : public MiniGameBaseLayer,
                             public MiniGameTapLayerFinishedDelegate,
                             public MiniGameGameOverDelegate {
public:
    static constexpr int kTotalFrames = 1200;
    static constexpr int kPlaySeconds = 20;
    static constexpr float kFlyingSpeed = 3.5f;
    static constexpr float kTakeOffSpeed = 3;
    static constexpr int kCloudLowY = 192;
    static constexpr int kCloudHighY = 288;
    enum { kPlaying = 0, kWaiting = -1, kLanded = 1, kFinished = 2 };

    // Null (logged) when the game or its display cannot be built.
    static engine::Scene* scene();
    static MiniGameBirdFlyScene* create();
    bool init() override;
    const char* className() const override { return "MiniGameBirdFlyScene"; }

    void LoadMiddleLayer();
    void goStart() override;
    void update(float dt) override;
    void GameTimeUpdate();
    void ChangeStateToResult();
    void ToResult() override;

    // A heart or balloon changed the clock by `frames`.
    void addTime(int frames) { total_ += frames; }
    // The bird has reached the ground.
    void birdLanded();
    // Where the next cloud (kind 4) or hill (kind 5) that comes round goes; moves the last x on.
    float nextSceneryX(int kind);
    // A "+3 s"-style label rising from `world` on this layer.
    void showLabel(const std::string& picture, engine::Vec2 world);
    // The height of the view in this layer's space (the window height on a phone).
    float getViewHeight() const { return viewHeight_; }

    void setDisplay(MiniGameCommomBgLayer* display) { display_ = display; }
    MiniGameCommomBgLayer* getDisplay() const { return display_; }
    BirdFlyGameLayer* getGameLayer() const { return gameLayer_; }
    engine::Layer* getMiddleLayer() const { return middleLayer_; }
    int getPaused() const { return paused_; }
    void setPaused(int paused) { paused_ = paused; }
    int getTotalFrames() const { return total_; }
    int getElapsedFrames() const { return elapsed_; }
    void setElapsedFrames(int frames) { elapsed_ = frames; }
    bool isTimeUp() const { return elapsed_ >= total_; }
    int getScore() const { return score_; }
    void setScore(int score) { score_ = score; }
    int getBest() const { return best_; }
    int getCoins() const { return coins_; }
    float getStartOffset() const { return startOffset_; }
    float getLastCloudX() const { return lastCloudX_; }
    float getLastHillX() const { return lastHillX_; }

private:
    MiniGameCommomBgLayer* display_ = nullptr;  // a sibling in the scene
    BirdFlyGameLayer* gameLayer_ = nullptr;     // a child
    engine::Layer* middleLayer_ = nullptr;      // a child
    float viewHeight_ = 480;
    int paused_ = kPlaying;
    int total_ = kTotalFrames;
    int elapsed_ = 0;
    int score_ = 0;
    int best_ = 0;
    int coins_ = 0;
    float startOffset_ = 0;
    float lastCloudX_ = 0;
    float lastHillX_ = 0;
};
