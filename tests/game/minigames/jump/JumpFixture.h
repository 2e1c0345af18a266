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
#include "game/minigames/jump/BRFollow.h"
#include "game/minigames/jump/GameElement.h"
#include "game/minigames/jump/JumpGameLayer.h"
#include "game/minigames/jump/Jumper.h"
#include "game/minigames/jump/MiniGameJumpScene.h"
#include "tests/game/support/MiniGamePlayFixture.h"

// The game on the pack, with helpers to open the jump game, get past its tap screen, steer the
// jumper by tilting as a child would, and read the screens back.
class JumpTest : public MiniGamePlayTest {
protected:
    void SetUp() override {
        MiniGamePlayTest::SetUp();
        prepare();
    }
    void prepare() { MiniGamePlayTest::prepare(kMiniGameJump, 3); }
    MiniGameJumpScene* game() const { return find<MiniGameJumpScene>("MiniGameJumpScene"); }
    void passTap() {
        ASSERT_NE(harness->findByClass("MiniGameTapLayer"), nullptr);
        harness->tap(engine::Vec2(20, 20));
        harness->advanceFrames(1);
        ASSERT_EQ(harness->findByClass("MiniGameTapLayer"), nullptr);
    }
    MiniGameJumpScene* openGame() {
        push(MiniGameJumpScene::scene());
        return game();
    }
    static std::vector<GameElement*> pieces(const JumpGameLayer* l) {
        std::vector<GameElement*> out;
        for (engine::Node* n : l->getChildren())
            if (auto* p = dynamic_cast<GameElement*>(n)) out.push_back(p);
        return out;
    }
    // Removes every piece, so the jumper moves by its own speed alone.
    static void clearPieces(JumpGameLayer* l) {
        for (GameElement* e : pieces(l)) e->removeFromParentAndCleanup(true);
    }
    // Tilts for a sideways speed of `speed` points a frame (delivered next frame).
    void steer(float speed) { harness->tilt(speed / JumpGameLayer::kTiltSpeed, 0); }

    // The shortest signed way from x to `to` over the wrap at 0 and 320.
    static float wayTo(float from, float to) {
        float right = std::fmod(to - from + 640, 320.0f);
        return right <= 160 ? right : right - 320;
    }
    // Frames until the jumper, from height y at speed v, is at height `at` (rising first);
    // -1 when it never is within `limit` frames.
    static int framesToHeight(float y, float v, float at, int limit = 240) {
        for (int t = 1; t <= limit; ++t) {
            float before = y;
            v -= Jumper::kGravity;
            y += v;
            if ((before - at) * (y - at) <= 0 || std::fabs(y - at) < 20) return t;
        }
        return -1;
    }
    // A child's steering: towards the highest piece it can still reach in time, sideways over
    // the wrap. Once `retireAt` is reached it steers away from the pieces, to end the round.
    float controllerSpeed(const JumpGameLayer* l, int score, int retireAt) const {
        Jumper* j = l->getJumper();
        engine::Vec2 p = j->getPosition();
        float v = j->getVerticalSpeed();
        float halfWidth = (l->getPieceSize().width + j->getPicture()->getContentSize().width) / 2;
        bool found = false;
        float bestY = -1e9f, way = 0, nearest = 1e9f;
        for (GameElement* e : pieces(l)) {
            engine::Vec2 q = e->getPosition();
            float d = wayTo(p.x, q.x);
            if (score >= retireAt) {
                if (std::fabs(d) < std::fabs(nearest) && q.y < p.y + 200 && q.y > p.y - 300)
                    nearest = d;
                continue;
            }
            int t = framesToHeight(p.y, v, q.y);
            if (t < 0 || std::fabs(d) - halfWidth + 4 > 7.5f * t) continue;
            if (q.y > bestY) {
                bestY = q.y;
                way = d;
                found = true;
            }
        }
        if (score >= retireAt) return nearest < 1e9f ? (nearest > 0 ? -7.5f : 7.5f) : 0;
        return found ? std::clamp(way, -7.5f, 7.5f) : 0;
    }
    // Plays from the tap to the game-over panel; returns the frames played.
    int playToTheEnd(MiniGameJumpScene* g, int retireAt, const std::string& lookAs = "") {
        JumpGameLayer* l = g->getGameLayer();
        int frame = 0;
        bool looked = lookAs.empty();
        for (; frame < 60 * 240 && !harness->findByClass("MiniGameGameOver"); ++frame) {
            steer(controllerSpeed(l, g->getScore(), retireAt));
            harness->advanceFrames(1);
            if (!looked && g->getScore() > 400) {
                look(lookAs);
                looked = true;
            }
        }
        return frame;
    }
};
