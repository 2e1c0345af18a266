#pragma once

#include "engine/core/Geometry.h"
#include "game/minigames/MiniGameBaseLayer.h"
#include "game/minigames/MiniGameOverlayDelegates.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine
class MiniGameCommomBgLayer;
class ThingTag;

// The catch game: things fall from the top; the child tilts the device to move an open box
// along the bottom and catch them. A thing in the box's middle scores 2, the special thing 5;
// the penalty thing takes 3 s off the clock. The box wraps at the edges. 45 s of play after
// the tap to start.
class MiniGameGetThingScene : public MiniGameBaseLayer,
                              public MiniGameTapLayerFinishedDelegate,
                              public MiniGameGameOverDelegate {
public:
    static constexpr int kTotalFrames = 2700;
    static constexpr int kPenaltyFrames = 180;
    static constexpr float kMaxTilt = 0.6f;
    static constexpr float kTiltSpeed = 25 * 0.5f;
    static constexpr int kScoreThing = 2;
    static constexpr int kScoreSpecial = 5;
    enum { kWaiting = -1, kPlaying = 0, kFinished = 1 };

    // Null (logged) when the game or its display cannot be built.
    static engine::Scene* scene();
    static MiniGameGetThingScene* create();
    bool init() override;
    const char* className() const override { return "MiniGameGetThingScene"; }
    void onEnter() override;

    void goStart() override;
    void update(float dt) override;
    void GameTimeUpdate();
    void addThingToScene();
    void didAccelerate(const engine::Acceleration& a) override;
    void didOperate();
    void manRunAction();
    void ToResult() override;

    // A thing fell into the box's middle: its score or its penalty.
    void thingCaught(int kind);

    void setDisplay(MiniGameCommomBgLayer* display) { display_ = display; }
    MiniGameCommomBgLayer* getDisplay() const { return display_; }
    engine::Sprite* getBoxBack() const { return boxBack_; }
    engine::Sprite* getBoxFront() const { return boxFront_; }
    const engine::Size& getBoxSize() const { return boxSize_; }
    int getPaused() const { return paused_; }
    void setPaused(int paused) { paused_ = paused; }
    int getScore() const { return score_; }
    int getBest() const { return best_; }
    int getElapsedFrames() const { return elapsed_; }
    void setElapsedFrames(int frames) { elapsed_ = frames; }
    int getSpawnInterval() const { return spawnInterval_; }
    float getBoxSpeed() const { return boxSpeed_; }
    float getUnit() const { return unit_; }
    float getFallFactor() const { return fallFactor_; }
    const engine::Size& getWindowSize() const { return size_; }
    // Penalty (kind 1) and special (kind 2) things made so far in the band of `seconds`.
    int penaltiesInBand(int seconds) const;
    int specialsInBand(int seconds) const;

    // The band of whole seconds 0-10, 11-20, 21-30, 31-45; -1 after 45.
    static int bandOf(int seconds);

private:
    // The interval before the next thing and the kind of this one, for r drawn first.
    int nextInterval(int band);
    int chooseKind(int band, int r);
    void endPlay();
    void showTime();

    struct BandCounts {
        int penalties = 0;
        int specials = 0;
    };

    MiniGameCommomBgLayer* display_ = nullptr;  // a sibling in the scene
    engine::Sprite* boxBack_ = nullptr;         // a child
    engine::Sprite* boxFront_ = nullptr;        // a child
    engine::Size boxSize_;
    engine::Size size_;
    int paused_ = kWaiting;
    int total_ = kTotalFrames;
    int elapsed_ = 0;
    int score_ = 0;
    int best_ = 0;
    float unit_ = 1;
    float fallFactor_ = 1;
    int spawnInterval_ = 30;
    int spawnTimer_ = 0;
    float boxSpeed_ = 0;
    engine::Acceleration tilt_;
    BandCounts bands_[4];
};
