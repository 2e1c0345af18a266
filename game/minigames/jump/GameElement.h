#pragma once

#include "engine/scene/Sprite.h"

class JumpGameLayer;

// One floating piece of the jump game (a node with its picture as a child). Touched by the
// climbing jumper from any side, it pushes the jumper up and is used up; left far below, it is
// dropped.
class GameElement : public engine::Sprite {
public:
    enum { kPiece = 0 };
    static constexpr int kPictureCount = 16;
    // Pieces this far below the jumper are gone for good.
    static constexpr float kDropBelow = 480 * 0.8f;

    // A piece with the picture "d<picture>.png"; null when it is missing.
    static GameElement* create(int picture);
    using engine::Sprite::init;
    bool init(int picture);
    const char* className() const override { return "GameElement"; }

    void update(float dt) override;
    void propUpdate();

    engine::Sprite* getPicture() const { return picture_; }
    int getKind() const { return kind_; }

private:
    JumpGameLayer* layer() const;

    engine::Sprite* picture_ = nullptr;  // a child
    int kind_ = kPiece;
};
