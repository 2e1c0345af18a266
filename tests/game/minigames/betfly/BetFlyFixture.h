#pragma once

#include <vector>

#include "game/app/GameKeys.h"
#include "game/minigames/MiniGameCommomBgLayer.h"
#include "game/minigames/MiniGameGlobals.h"
#include "game/minigames/MiniGameResult.h"
#include "game/minigames/betfly/MiniGameBetFlyScene.h"
#include "tests/game/support/MiniGamePlayFixture.h"

// The game on the pack, with helpers to open the fly game, get past its tap screen and
// count-down, and reach its flies.
class BetFlyTest : public MiniGamePlayTest {
protected:
    void SetUp() override {
        MiniGamePlayTest::SetUp();
        prepare();
    }
    void prepare() { MiniGamePlayTest::prepare(kMiniGameBetFly, 11); }
    MiniGameBetFlyScene* game() const { return find<MiniGameBetFlyScene>("MiniGameBetFlyScene"); }
    // Touches the tap screen, then waits out the count-down.
    void passTapAndCountDown() {
        engine::Node* tap = harness->findByClass("MiniGameBetFlyTapLayer");
        ASSERT_NE(tap, nullptr);
        harness->tap(engine::Vec2(20, 20));
        harness->advanceFrames(1);
        ASSERT_EQ(harness->findByClass("MiniGameBetFlyTapLayer"), nullptr);
        wait(4.1);
    }
    // Opens the game as the hub would and brings it to play.
    MiniGameBetFlyScene* startGame() {
        push(MiniGameBetFlyScene::scene());
        passTapAndCountDown();
        MiniGameBetFlyScene* g = game();
        if (g) {
            EXPECT_EQ(g->getPaused(), MiniGameBetFlyScene::kPlaying);
        }
        return g;
    }
    static std::vector<FlyTag*> flies(const MiniGameBetFlyScene* g) {
        std::vector<FlyTag*> out;
        for (engine::Node* n : g->getChildren())
            if (auto* fly = dynamic_cast<FlyTag*>(n)) out.push_back(fly);
        return out;
    }
    // Plays until the first fly has left the lid and flies; null if none does.
    FlyTag* firstFlyingFly(MiniGameBetFlyScene* g) {
        for (int frame = 0; frame < 300; ++frame) {
            for (FlyTag* fly : flies(g))
                if (fly->getState() == FlyTag::kFlying) return fly;
            harness->advanceFrames(1);
        }
        return nullptr;
    }
    // A fly already flying at `at` (layer space) with `heading`, as if it had left the lid.
    static FlyTag* flyingFly(MiniGameBetFlyScene* g, engine::Vec2 at, int heading,
                             float speed = 1) {
        FlyTag* fly = FlyTag::create(speed);
        if (!fly) return nullptr;
        fly->setScale(0.5f);
        fly->setPosition(at);
        fly->setHeading(heading);
        fly->setState(FlyTag::kFlying);
        g->addChild(fly, 0);
        fly->scheduleUpdate();
        return fly;
    }
    // Where a point of the game layer is on the screen.
    static engine::Vec2 onScreen(const MiniGameBetFlyScene* g, engine::Vec2 p) {
        return g->convertToWorldSpace(p);
    }
};
