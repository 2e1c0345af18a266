#pragma once

#include <string>

#include "engine/scene/Sprite.h"
#include "game/minigames/breakout/BreakOutWalls.h"

// One ball of the brick breaker: it moves by its speed each frame and bounces off the walls.
class Ball : public engine::Sprite {
public:
    static constexpr float kSpeed = 4;

    // Null (logged) when the picture cannot be loaded.
    static Ball* create(const std::string& file);
    const char* className() const override { return "Ball"; }

    // Aims the ball at `degrees` (0 to the right, 90 straight up) at kSpeed.
    void aim(float degrees);
    // Moves by `fraction` of one frame's speed, bouncing off the top and the sides. The ball
    // is lost (and hidden) once its centre falls below the floor.
    void SetBallPostion(const BreakOutWalls& walls, float fraction = 1);
    void lose();

    float getAngle() const { return angle_; }
    float getXSpeed() const { return xSpeed_; }
    float getYSpeed() const { return ySpeed_; }
    void setSpeed(float x, float y) {
        xSpeed_ = x;
        ySpeed_ = y;
    }
    void flipX() { xSpeed_ = -xSpeed_; }
    void flipY() { ySpeed_ = -ySpeed_; }
    bool isLost() const { return lost_; }

private:
    float angle_ = 0;  // radians
    float xSpeed_ = 0;
    float ySpeed_ = 0;
    bool lost_ = false;
};
