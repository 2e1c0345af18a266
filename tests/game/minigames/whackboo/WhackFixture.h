#pragma once

#include <string>

#include "game/app/GameKeys.h"
#include "game/minigames/MiniGameBoxScene.h"
#include "game/minigames/MiniGameCommomBgLayer.h"
#include "game/minigames/MiniGameGlobals.h"
#include "game/minigames/MiniGameResult.h"
#include "game/minigames/whackboo/MiniGameWhackBooLayer.h"
#include "tests/game/support/MiniGamePlayFixture.h"

// The game on the pack, with helpers to open whack-a-ghost and the key boxes, play them as a
// child would and read the screens back.
class WhackTest : public MiniGamePlayTest {
protected:
    void SetUp() override {
        MiniGamePlayTest::SetUp();
        prepare(kMiniGameWhackBoo, 7);
    }

    MiniGameWhackBooLayer* game() const {
        return find<MiniGameWhackBooLayer>("MiniGameWhackBooLayer");
    }
    MiniGameBoxScene* boxes() const { return find<MiniGameBoxScene>("MiniGameBoxScene"); }
    // Opens the game as the hub would and waits out the count-down.
    MiniGameWhackBooLayer* startGame() {
        push(MiniGameWhackBooLayer::scene());
        wait(4.1);
        return game();
    }
    // Raises `kind` out of hole `index` at once, as a wave would.
    MiniGameWhackItem* raise(MiniGameWhackBooLayer* g, int index, int kind) {
        MiniGameWhackItem* item = g->getItem(index);
        item->setChosen(true);
        item->initCardPicType(kind);
        item->showKindPicture();
        item->goOut(engine::Vec2(0, 55), g->getSeconds());
        return item;
    }
    // Plays to the end like a child: taps every item that is up, leaving bombs alone.
    void playToTheEnd(MiniGameWhackBooLayer* g) {
        for (int frame = 0; frame < 60 * 120 && !find<engine::Node>("MiniGameGameOver"); ++frame) {
            harness->advanceFrames(1);
            for (int i = 0; i < MiniGameWhackBooLayer::kHoleCount; ++i) {
                MiniGameWhackItem* item = g->getItem(i);
                if (item->getState() == MiniGameWhackItem::kStateUp &&
                    item->getKind() != kWhackBomb) {
                    harness->tapNode(item);
                    break;
                }
            }
        }
    }
    static std::string shown(const MiniGameWhackItem* item) { return picture(item->shownImage()); }
};
