#pragma once

#include "game/minigames/MiniGameCommomBgLayer.h"
#include "game/minigames/fishing/MiniGameFishingScene.h"
#include "tests/game/support/MiniGamePlayFixture.h"

// The fishing game on the pack, with a casting controller that plays it as a child would.
class FishingTest : public MiniGamePlayTest {
protected:
    void SetUp() override {
        MiniGamePlayTest::SetUp();
        prepare(kMiniGameFishing, 3);
    }
    MiniGameFishingScene* game() const {
        return find<MiniGameFishingScene>("MiniGameFishingScene");
    }
    // Opens the game and waits out the count-down.
    MiniGameFishingScene* startGame() {
        push(MiniGameFishingScene::scene());
        wait(4.1);
        return game();
    }
    // Takes every fish away, so a test can put its own in the hook's way.
    static void clearTheSea(MiniGameFishingScene* g) {
        for (FishTag* f : g->fish()) f->removeFromParent();
    }
    // A fish of `kind` swimming at `at`, still.
    static FishTag* fishAt(MiniGameFishingScene* g, engine::Vec2 at, int kind = 3) {
        FishTag* f = g->addOneFishToScene();
        if (!f) return nullptr;
        f->setKind(kind);
        f->setPosition(at);
        f->setSpeed(0);
        return f;
    }
    void castNow() {
        harness->touchDown({160, 200});
        harness->advanceFrames(1);
        harness->touchUp({160, 200});
    }

    // Whether a cast started now would meet a fish (or a shell open by then) on its way out,
    // from the hook's box carried along the line and each fish's box moved by its speed.
    static bool castWouldCatch(const MiniGameFishingScene* g) {
        engine::Rect hook = g->getHook()->boundingBox();
        engine::Vec2 now = g->hookPositionAt(g->getAngle(), g->getLength());
        for (int t = 1; t < 120; ++t) {
            engine::Vec2 p = g->hookPositionAt(g->getAngle(), g->getLength() + t);
            if (p.x < 0 || p.x > 320 || p.y < 0) return false;
            engine::Rect h(hook.origin + (p - now), hook.size);
            for (FishTag* f : g->fish()) {
                if (f->getState() != FishTag::kSwimming) continue;
                engine::Rect box = f->boundingBox();
                box.origin.x += f->getSpeed() * t;
                if (box.intersectsRect(h)) return true;
            }
            for (ShellTag* s : g->shells())
                if (s->getState() == ShellTag::kLying && s->getCounter() + t >= 90 &&
                    s->getCounter() + t < s->getLifetime() && s->boundingBox().intersectsRect(h))
                    return true;
        }
        return false;
    }
    // Plays to the game-over panel, casting whenever a cast would catch something.
    void playToTheEnd(MiniGameFishingScene* g) {
        for (int f = 0; f < 60 * 120 && !harness->findByClass("MiniGameGameOver"); ++f) {
            int state = g->getHookState();
            bool swinging = state == MiniGameFishingScene::kSwingLeft ||
                            state == MiniGameFishingScene::kSwingRight;
            if (swinging && g->getPaused() == MiniGameFishingScene::kPlaying && castWouldCatch(g)) {
                castNow();
                continue;
            }
            harness->advanceFrames(1);
            if (g->getElapsedFrames() == 60 * 20) look("fishing_play");
        }
        harness->advanceFrames(1);
    }
};
