#pragma once

#include "game/app/GameKeys.h"
#include "game/minigames/MiniGameGlobals.h"
#include "game/minigames/MiniGameResult.h"
#include "game/minigames/sorting/MiniGameSortingScene.h"
#include "tests/game/support/MiniGamePlayFixture.h"

// The game on the pack, with helpers to open the sorting game and swipe its queue as a child
// would: points are taken from the queue's nodes and given in the queue layer's space.
class SortingTest : public MiniGamePlayTest {
protected:
    void SetUp() override {
        MiniGamePlayTest::SetUp();
        prepare(kMiniGameSorting, 11);
    }

    MiniGameSortingScene* game() const {
        return find<MiniGameSortingScene>("MiniGameSortingScene");
    }
    // Opens the game directly and waits out the count-down.
    MiniGameSortingScene* startGame() {
        push(MiniGameSortingScene::scene());
        wait(4.1);
        return game();
    }
    engine::Vec2 toWorld(MiniGameSortingScene* g, engine::Vec2 local) const {
        return g->getQueueLayer()->convertToWorldSpace(local);
    }
    // A finger down at `from` and moved by `dx` (queue-layer points), not lifted.
    void swipeWithoutLifting(MiniGameSortingScene* g, engine::Vec2 from, float dx) {
        harness->touchDown(toWorld(g, from));
        harness->advanceFrames(1);
        harness->touchMove(toWorld(g, from + engine::Vec2(dx / 2, 0)));
        harness->touchMove(toWorld(g, from + engine::Vec2(dx, 0)));
        harness->advanceFrames(1);
    }
    void swipe(MiniGameSortingScene* g, engine::Vec2 from, float dx) {
        swipeWithoutLifting(g, from, dx);
        harness->touchUp(toWorld(g, from + engine::Vec2(dx, 0)));
        harness->advanceFrames(1);
    }
    // Where the front character stands, in the queue layer.
    static engine::Vec2 front(MiniGameSortingScene* g) {
        return g->actorAt(0)->getPicture()->getPosition();
    }
    // Swipes the front character toward its own door (or the other one) by 60 points.
    void sortFront(MiniGameSortingScene* g, bool rightDoor = true) {
        bool girl = g->actorAt(0)->getKind() == g->getRightKind();
        bool toRight = girl == rightDoor;
        float doorX = toRight ? g->getWomenDoor()->getPositionX() : g->getMenDoor()->getPositionX();
        float dx = doorX > front(g).x ? 60.0f : -60.0f;
        swipe(g, front(g), dx);
    }
    int rightSounds() {
        return effects("slRight1.mp3") + effects("slRight2.mp3") + effects("slRight3.mp3");
    }
};
