#pragma once

#include <string>

#include "engine/core/Geometry.h"
#include "engine/scene/Sprite.h"

class BirdFlyGameLayer;
class MiniGameBirdFlyScene;

// A thing of bird flight: what the bird meets on the game layer (heart, white and black
// balloon, storm cloud) or scenery of the middle layer (cloud, hill). A picture-less sprite
// with its picture as a child; balloons also hang a string.
class BirdFlyElement : public engine::Sprite {
public:
    enum Kind {
        kHeart = 0,
        kWhiteBalloon = 1,
        kBlackBalloon = 2,
        kStormCloud = 3,
        kCloud = 4,
        kHill = 5,
    };
    // Frames added to or taken from the clock.
    static constexpr int kHeartFrames = 180;
    static constexpr int kWhiteBalloonFrames = 60;
    static constexpr int kBlackBalloonFrames = 180;
    static constexpr float kBounceSpeed = 9;
    // Balloons and storm clouds must overlap this much of the box before they count.
    static constexpr float kTightHit = 0.7f;
    // Balloons start rising once this close to the left edge of the view.
    static constexpr float kRiseFromX = 320 * 1.4f;

    // Null (logged) for an unknown kind or a missing picture.
    static BirdFlyElement* create(int kind);
    using engine::Sprite::init;
    bool init(int kind);
    const char* className() const override { return "BirdFlyElement"; }

    void update(float dt) override;
    // Balloons rise once near enough.
    void MoveProcess();
    // Clouds and hills gone off the left come round again on the right.
    void CloudAndGrassProcess();

    // Whether the bird at `p` with a picture of `birdSize` touches this thing.
    bool touchesBird(engine::Vec2 p, engine::Size birdSize) const;

    int getKind() const { return kind_; }
    engine::Sprite* getPicture() const { return picture_; }
    const engine::Size& getPictureSize() const { return pictureSize_; }
    float getRisingSpeed() const { return risingSpeed_; }
    void setRisingSpeed(float v) { risingSpeed_ = v; }
    int getIndex() const { return index_; }
    void setIndex(int i) { index_ = i; }
    static std::string pictureFor(int kind);

private:
    MiniGameBirdFlyScene* scene() const;
    BirdFlyGameLayer* gameLayer() const;
    // x in the 320 x 480 frame of the scene layer (what the view shows from 0 to 320).
    float frameX() const;
    void hitBird(BirdFlyGameLayer* layer);

    engine::Sprite* picture_ = nullptr;  // a child
    engine::Size pictureSize_;
    int kind_ = kHeart;
    float risingSpeed_ = 0;
    int index_ = 0;
};
