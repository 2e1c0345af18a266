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
#include "game/minigames/birdfly/Bird.h"
#include "game/minigames/birdfly/BirdFlyElement.h"
#include "game/minigames/birdfly/BirdFlyGameLayer.h"
#include "game/minigames/birdfly/BirdFollow.h"
#include "game/minigames/birdfly/MiniGameBirdFlyScene.h"
#include "tests/game/support/MiniGamePlayFixture.h"

// A pilot as a child would fly: each frame it reads the bird and the things ahead from the node
// tree, picks a height (a heart or white balloon it can reach, away from black balloons and
// storm clouds) and holds or lifts its finger to get there.
class BirdPilot {
public:
    // Where the finger goes down: mid-screen, clear of the pause button.
    static constexpr float kFingerX = 160;
    static constexpr float kFingerY = 160;

    void fly(engine::Harness& h, MiniGameBirdFlyScene* g) {
        BirdFlyGameLayer* layer = g->getGameLayer();
        Bird* bird = layer->getBird();
        engine::Vec2 b = bird->getPosition();
        float ceiling = g->getViewHeight() - Bird::kCeilingMargin - bird->getPictureSize().height;
        float target = heightToAim(layer, b, ceiling);
        bool want = layer->isTouchAllowed() && b.y + bird->getVerticalSpeed() * 6 < target;
        if (want && down_ && !layer->isHolding()) {
            release(h);  // stopped at the top: lift, and put it down again next frame
        } else if (want && !down_) {
            h.touchDown({kFingerX, kFingerY});
            down_ = true;
        } else if (!want && down_) {
            release(h);
        }
    }
    void release(engine::Harness& h) {
        if (!down_) return;
        h.touchUp({kFingerX, kFingerY});
        down_ = false;
    }

private:
    static constexpr float kCruise = 170;
    static constexpr float kFloor = 45;
    static constexpr float kClearance = 62;
    static constexpr float kLookAhead = 260;

    // The height of `e` when the bird reaches its x.
    static float heightAtArrival(const BirdFlyElement* e, engine::Vec2 bird) {
        float frames = std::max(0.0f, (e->getPosition().x - bird.x) / 3.5f);
        return e->getPosition().y + e->getRisingSpeed() * frames;
    }
    static float heightToAim(BirdFlyGameLayer* layer, engine::Vec2 b, float ceiling) {
        std::vector<const BirdFlyElement*> goods, bads;
        for (engine::Node* n : layer->getChildren()) {
            auto* e = dynamic_cast<const BirdFlyElement*>(n);
            if (!e) continue;
            float dx = e->getPosition().x - b.x;
            if (dx < -40 || dx > kLookAhead) continue;
            int k = e->getKind();
            if (k == BirdFlyElement::kBlackBalloon || k == BirdFlyElement::kStormCloud)
                bads.push_back(e);
            else if (dx > -10)
                goods.push_back(e);
        }
        float target = kCruise;
        float nearest = kLookAhead + 1;
        for (const BirdFlyElement* e : goods) {
            float y = heightAtArrival(e, b);
            float dx = e->getPosition().x - b.x;
            if (y > ceiling + 20 || y < kFloor || dx >= nearest) continue;
            nearest = dx;
            target = y;
        }
        // Step out of the way of every bad thing on the path, the nearest first.
        std::sort(bads.begin(), bads.end(), [](const BirdFlyElement* l, const BirdFlyElement* r) {
            return l->getPosition().x < r->getPosition().x;
        });
        for (const BirdFlyElement* e : bads) {
            float y = heightAtArrival(e, b);
            if (std::fabs(target - y) >= kClearance) continue;
            float below = y - kClearance, above = y + kClearance;
            bool canBelow = below > kFloor, canAbove = above < ceiling;
            target = canBelow && (!canAbove || std::fabs(b.y - below) < std::fabs(b.y - above))
                         ? below
                         : (canAbove ? above : kFloor);
        }
        return std::clamp(target, kFloor, ceiling);
    }

    bool down_ = false;
};

// The game on the pack, with helpers to open bird flight, get past its tap screen, fly it and
// read the screens back.
class BirdFlyTest : public MiniGamePlayTest {
protected:
    // The shape of a phone (320 x 533 design points) in a small window: rounds draw fast.
    void SetUp() override {
        start(192, 320);
        prepare();
    }
    void prepare(long seed = 5) { MiniGamePlayTest::prepare(kMiniGameBirdFly, seed); }

    MiniGameBirdFlyScene* game() const {
        return find<MiniGameBirdFlyScene>("MiniGameBirdFlyScene");
    }
    MiniGameBoxScene* boxes() const { return find<MiniGameBoxScene>("MiniGameBoxScene"); }
    // Touches the tap screen; play starts on the next frame.
    void passTapScreen() {
        ASSERT_NE(harness->findByClass("MiniGameTapLayer"), nullptr);
        harness->tap(engine::Vec2(20, 20));
        harness->advanceFrames(1);
        ASSERT_EQ(harness->findByClass("MiniGameTapLayer"), nullptr);
    }
    // Opens the game as the hub would and brings it to play.
    MiniGameBirdFlyScene* startGame() {
        push(MiniGameBirdFlyScene::scene());
        passTapScreen();
        MiniGameBirdFlyScene* g = game();
        if (g) {
            EXPECT_EQ(g->getPaused(), MiniGameBirdFlyScene::kPlaying);
        }
        return g;
    }
    // Flies with the pilot until the game-over panel shows (or two minutes of play).
    void flyToTheEnd(MiniGameBirdFlyScene* g, const char* lookAt = nullptr) {
        BirdPilot pilot;
        bool looked = false;
        for (int frame = 0; frame < 60 * 120 && !harness->findByClass("MiniGameGameOver");
             ++frame) {
            pilot.fly(*harness, g);
            harness->advanceFrames(1);
            if (lookAt && !looked && g->getElapsedFrames() > 14 * 60) {
                look(lookAt);
                looked = true;
            }
        }
        pilot.release(*harness);
    }
    static std::vector<BirdFlyElement*> things(const BirdFlyGameLayer* layer, int kind = -1) {
        std::vector<BirdFlyElement*> out;
        for (engine::Node* n : layer->getChildren())
            if (auto* e = dynamic_cast<BirdFlyElement*>(n))
                if (kind < 0 || e->getKind() == kind) out.push_back(e);
        return out;
    }
    // A thing of `kind` put on the game layer at `at`, as a spawn would.
    static BirdFlyElement* place(BirdFlyGameLayer* layer, int kind, engine::Vec2 at,
                                 float rising = 0) {
        BirdFlyElement* e = BirdFlyElement::create(kind);
        if (!e) return nullptr;
        e->setPosition(at);
        e->setRisingSpeed(rising);
        layer->addChild(e, 1);
        e->scheduleUpdate();
        return e;
    }
};
