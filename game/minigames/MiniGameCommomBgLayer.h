#pragma once

#include "engine/fx/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ProgressBar.h"
#include "game/minigames/MiniGameImageLabelSprite.h"

// The heads-up display above a mini-game: top bar, pause button, optional count-down timer,
// score and, in a key-earning run, the bar towards the target with the key that wobbles and
// sparkles once the target is reached. The game feeds it time and score every frame.
class MiniGameCommomBgLayer : public engine::Layer {
public:
    // Key states.
    enum { kKeyWaiting = 0, kKeyWobbling = 1, kKeyResting = 2, kKeyEnded = 3 };
    static constexpr int kWobbleFrames = 120;
    static constexpr int kRestFrames = 80;

    // Null (logged) when the display cannot be built; games must check.
    static MiniGameCommomBgLayer* creatUILayer(bool showTimer, int initialTime);
    bool init() override;
    const char* className() const override { return "MiniGameCommomBgLayer"; }

    // Shown on the next frame; a negative value shows nothing new.
    void getScoreAndTimer(int time, int score);
    // The game's time is up: the key stops (nothing in free play).
    void KeyAndKeyEffectEnd();
    // The pause button: pushes the pause screen.
    void Pause(engine::Ref* sender);
    void ProgressBarProcess();
    void update(float dt) override;

    // Set when the pause screen opens; the fishing game reads and clears it.
    bool getIsPause() const { return isPause_; }
    void setIsPause(bool on) { isPause_ = on; }

    bool isFreePlay() const { return freePlay_; }
    bool isShowTimer() const { return showTimer_; }
    int getTime() const { return time_; }
    int getScore() const { return score_; }
    int getKeyState() const { return keyState_; }
    int getKeyCounter() const { return keyCounter_; }
    engine::Layer* getDisplayLayer() const { return displayLayer_; }
    MiniGameImageLabelSprite* getTimerLabel() const { return timerLabel_; }
    MiniGameImageLabelSprite* getScoreLabel() const { return scoreLabel_; }
    engine::ProgressBar* getProgressBar() const { return progressBar_; }
    engine::Sprite* getKeyIcon() const { return keyIcon_; }
    engine::ParticleSystem* getKeySparkles() const { return keySparkles_; }

private:
    bool buildTimer();
    bool buildKeyRun(float barWidth);
    bool buildFreePlay(float barWidth);
    void startWobble();
    void stopWobble();
    MiniGameImageLabelSprite* digitLabel();

    bool showTimer_ = false;
    int lastTick_ = 11;
    int time_ = 0;
    int score_ = 0;
    bool isPause_ = false;
    bool freePlay_ = false;
    int keyState_ = kKeyWaiting;
    int keyCounter_ = 0;
    // Children of this layer while it lives.
    engine::Layer* displayLayer_ = nullptr;
    MiniGameImageLabelSprite* timerLabel_ = nullptr;
    MiniGameImageLabelSprite* scoreLabel_ = nullptr;
    engine::ProgressBar* progressBar_ = nullptr;
    engine::Sprite* keyIcon_ = nullptr;
    engine::ParticleSystem* keySparkles_ = nullptr;
};
