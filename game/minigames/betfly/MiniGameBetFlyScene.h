#pragma once

#include "engine/core/Geometry.h"
#include "game/minigames/MiniGameBaseLayer.h"
#include "game/minigames/MiniGameOverlayDelegates.h"
#include "game/minigames/betfly/FlyTag.h"
#include "game/minigames/betfly/MiniGameBetFlyTapLayer.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine
class MiniGameCommomBgLayer;

// Fly swatting: flies crawl out from under a lid, rest a second, then fly off in a straight
// line; a tap on a flying fly swats it for a point. Flies come faster and more often as the
// 45 s play goes on. Starts with its own tap screen, then the count-down.
class MiniGameBetFlyScene : public MiniGameBaseLayer,
                            public MiniGameCountDownFinishedDelegate,
                            public MiniGameBetFlyTapLayerFinishedDelegate,
                            public MiniGameGameOverDelegate {
public:
    static constexpr int kTotalFrames = 2700;
    static constexpr float kLidRadius = 50;
    enum { kPlaying = 0, kWaiting = -1, kFinished = 1 };

    // Null (logged) when the game or its display cannot be built.
    static engine::Scene* scene();
    static MiniGameBetFlyScene* create();
    bool init() override;
    const char* className() const override { return "MiniGameBetFlyScene"; }

    // Shows the tap screen over the parent scene; play waits for it and the count-down.
    void initTapLayer();
    void goToStart() override;
    void initCountDownLayer();
    void goStart() override;
    void update(float dt) override;
    void GameTimeUpdate();
    void addFlyToScene();
    void ToResult() override;

    void touchesBegan(engine::TouchSet& touches, engine::Event* event) override;
    void touchesEnded(engine::TouchSet& touches, engine::Event* event) override;
    void touchesCancelled(engine::TouchSet& touches, engine::Event* event) override;

    // A fly took the armed swat: one point, and the swat is spent.
    void flySwatted();

    void setDisplay(MiniGameCommomBgLayer* display) { display_ = display; }
    MiniGameCommomBgLayer* getDisplay() const { return display_; }
    engine::Sprite* getLid() const { return lid_; }
    int getScore() const { return score_; }
    void setScore(int score) { score_ = score; }
    int getBest() const { return best_; }
    int getPaused() const { return paused_; }
    void setPaused(int paused) { paused_ = paused; }
    int getElapsedFrames() const { return elapsed_; }
    void setElapsedFrames(int frames) { elapsed_ = frames; }
    int getSpawnInterval() const { return spawnInterval_; }
    int getSpawnTimer() const { return spawnTimer_; }
    const engine::Size& getWindowSize() const { return size_; }
    float getUnit() const { return unit_; }
    bool isSwatArmed() const { return swatArmed_; }
    engine::Vec2 getSwatPoint() const { return swatPoint_; }
    // The interval after, and the speed of a fly made at, `seconds` of play.
    static int spawnIntervalAt(int seconds);
    static float flySpeedAt(int seconds);

private:
    void endPlay();

    MiniGameCommomBgLayer* display_ = nullptr;  // a sibling in the scene
    engine::Sprite* lid_ = nullptr;             // a child
    engine::Size size_;
    int paused_ = kPlaying;
    int total_ = kTotalFrames;
    int elapsed_ = 0;
    int score_ = 0;
    int best_ = 0;
    float unit_ = 1;
    int spawnInterval_ = 60;
    int spawnTimer_ = 0;
    engine::Vec2 swatPoint_;
    bool swatArmed_ = false;
};
