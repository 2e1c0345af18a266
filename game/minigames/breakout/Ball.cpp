/*
 * Moves one ball by its speed, turning it at the walls and marking it lost under the floor. A lost
 * ball ignores further moves, and counting the loss is left to the caller.
 */
#include "game/minigames/breakout/Ball.h"

#include <cmath>

#include "engine/core/Ref.h"

Ball* Ball::create(const std::string& file) {
    auto* ball = new Ball();
    if (!ball->initWithFile(file)) {
        delete ball;
        return nullptr;
    }
    ball->autorelease();
    return ball;
}

void Ball::aim(float degrees) {
    // Straight up, 90 degrees, gives speeds of about 0 and 4. Later bounces change the speeds but
    // not angle_.
    angle_ = degrees * static_cast<float>(M_PI) / 180;
    xSpeed_ = kSpeed * std::cos(angle_);
    ySpeed_ = kSpeed * std::sin(angle_);
}

void Ball::SetBallPostion(const BreakOutWalls& walls, float fraction) {
    if (lost_) return;
    engine::Size s = getContentSize();
    engine::Vec2 p = getPosition();
    float y = p.y + ySpeed_ * fraction;
    // The limit is for the centre: a top of 380 and a ball 20 high stop it at 370.
    float highest = walls.top - s.height / 2;
    if (y > highest) {
        ySpeed_ = -ySpeed_;
        y = highest;
    }
    float x = p.x + xSpeed_ * fraction;
    float leftmost = walls.left + s.width / 2;
    float rightmost = walls.right - s.width / 2;
    if (x < leftmost || x > rightmost) {
        xSpeed_ = -xSpeed_;
        x = x < leftmost ? leftmost : rightmost;
    }
    setPosition(x, y);
    if (y < walls.floor) lose();
}

void Ball::lose() {
    lost_ = true;
    setVisible(false);
}
