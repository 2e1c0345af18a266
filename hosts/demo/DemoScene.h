#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/scene/Layer.h"

namespace engine {
class Sprite;
}

namespace demo {

// The engine demo: an evening playground drawn from pictures made in memory. Hills, a pulsing
// moon, twinkling stars, a spinning star, rising bubbles, a ball bouncing over a row of
// tinted and mirrored tiles, and a balloon that follows the tilt. A tap drops a star where it
// lands; a star dropped earlier can be dragged. Back ends the demo, menu pauses it.
class DemoScene : public engine::Layer {
public:
    // A scene holding the demo layer; null (and a log line) when the pictures cannot be made.
    static engine::Scene* scene();
    static DemoScene* create();
    bool init() override;
    const char* className() const override { return "DemoScene"; }

    bool touchBegan(engine::Touch* touch, engine::Event* event) override;
    void touchMoved(engine::Touch* touch, engine::Event* event) override;
    void touchEnded(engine::Touch* touch, engine::Event* event) override;
    void touchCancelled(engine::Touch* touch, engine::Event* event) override;
    void keyBackClicked() override;
    void keyMenuClicked() override;
    void didAccelerate(const engine::Acceleration& a) override;
    void update(float dt) override;

    // Stars dropped by taps, oldest first (for tests and tools).
    const std::vector<engine::Sprite*>& droppedStars() const { return dropped_; }
    bool isPaused() const { return paused_; }

    static constexpr size_t kMaxDroppedStars = 24;
    static constexpr int kTagBalloon = 10;
    static constexpr int kTagSpinner = 11;
    static constexpr int kTagBall = 12;

private:
    void addHills();
    void addMoonAndSky();
    void addTileRow();
    void addBall();
    void addSpinner();
    void addBubbles();
    void addBalloon();
    engine::Sprite* dropStar(const engine::Vec2& at);
    engine::Sprite* starAt(const engine::Vec2& at) const;
    void forget(engine::Sprite* star);

    engine::Size win_;
    std::minstd_rand random_{20261223};     // the demo's own, so the C generator stays untouched
    std::vector<engine::Sprite*> dropped_;  // children of this layer
    engine::Sprite* dragged_ = nullptr;
    engine::Node* balloon_ = nullptr;
    double tiltX_ = 0, tiltY_ = 0;
    bool paused_ = false;
};

}  // namespace demo
