#pragma once

#include <vector>

#include "engine/core/Geometry.h"
#include "game/minigames/MiniGameBaseLayer.h"
#include "game/minigames/MiniGameOverlayDelegates.h"
#include "game/minigames/fishing/BubbleTag.h"
#include "game/minigames/fishing/FishTag.h"
#include "game/minigames/fishing/ShellTag.h"

namespace engine {
class Scene;
}
class MiniGameCommomBgLayer;

// Fishing: a line with a hook swings under the boat like a pendulum; a tap casts it along its
// angle until it leaves the screen, then it reels back. A fish or open shell met on the way is
// caught, reeled up and flies into the boat: small fish 2, big fish 5, shells 10. Golden fish
// add five seconds. 45 s after the count-down.
class MiniGameFishingScene : public MiniGameBaseLayer,
                             public MiniGameCountDownFinishedDelegate,
                             public MiniGameGameOverDelegate {
public:
    enum { kPlaying = 0, kWaiting = -1, kFinished = 1 };
    enum HookState { kSwingRight = 0, kSwingLeft = 1, kCasting = 2, kReeling = 3 };
    static constexpr int kTotalFrames = 2700;
    static constexpr int kBonusFrames = 300;
    static constexpr float kSeaTop = 330;
    static constexpr float kRestLength = 25;
    static constexpr float kMaxAngle = 60;
    static constexpr int kStartFish = 5;
    static constexpr int kMaxShells = 2;
    // Attempts at starting the reel sound before the catch goes on in silence.
    static constexpr int kReelSoundTries = 3;

    // Null (logged) when the game or its display cannot be built.
    static engine::Scene* scene();
    static MiniGameFishingScene* create();
    bool init() override;
    const char* className() const override { return "MiniGameFishingScene"; }

    void goStart() override;
    void ToResult() override;
    void update(float dt) override;
    void GameTimeUpdate();
    void fishHookUpdate();
    FishTag* addOneFishToScene();
    void addShelleToScene();
    void addBubbleToScene();
    void touchesBegan(engine::TouchSet& touches, engine::Event* event) override;

    void setDisplay(MiniGameCommomBgLayer* display) { display_ = display; }
    MiniGameCommomBgLayer* getDisplay() const { return display_; }
    int getPaused() const { return paused_; }
    void setPaused(int paused) { paused_ = paused; }
    int getScore() const { return score_; }
    int getBest() const { return best_; }
    int getElapsedFrames() const { return elapsed_; }
    void setElapsedFrames(int frames) { elapsed_ = frames; }
    int remainingSeconds() const { return (total_ - elapsed_) / 60; }
    int getHookState() const { return hookState_; }
    float getAngle() const { return angle_; }
    void setAngle(float degrees) { angle_ = degrees; }
    float getLength() const { return length_; }
    float getReelSpeed() const { return reelSpeed_; }
    bool isCarrying() const { return carrying_; }
    unsigned getReelSound() const { return reelSound_; }
    float getLineUnit() const { return lineUnit_; }
    engine::Vec2 getLineOrigin() const { return lineOrigin_; }
    engine::Vec2 getBasketPoint() const { return basketPoint_; }
    engine::Sprite* getHook() const { return hook_; }
    engine::Sprite* getLine() const { return line_; }
    std::vector<FishTag*> fish() const;
    std::vector<ShellTag*> shells() const;
    std::vector<BubbleTag*> bubbles() const;
    // Where the hook would sit at `angle` degrees with `length` line units.
    engine::Vec2 hookPositionAt(float angle, float length) const;
    // A shell lying at `at` (as the shell timer would add one), for tests and the tour.
    ShellTag* addShellAt(engine::Vec2 at, int lifetime);
    // Makes the next fish added a golden one.
    void setBonusDue() { bonusTimer_ = bonusInterval_ + 1; }

private:
    void placeHook();
    void updateFish(FishTag* fish);
    void updateShell(ShellTag* shell);
    void updateBubble(BubbleTag* bubble);
    bool hookCanCatch(const engine::Node* thing) const;
    void hookCatch(float reelSpeed);
    void flyToTheBoat(engine::Sprite* thing, float lastScale);
    void landed(engine::Sprite* thing);
    void showRisingLabel(const char* picture, engine::Vec2 at, float rise);
    void startReelSound();
    void stopReelSound();
    void endPlay();

    MiniGameCommomBgLayer* display_ = nullptr;  // a sibling in the scene
    engine::Sprite* line_ = nullptr;            // children of this layer while it lives
    engine::Sprite* hook_ = nullptr;
    int paused_ = kPlaying;
    int total_ = kTotalFrames;
    int elapsed_ = 0;
    int score_ = 0;
    int best_ = 0;
    float lineUnit_ = 1;
    engine::Vec2 lineOrigin_;
    float restHeight_ = 0;
    engine::Vec2 wayPoint_;
    engine::Vec2 basketPoint_;
    float angle_ = 0;
    float length_ = kRestLength;
    float reelSpeed_ = 1;
    int hookState_ = kSwingRight;
    int swingBeforeCast_ = kSwingRight;
    bool carrying_ = false;
    int bonusTimer_ = 0;
    int bonusInterval_ = 0;
    int shellTimer_ = 0;
    int shellInterval_ = 0;
    int bubbleTimer_ = 0;
    int bubbleInterval_ = 0;
    unsigned reelSound_ = 0;
    bool pauseNoted_ = false;
};
