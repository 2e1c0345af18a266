#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"
#include "game/minigames/birdfly/BirdFollow.h"

class Bird;
class BirdFlyElement;
class MiniGameBirdFlyScene;
namespace engine {
class Sprite;
}

// The world of bird flight: the repeating ground, the bird and the things it meets, moved
// sideways by the camera. A finger held anywhere makes the bird climb.
class BirdFlyGameLayer : public engine::Layer {
public:
    // The world is this many 320-point views long.
    static constexpr float kWorldViews = 10000;
    static constexpr float kFirstSpawnX = 400;
    static constexpr float kSecondBand = 2000;
    static constexpr float kThirdBand = 3000;
    static constexpr float kFourthBand = 5000;
    static constexpr float kClimbSpeed = 3;
    // Things are made this far ahead of the bird, just beyond the right edge of the view.
    static constexpr float kSpawnAhead = 320 * 0.8f;

    static BirdFlyGameLayer* createLevel();
    bool init() override;
    const char* className() const override { return "BirdFlyGameLayer"; }
    void loadLevel();
    void update(float dt) override;
    void onExit() override;

    // Makes the next group of things once the bird has passed the next spawn x.
    void CreatWhiteBalloon_BlackBalloon();
    // The tap: every spawn x moves on by the distance the view has scrolled before it.
    void startFlying(float scrolled);
    void showLightning(engine::Vec2 at);

    void touchesBegan(engine::TouchSet& touches, engine::Event* event) override;
    void touchesEnded(engine::TouchSet& touches, engine::Event* event) override;
    void touchesCancelled(engine::TouchSet& touches, engine::Event* event) override;

    MiniGameBirdFlyScene* getScene() const;
    Bird* getBird() const { return bird_; }
    BirdFollow* getCamera() const { return camera_.get(); }
    engine::Sprite* getForeground() const { return foreground_; }
    bool isTouchAllowed() const { return touchAllowed_; }
    void setTouchAllowed(bool on) { touchAllowed_ = on; }
    bool isHolding() const { return holding_; }
    void setHolding(bool on) { holding_ = on; }
    float getNextSpawnX() const { return nextSpawnX_; }
    void setNextSpawnX(float x) { nextSpawnX_ = x; }
    float getSecondBand() const { return secondBand_; }
    float getThirdBand() const { return thirdBand_; }
    float getFourthBand() const { return fourthBand_; }

private:
    // The kind of the group due at bird x, drawing the band's random numbers.
    int groupKindAt(float x) const;
    void addGroup(int kind, int count, float x0);

    Bird* bird_ = nullptr;                  // a child
    engine::RefPtr<BirdFollow> camera_;     // run on this layer
    engine::Sprite* foreground_ = nullptr;  // a child
    bool touchAllowed_ = true;
    bool holding_ = false;
    float nextSpawnX_ = kFirstSpawnX;
    float secondBand_ = kSecondBand;
    float thirdBand_ = kThirdBand;
    float fourthBand_ = kFourthBand;
};
