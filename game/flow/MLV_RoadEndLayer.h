#pragma once

#include <functional>

#include "engine/core/RefArray.h"
#include "engine/core/RefPtr.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

// The celebration over the map when the child has passed all five levels: confetti rains, the
// last house bounces with bursts of stars, a big prize cup pops up with three stars over it and
// a fanfare and a cheer play. It ends by itself after a few seconds or at a tap, puts the house
// back as it was, calls `onFinished` and removes itself. It takes taps the map's menus leave (so
// the home button still leads home) and leaves the back key to the map.
class MLV_RoadEndLayer : public engine::Layer {
public:
    static constexpr float kSeconds = 4.2f;
    // Taps this early are taken but do not end it: a child's next tap after the last screen
    // should not cut the moment short before it is seen.
    static constexpr float kSkipAfterSeconds = 0.5f;
    // Just after the menus (-128), so their items answer first.
    static constexpr int kTouchPriority = -127;
    static constexpr const char* kFanfare = "roadend.mp3";

    // `house` bounces while it plays (null: nothing bounces).
    static MLV_RoadEndLayer* create(engine::Node* house, std::function<void()> onFinished) {
        return engine::createAutoreleased<MLV_RoadEndLayer>(house, std::move(onFinished));
    }
    using Layer::init;
    bool init(engine::Node* house, std::function<void()> onFinished);
    const char* className() const override { return "MLV_RoadEndLayer"; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    bool touchBegan(engine::Touch* touch, engine::Event* event) override;

    // Ends it now: the house is put back, the pictures and effects go, `onFinished` runs.
    void finish();
    bool isFinished() const { return finished_; }
    float elapsed() const { return elapsed_; }

    engine::Node* getCard() const { return card_; }
    engine::Sprite* getCup() const { return cup_; }
    const engine::RefArray<engine::Sprite>& getStars() const { return stars_; }
    const engine::RefArray<engine::ParticleSystem>& getConfetti() const { return confetti_; }

private:
    void addCard();
    void addConfetti();
    void bounceHouse();
    void burstAtHouse();
    // Ends without a tap: the confetti still falling is handed to the scene to finish there.
    void endByItself();
    void restoreHouse();

    engine::RefPtr<engine::Node> house_;
    float houseScaleX_ = 1, houseScaleY_ = 1;
    std::function<void()> onFinished_;
    engine::Node* card_ = nullptr;  // children while attached
    engine::Sprite* cup_ = nullptr;
    engine::RefArray<engine::Sprite> stars_;
    engine::RefArray<engine::ParticleSystem> confetti_;
    float elapsed_ = 0;
    int burstsDone_ = 0;
    bool cheered_ = false;
    bool confettiStopped_ = false;
    bool cardLeaving_ = false;
    bool finished_ = false;
    unsigned fanfare_ = 0;
};
