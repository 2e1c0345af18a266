#pragma once

#include "game/minigames/MiniGameBaseLayer.h"
#include "game/minigames/MiniGameOverlayDelegates.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine
class JumpGameLayer;
class MiniGameCommomBgLayer;

// The jump game: after the tap to start the character leaps and climbs on floating pieces,
// steered by the tilt; the camera follows it and the backgrounds scroll at a quarter speed.
// The score is the height reached; the play ends 480 points below the top of the last rise.
class MiniGameJumpScene : public MiniGameBaseLayer,
                          public MiniGameTapLayerFinishedDelegate,
                          public MiniGameGameOverDelegate {
public:
    // Before the tap the game plays already: the character hops in place.
    enum { kPlaying = 0, kWaiting = kPlaying, kFallDetected = 1, kFinished = 2 };
    static constexpr float kStripHeight = 480 * 100;

    // Null (logged) when the game or its display cannot be built.
    static engine::Scene* scene();
    static MiniGameJumpScene* create();
    bool init() override;
    const char* className() const override { return "MiniGameJumpScene"; }

    // Shows the tap screen over the parent scene; the character hops in place until then.
    void initTapLayer();
    void goStart() override;
    void update(float dt) override;
    void ToResult() override;
    // The jumper fell too far: the next frame shows the game-over panel.
    void fallDetected();

    void setDisplay(MiniGameCommomBgLayer* display) { display_ = display; }
    MiniGameCommomBgLayer* getDisplay() const { return display_; }
    JumpGameLayer* getGameLayer() const { return gameLayer_; }
    engine::Sprite* getBackgroundStrip() const { return strip_; }
    engine::Sprite* getBackgroundFront() const { return front_; }
    int getPaused() const { return paused_; }
    void setPaused(int paused) { paused_ = paused; }
    int getScore() const { return score_; }
    void setScore(int score) { score_ = score; }
    int getBest() const { return best_; }
    int getCoins() const { return coins_; }

private:
    MiniGameCommomBgLayer* display_ = nullptr;  // a sibling in the scene
    JumpGameLayer* gameLayer_ = nullptr;        // a child
    engine::Sprite* strip_ = nullptr;           // a child
    engine::Sprite* front_ = nullptr;           // a child
    int paused_ = kPlaying;
    int score_ = 0;
    int best_ = 0;
    int coins_ = 0;
};
