/*
 * Plays whole fishing rounds from the hub to the result and back, once as a free round and once as
 * a key run. Both tests go through playOneRound, which lets the casting controller fish until the
 * game-over panel, compares the score on scene, display and result, and hands it back for the test
 * to judge.
 */
#include "game/app/GameKeys.h"
#include "tests/game/minigames/fishing/FishingFixture.h"

namespace {

// Whole rounds of fishing from the hub's cell, played by the casting controller.
class FishingPlayTest : public FishingTest {
protected:
    void SetUp() override {
        FishingTest::SetUp();
        startSmall();
        prepare(kMiniGameFishing, 3);
    }
    // Gives -1 when the scene did not open, which fails a minimum score and misses a target. It
    // uses EXPECT throughout, since ASSERT works only in functions returning void.
    int playOneRound() {
        openFromTheHub("MiniGameFishingScene");
        MiniGameFishingScene* g = game();
        if (!g) return -1;
        wait(4.1);
        EXPECT_EQ(g->getPaused(), MiniGameFishingScene::kPlaying);
        playToTheEnd(g);
        EXPECT_NE(harness->findByClass("MiniGameGameOver"), nullptr);
        int score = g->getScore();
        EXPECT_EQ(g->getDisplay()->getScore(), score);
        MiniGameResult* result = toTheResult();
        EXPECT_NE(result, nullptr);
        if (result) {
            EXPECT_EQ(result->getScore(), score);
            // Half a coin a point, cut down to a whole number: 31 points give 15.
            EXPECT_EQ(result->getCoins(), static_cast<int>(score * 0.5));
        }
        return score;
    }
};

TEST_F(FishingPlayTest, AFreeRoundFromTheHubCatchesFishStoresTheBestAndReturnsToTheHub) {
    int score = playOneRound();
    EXPECT_GE(score, 30);
    EXPECT_EQ(onDisk(GameKeys::kFishingHighScore), score);
    look("fishing_result");
    tapButton("done1.png");
    harness->advanceFrames(1);
    EXPECT_EQ(screen(), "MiniGameMainPage");
    EXPECT_EQ(harness->missingResources(), 0);
}

TEST_F(FishingPlayTest, AKeyRunReachesTheTargetOverAFewSeedsAndWinsTheKey) {
    bool won = false;
    // One seed may fall short of the target, so up to four are tried and the first success ends
    // the loop.
    for (long seed : {3L, 8L, 21L, 34L}) {
        prepare(kMiniGameFishing, seed);
        keyRun(1);
        int score = playOneRound();
        // Game numbers start at 1 and the targets at index 0.
        if (score >= target[kMiniGameFishing - 1]) {
            EXPECT_TRUE(doneAndOpenTheBoxes());
            won = true;
            break;
        }
        // A missed try leaves the result and then the hub, so that the next one can open the hub
        // afresh.
        tapButton("done1.png");
        harness->advanceFrames(1);
        engine::Director::instance().popScene();
        harness->advanceFrames(1);
    }
    EXPECT_TRUE(won);
}

}  // namespace
