/*
 * Checks a game scene put together by assembleGameScene(), then opens the games of the hub's
 * table. The first test builds a scene round a bare game class, reads the layers back from the
 * node tree, and taps the hint away to see play begin. The second goes through ids 1 to 9, taking
 * each one that has a scene factory from hub cell to instruction screen to game.
 */
#include "game/minigames/MiniGameSceneKit.h"
#include "game/minigames/MiniGameTapLayer.h"
#include "tests/game/minigames/MiniGameFixture.h"
#include "tests/game/support/MiniGamePlayFixture.h"

namespace {

// A game that opens with the tap hint, built by the kit.
class TapOpenedGame : public MiniGameBaseLayer, public MiniGameTapLayerFinishedDelegate {
public:
    enum { kPlaying = 0, kWaiting = -1 };
    static TapOpenedGame* create() { return engine::createAutoreleased<TapOpenedGame>(); }
    const char* className() const override { return "TapOpenedGame"; }
    // Counts the start instead of playing, so the test can tell that one tap leads here exactly
    // once.
    void goStart() override {
        ++starts;
        paused = kPlaying;
    }
    void setDisplay(MiniGameCommomBgLayer* d) { display = d; }
    void setPaused(int p) { paused = p; }

    MiniGameCommomBgLayer* display = nullptr;
    // Starts as playing, so a kWaiting read later must have been set from outside this class.
    int paused = kPlaying;
    int starts = 0;
};

class SceneKitTest : public MiniGameTest {};

TEST_F(SceneKitTest, AGameSceneHasItsLayersAtTheirZOrdersAndWaitsForItsTapHint) {
    TapOpenedGame* game = nullptr;
    // Read back below: -2 is the background's z order, 4 the game layer's and 30 the time on the
    // display before any play.
    engine::Scene* scene =
        assembleGameScene<TapOpenedGame>({"TapOpenedGame", "MiniGames/UICommon/gamebg.png", -2, 4,
                                          true, 45, 30, MiniGameOpening::Tap},
                                         &game);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(game, nullptr);
    push(scene);
    ASSERT_NE(game->display, nullptr);
    EXPECT_EQ(game->getZOrder(), 4);
    EXPECT_EQ(game->display->getZOrder(), kMiniGameDisplayZ);
    auto* bg = harness->findByClass("MiniGameBgLayer");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getZOrder(), -2);
    EXPECT_EQ(game->display->getTime(), 30);  // the time shown at once
    EXPECT_EQ(game->paused, TapOpenedGame::kWaiting);
    engine::Node* tap = harness->findByClass("MiniGameTapLayer");
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->getZOrder(), kMiniGameOverlayZ);

    harness->tap({30, 30});
    harness->advanceFrames(1);
    EXPECT_EQ(game->starts, 1);
    EXPECT_EQ(game->paused, TapOpenedGame::kPlaying);
    EXPECT_EQ(harness->findByClass("MiniGameTapLayer"), nullptr);
}

// Every game of the hub's table opens from its cell, through its instruction screen.
class EveryGameTest : public MiniGamePlayTest {};

TEST_F(EveryGameTest, EveryBuiltGameOfTheTableOpensFromItsHubCell) {
    // Class names in id order, so a game is at index id - 1, the same shift as for the hub's
    // cells.
    const char* const classes[9] = {
        "MiniGameSortingScene",  "MiniGameFindDiffScene", "MiniGameWhackBooLayer",
        "MiniGameBetFlyScene",   "MiniGameJumpScene",     "MiniGameBirdFlyScene",
        "MiniGameBreakOutScene", "MiniGameGetThingScene", "MiniGameFishingScene"};
    int opened = 0;
    for (int id = 1; id <= 9; ++id) {
        if (!miniGameSceneFactory(id)) continue;  // a game still to be built
        prepare(id, 1);
        push(MiniGameMainPage::scene(4, false));
        harness->advanceFrames(1);
        auto* view = find<MiniGameScrollView>("MiniGameScrollView");
        ASSERT_NE(view, nullptr);
        harness->tapNode(view->getCells().at(id - 1));
        harness->advanceFrames(1);
        ASSERT_EQ(screen(), "MiniGameReminder") << id;
        tapButton("start.png");
        wait(0.6);
        EXPECT_NE(harness->findByClass(classes[id - 1]), nullptr) << id;
        EXPECT_NE(harness->findByClass("MiniGameCommomBgLayer"), nullptr) << id;
        ++opened;
        // Two pops undo the hub pushed for this id and the game above it, so the next id meets the
        // same stack.
        engine::Director::instance().popScene();  // the game, back to the hub
        harness->advanceFrames(1);
        engine::Director::instance().popScene();  // the hub
        harness->advanceFrames(1);
    }
    // Keeps the skip above from emptying the test: at most three of the nine games may lack a
    // factory.
    EXPECT_GE(opened, 6);
    EXPECT_EQ(harness->missingResources(), 0);
}

}  // namespace
