#include "tests/game/minigames/sorting/SortingFixture.h"

namespace {

// A whole free round as a child plays it: from the start scene's gift button to the hub's
// sorting cell, its instruction screen, the count-down, 45 s of swipes, game over and result.
class SortingPlayTest : public SortingTest {
protected:
    void SetUp() override {
        SortingTest::SetUp();
        startSmall();
    }
};

TEST_F(SortingPlayTest, FreeRoundFromTheHubSortsTheQueueAndStoresABeatenBest) {
    store().setIntegerForKey(GameKeys::kSortHighScore, 5);
    store().flush();
    ASSERT_NO_FATAL_FAILURE(openTheHubFromTheGift());
    ASSERT_NO_FATAL_FAILURE(startFromTheHub("MiniGameSortingScene"));
    EXPECT_EQ(targetScore, 72);
    MiniGameSortingScene* g = game();
    ASSERT_NE(g, nullptr);
    wait(4.1);
    ASSERT_EQ(g->getPaused(), MiniGameSortingScene::kPlaying);
    look("sorting_start");

    // Every front character swiped toward its own door; now and then a wrong one.
    int swipes = 0;
    for (int frame = 0; frame < 60 * 60 && !harness->findByClass("MiniGameGameOver"); ++frame) {
        if (g->isBusy()) {
            harness->advanceFrames(1);
            continue;
        }
        sortFront(g, swipes % 10 != 9);
        if (++swipes == 20) look("sorting_play");
    }
    ASSERT_NE(harness->findByClass("MiniGameGameOver"), nullptr);
    int score = g->getScore();
    EXPECT_GT(score, 72);
    EXPECT_GT(effects("slWrong.mp3"), 5);
    MiniGameResult* result = toTheResult();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getBest(), score);
    EXPECT_EQ(onDisk(GameKeys::kSortHighScore), score);
    look("sorting_result");
    tapButton("done1.png");
    harness->advanceFrames(1);
    EXPECT_EQ(screen(), "MiniGameMainPage");
    EXPECT_EQ(harness->missingResources(), 0);
}

}  // namespace
