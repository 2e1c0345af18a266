#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/stage/Director.h"
#include "engine/ui/Menu.h"
#include "game/app/GameKeys.h"
#include "game/app/MiniGamePropInfo.h"
#include "game/app/MiniGameSharedService.h"
#include "game/minigames/MiniGameBoxScene.h"
#include "game/minigames/MiniGameCommomBgLayer.h"
#include "game/minigames/MiniGameGlobals.h"
#include "game/minigames/MiniGameResult.h"
#include "game/minigames/MiniGameScrollView.h"
#include "game/minigames/getthing/MiniGameGetThingScene.h"
#include "game/minigames/getthing/ThingTag.h"
#include "tests/game/support/MiniGamePlayFixture.h"

// The game on the pack, with helpers to open the catch game, get past its tap screen, steer
// its box by tilting as a child would, and read the screens back.
class GetThingTest : public MiniGamePlayTest {
protected:
    void SetUp() override {
        MiniGamePlayTest::SetUp();
        prepare();
    }
    void prepare() { MiniGamePlayTest::prepare(kMiniGameGetThing, 5); }
    MiniGameGetThingScene* game() const {
        return find<MiniGameGetThingScene>("MiniGameGetThingScene");
    }
    void passTap() {
        ASSERT_NE(harness->findByClass("MiniGameTapLayer"), nullptr);
        harness->tap(engine::Vec2(20, 20));
        harness->advanceFrames(1);
        ASSERT_EQ(harness->findByClass("MiniGameTapLayer"), nullptr);
    }
    MiniGameGetThingScene* startGame() {
        push(MiniGameGetThingScene::scene());
        passTap();
        MiniGameGetThingScene* g = game();
        if (g) {
            EXPECT_EQ(g->getPaused(), MiniGameGetThingScene::kPlaying);
        }
        return g;
    }
    static std::vector<ThingTag*> things(const MiniGameGetThingScene* g) {
        std::vector<ThingTag*> out;
        for (engine::Node* n : g->getChildren())
            if (auto* t = dynamic_cast<ThingTag*>(n)) out.push_back(t);
        return out;
    }
    // A thing of `kind` falling at `speed` from `at`, as if it had just been made.
    static ThingTag* drop(MiniGameGetThingScene* g, int kind, engine::Vec2 at, float speed = 2) {
        ThingTag* t = ThingTag::create(kind, speed);
        if (!t) return nullptr;
        t->setPosition(at);
        g->addChild(t, 2);
        t->scheduleUpdate();
        return t;
    }
    // Tilts for a box speed of `speed` points a frame (delivered next frame).
    void steer(float speed) { harness->tilt(speed / MiniGameGetThingScene::kTiltSpeed, 0); }

    // The shortest signed way from the box at x to `to`, over the wrap (the box leaves at
    // 320 + w/2 and comes back at -w/2).
    static float wayTo(float from, float to, float boxWidth) {
        float period = 320 + boxWidth;
        float right = std::fmod(to - from + 2 * period, period);
        return right <= period / 2 ? right : right - period;
    }
    // A child's steering: under the good thing that arrives first and can still be reached,
    // and away from a penalty thing about to land in the box.
    float controllerSpeed(const MiniGameGetThingScene* g) const {
        engine::Vec2 box = g->getBoxBack()->getPosition();
        engine::Size b = g->getBoxSize();
        float best = 1e9f;
        float way = 0;
        bool found = false;
        for (ThingTag* t : things(g)) {
            if (t->getState() != ThingTag::kFalling) continue;
            engine::Size s = t->getThingSize();
            float rim = box.y + 0.25f * b.height;
            float top = box.y + (b.height + s.height) / 2;
            if (t->getPositionY() <= rim) continue;
            float frames = std::max(0.0f, (t->getPositionY() - top) / t->getFallSpeed());
            float d = wayTo(box.x, t->getPositionX(), b.width);
            float reach = (b.width - s.width) * 0.28f - 2;
            if (t->getKind() == ThingTag::kPenaltyKind) {
                if (frames < 12 && std::fabs(d) < (b.width + s.width) / 2) {
                    way = d > 0 ? -7.5f : 7.5f;
                    found = true;
                    best = -1;
                }
                continue;
            }
            if (std::fabs(d) - reach > 7.5f * frames) continue;  // too far already
            if (frames < best) {
                best = frames;
                way = d;
                found = true;
            }
        }
        if (!found) return 0;
        return std::clamp(way, -7.5f, 7.5f);
    }
    // Plays to the game-over panel by tilting each frame; returns the frames played.
    int playToTheEnd(MiniGameGetThingScene* g, const std::string& lookAs = "") {
        int frame = 0;
        bool looked = lookAs.empty();
        for (; frame < 60 * 70 && !harness->findByClass("MiniGameGameOver"); ++frame) {
            steer(controllerSpeed(g));
            harness->advanceFrames(1);
            if (!looked && g->getElapsedFrames() > 25 * 60) {
                look(lookAs);
                looked = true;
            }
        }
        return frame;
    }
};
