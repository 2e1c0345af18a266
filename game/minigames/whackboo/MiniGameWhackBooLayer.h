#pragma once

#include <cstdint>

#include "engine/core/Geometry.h"
#include "game/minigames/MiniGameBaseLayer.h"
#include "game/minigames/MiniGameOverlayDelegates.h"
#include "game/minigames/whackboo/MiniGameWhackItem.h"
#include "game/minigames/whackboo/WhackTierTables.h"

namespace engine {
class Scene;
}
class MiniGameCommomBgLayer;

// One slot of a wave's plan: the kind to raise, and whether it has been placed.
struct whackSelectState {
    int kind = kWhackNone;
    bool chosen = false;
};

// Whack-a-ghost: nine holes in a 3 x 3 grid; every 1.2 s a wave of items rises out of free
// holes. Coins score, a clock gives five seconds, a bomb takes five, a shielded coin needs two
// taps. The waves follow six tiers chosen by the seconds played, each with quotas of the
// special items per band of seconds.
class MiniGameWhackBooLayer : public MiniGameBaseLayer,
                              public MiniGameCountDownFinishedDelegate,
                              public MiniGameGameOverDelegate {
public:
    static constexpr int kHoleCount = 9;
    static constexpr int kTotalFrames = 2700;
    static constexpr float kWaveSeconds = 1.2f;
    static constexpr float kSecondSeconds = 1.0f;
    enum { kPlaying = 0, kWaiting = -1, kFinished = 1 };

    // Score of the current play; starts at 0 whenever a layer is created.
    static int score;

    // Null (logged) when the game or its display cannot be built.
    static engine::Scene* scene();
    static MiniGameWhackBooLayer* create();
    bool init() override;
    const char* className() const override { return "MiniGameWhackBooLayer"; }

    void goStart() override;
    void ToResult() override;
    void update(float dt) override;
    void createWhack(float dt);
    void updateTime(float dt);
    void updateCurrentStep(int seconds);

    void init10To20Info();
    void init20To30Info();
    void init30To40Info();
    void init40To50Info();
    void init50To60Info();
    void init60To70Info();
    // Plans a wave of c0 coins, c1 double coins, c2 shielded coins, c3 clocks, c4 bombs.
    void resetCardTypeInfo(int c0, int c1, int c2, int c3, int c4);
    // Puts `kind` on a random free item; false when every item is taken.
    bool initWhackType(int kind);
    void selectCardItemMenuCallFunc(engine::Ref* sender);

    void setDisplay(MiniGameCommomBgLayer* display) { display_ = display; }
    MiniGameCommomBgLayer* getDisplay() const { return display_; }
    MiniGameWhackItem* getItem(int index) const;
    const whackSelectState& getSlotState(int index) const { return slots_[index]; }
    int getBest() const { return best_; }
    int getElapsedFrames() const { return elapsed_; }
    void setElapsedFrames(int frames) { elapsed_ = frames; }
    int getPaused() const { return paused_; }
    void setPaused(int paused) { paused_ = paused; }
    int getSeconds() const { return seconds_; }
    void setSeconds(int seconds) { seconds_ = seconds; }
    int getTier() const { return tier_; }
    int getNextTier() const { return nextTier_; }
    int getWaveCount() const { return waveCount_; }
    void setWaveCount(int count) { waveCount_ = count; }
    // Quota and used count of kind 1-4 (double, shield, clock, bomb) in the current band.
    int getQuota(int kind) const { return quota_[kind]; }
    int getUsed(int kind) const { return used_[kind]; }
    void setQuota(int kind, int quota, int used) {
        if (kind < 1 || kind > 4) return;
        quota_[kind] = quota;
        used_[kind] = used;
    }
    // Seconds left, as shown.
    int remainingSeconds() const;

private:
    bool buildHoles();
    int left(int kind) const { return quota_[kind] - used_[kind]; }
    bool has(int kind) const { return left(kind) > 0; }
    // Plans a wave from tier `tierIndex` (0-5) of the tier tables.
    void dealWave(int tierIndex);
    int scaledLeft(int kind, whacktiers::Scale scale) const;
    bool guardsHold(uint32_t guards, int a, int b) const;
    void endPlay();

    engine::Size size_;
    whackSelectState slots_[kHoleCount];
    MiniGameWhackItem* items_[kHoleCount] = {};  // children of the holes while this layer lives
    MiniGameCommomBgLayer* display_ = nullptr;   // a sibling in the scene
    int best_ = 0;
    int total_ = kTotalFrames;
    int elapsed_ = 0;
    int paused_ = kWaiting;
    int seconds_ = 0;
    int tier_ = 1;
    int nextTier_ = 1;
    int waveCount_ = 0;
    // Index 1-4: double coin, shielded coin, clock, bomb; index 0 unused.
    int quota_[5] = {-1, -1, -1, -1, -1};
    int used_[5] = {0, 0, 0, 0, 0};
};
