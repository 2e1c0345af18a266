#include "game/app/GameKeys.h"
#include "tests/game/minigames/breakout/BreakOutFixture.h"

namespace {

// Whole rounds of the brick breaker from the hub's cell, played by the paddle controller.
class BreakOutPlayTest : public BreakOutTest {
protected:
    void SetUp() override {
        BreakOutTest::SetUp();
        startSmall();
        prepare(kMiniGameBreakOut, 5);
    }
    // One round from the hub to the result; the score it reached.
    int playOneRound() {
        openFromTheHub("MiniGameBreakOutScene");
        MiniGameBreakOutScene* g = game();
        if (!g) return -1;
        playToTheEnd(g);
        EXPECT_NE(harness->findByClass("MiniGameGameOver"), nullptr);
        int score = g->getScore();
        EXPECT_EQ(g->getDisplay()->getScore(), score);
        MiniGameResult* result = toTheResult();
        EXPECT_NE(result, nullptr);
        if (result) {
            EXPECT_EQ(result->getScore(), score);
            EXPECT_EQ(result->getCoins(), static_cast<int>(score * 0.25));
        }
        return score;
    }
};

TEST_F(BreakOutPlayTest, AFreeRoundFromTheHubBreaksBricksStoresTheBestAndReturnsToTheHub) {
    int score = playOneRound();
    EXPECT_GE(score, 40);
    EXPECT_EQ(onDisk(GameKeys::kHitBrickHighScore), score);
    look("breakout_result");
    tapButton("done1.png");
    harness->advanceFrames(1);
    EXPECT_EQ(screen(), "MiniGameMainPage");
    EXPECT_EQ(harness->missingResources(), 0);
}

TEST_F(BreakOutPlayTest, AKeyRunReachesTheTargetOverAFewSeedsAndWinsTheKey) {
    bool won = false;
    for (long seed : {5L, 17L, 29L}) {
        prepare(kMiniGameBreakOut, seed);
        keyRun(1);
        int score = playOneRound();
        if (score >= target[kMiniGameBreakOut - 1]) {
            EXPECT_TRUE(doneAndOpenTheBoxes());
            won = true;
            break;
        }
        tapButton("done1.png");  // back to the hub, then out of it for the next try
        harness->advanceFrames(1);
        engine::Director::instance().popScene();
        harness->advanceFrames(1);
    }
    EXPECT_TRUE(won);
}

}  // namespace
