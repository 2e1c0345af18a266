#pragma once

#include <algorithm>
#include <cmath>

#include "game/minigames/MiniGameCommomBgLayer.h"
#include "game/minigames/breakout/MiniGameBreakOutScene.h"
#include "tests/game/support/MiniGamePlayFixture.h"

// The brick breaker on the pack, with a paddle controller that plays it as a child would.
class BreakOutTest : public MiniGamePlayTest {
protected:
    void SetUp() override {
        MiniGamePlayTest::SetUp();
        prepare(kMiniGameBreakOut, 5);
    }
    MiniGameBreakOutScene* game() const {
        return find<MiniGameBreakOutScene>("MiniGameBreakOutScene");
    }
    MiniGameBreakOutScene* startGame() {
        push(MiniGameBreakOutScene::scene());
        return game();
    }
    // A ball at `at` moving by `speed` each frame, as if it had come off the paddle.
    static Ball* ballAt(MiniGameBreakOutScene* g, engine::Vec2 at, engine::Vec2 speed) {
        std::vector<Ball*> balls = g->balls();
        Ball* ball = balls.empty() ? nullptr : balls.front();
        if (!ball) return nullptr;
        ball->setPosition(at);
        ball->setSpeed(speed.x, speed.y);
        return ball;
    }
    // Where a falling ball will cross height `y`, folded off the side walls.
    static float landingX(const MiniGameBreakOutScene* g, const Ball* ball, float y) {
        const BreakOutWalls& w = g->getWalls();
        float half = ball->getContentSize().width / 2;
        float lo = w.left + half, hi = w.right - half, span = hi - lo;
        float t = (ball->getPosition().y - y) / -ball->getYSpeed();
        float x = ball->getPosition().x + ball->getXSpeed() * t - lo;
        x = std::fmod(std::fabs(x), 2 * span);
        return lo + (x > span ? 2 * span - x : x);
    }

    // The controller: one finger low on the screen keeps the paddle under the ball that will
    // land first (or under a falling prop when no ball falls); a second finger taps the upper
    // screen to fire a rocket that rides on the paddle.
    struct Paddle {
        engine::Harness& harness;
        engine::Vec2 finger{160, 40};
        bool down = false;

        void steer(MiniGameBreakOutScene* g) {
            Plate* plate = g->getPlate();
            float top = plate->getPosition().y + plate->getContentSize().height / 2;
            float target = plate->getPosition().x;
            float soonest = 1e9f;
            for (Ball* ball : g->balls()) {
                if (ball->isLost() || ball->getYSpeed() >= 0) continue;
                float y = top + ball->getContentSize().height / 2;
                float t = (ball->getPosition().y - y) / -ball->getYSpeed();
                if (t < soonest) {
                    soonest = t;
                    target = landingX(g, ball, y);
                }
            }
            if (soonest > 60) {
                for (PropElement* prop : {g->getExtraBallProp(), g->getRocketProp()})
                    if (prop && prop->isActive() && prop->getPosition().y > 0)
                        target = prop->getPosition().x;
            }
            // A finger the paddle could not follow (held at a wall) is put down again on it.
            if (down && std::fabs(finger.x - plate->getPosition().x) > 1) lift();
            if (!down) {
                finger.x = plate->getPosition().x;
                harness.touchDown(finger, 0);
                down = true;
            }
            finger.x += target - plate->getPosition().x;
            harness.touchMove(finger, 0);
            PropElement* rocket = g->getRocket();
            if (rocket && rocket->getRocketState() == PropElement::kOnPaddle) {
                harness.touchDown({160, 300}, 1);
                harness.advanceFrames(1);
                harness.touchUp({160, 300}, 1);
            }
        }
        void lift() {
            if (down) harness.touchUp(finger, 0);
            down = false;
        }
    };
    // Plays with the controller until the game-over panel shows. Angles never change, so the
    // last few bricks can take long to meet: once the target is passed and no brick has
    // broken for 20 s, the controller lets the balls drop, as a child in a hurry would.
    void playToTheEnd(MiniGameBreakOutScene* g, int frames = 60 * 300) {
        Paddle paddle{*harness};
        int lastScore = -1, still = 0;
        for (int f = 0; f < frames && !harness->findByClass("MiniGameGameOver"); ++f) {
            still = g->getScore() == lastScore ? still + 1 : 0;
            lastScore = g->getScore();
            bool giveUp = lastScore >= targetScore && still > 60 * 20;
            if (g->getState() == MiniGameBreakOutScene::kPlaying && !giveUp) paddle.steer(g);
            if (giveUp) paddle.lift();
            harness->advanceFrames(1);
            if (f == 60 * 20) look("breakout_play");
        }
        paddle.lift();
        harness->advanceFrames(1);
    }
};
