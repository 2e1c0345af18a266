#include "tests/game/minigames/finddiff/FindDiffFixture.h"

namespace {

// A whole free round as a child plays it: from the start scene's gift button to the hub's
// cell, the instruction screen, the count-down, 45 s of finding the odd picture (with a few
// misses), the game-over panel and the result, whose best is stored.
TEST_F(FindDiffTest, FreeRoundFromTheHubFindsPicturesToTheResultAndStoresTheBest) {
    store().setIntegerForKey(GameKeys::kFindHighScore, 3);
    store().flush();
    ASSERT_NO_FATAL_FAILURE(openTheHubFromTheGift());
    ASSERT_NO_FATAL_FAILURE(startFromTheHub("MiniGameFindDiffScene"));
    EXPECT_EQ(targetScore, 40);
    MiniGameFindDiffScene* g = game();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getPaused(), MiniGameFindDiffScene::kWaiting);
    // Taps on the grid during the count-down do nothing.
    harness->tapNode(oddOneOut());
    EXPECT_EQ(g->getScore(), 0);
    wait(4.1);
    ASSERT_EQ(g->getPaused(), MiniGameFindDiffScene::kPlaying);

    int taps = 0, misses = 0;
    bool looked = false;
    for (int frame = 0; frame < 60 * 60 && !harness->findByClass("MiniGameGameOver"); ++frame) {
        harness->advanceFrames(1);
        if (g->isBusy() || frame % 20 != 0) continue;
        // Every fifth try misses, as a child sometimes does.
        bool miss = ++taps % 5 == 0;
        engine::Sprite* target = miss ? anyCommon() : oddOneOut();
        ASSERT_NE(target, nullptr) << "grid of " << shownPictures().size();
        ASSERT_EQ(shownPictures().size(), static_cast<size_t>(g->getRows() * g->getColumns()));
        if (!looked && g->getRows() == 3 && g->getColumns() == 3) {
            wait(0.5);  // the grid has faded in
            look("finddiff_play");
            looked = true;
        }
        harness->tapNode(target);
        misses += miss;
    }
    ASSERT_NE(harness->findByClass("MiniGameGameOver"), nullptr);
    EXPECT_EQ(g->getPaused(), MiniGameFindDiffScene::kFinished);
    EXPECT_GE(g->getFound(), 12);  // 4 x 4 reached
    EXPECT_EQ(g->getRows(), 4);
    EXPECT_EQ(g->getColumns(), 4);
    EXPECT_EQ(g->getScore(), 2 * g->getFound());
    EXPECT_EQ(effects("touchWrong.mp3"), g->getFound());
    EXPECT_EQ(effects("touchCorrect.mp3"), misses);

    MiniGameResult* result = toTheResult();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getBest(), g->getScore());
    EXPECT_EQ(onDisk(GameKeys::kFindHighScore), g->getScore());
    look("finddiff_result");
    tapButton("done1.png");
    harness->advanceFrames(1);
    EXPECT_NE(harness->findByClass("MiniGameMainPage"), nullptr);
    EXPECT_EQ(harness->missingResources(), 0);
}

}  // namespace
