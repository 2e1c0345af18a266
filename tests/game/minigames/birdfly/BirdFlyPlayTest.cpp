#include "game/minigames/MiniGameMainPage.h"
#include "game/minigames/MiniGameScrollView.h"
#include "tests/game/minigames/birdfly/BirdFlyFixture.h"
#include "tests/game/support/MiniGameScreens.h"

namespace {

// Whole rounds of bird flight as a child plays them: from the hub's cell through the
// instruction screen and the tap screen, flown to the ground, to the result and the key boxes.
class BirdFlyPlayTest : public BirdFlyTest {
protected:
    // From the hub: the bird flight cell, its instruction screen and a round flown with the
    // pilot on the random numbers of `seed`, to the result. Returns the score (-1 on failure).
    int playFromTheHub(long seed, const char* lookAt = nullptr) {
        auto* view = find<MiniGameScrollView>("MiniGameScrollView");
        if (!view) return -1;
        harness->tapNode(view->getCells().at(kMiniGameBirdFly - 1));
        harness->advanceFrames(1);
        EXPECT_EQ(screen(), "MiniGameReminder");
        EXPECT_EQ(targetScore, 1300);
        tapButton("start.png");
        srand48(seed);
        wait(0.6);
        EXPECT_EQ(screen(), "MiniGameBirdFlyScene");
        MiniGameBirdFlyScene* g = game();
        if (!g) return -1;
        passTapScreen();
        flyToTheEnd(g, lookAt);
        if (!harness->findByClass("MiniGameGameOver")) return -1;
        int score = g->getScore();
        EXPECT_EQ(g->getDisplay()->getScore(), score);
        MiniGameResult* result = toTheResult();
        if (!result) return -1;
        EXPECT_EQ(result->getScore(), score);
        EXPECT_EQ(result->getCoins(), score / 40);
        return score;
    }
};

TEST_F(BirdFlyPlayTest, KeyRunsFromTheHubCellReachTheTargetAndWinTheKey) {
    keyRun(1, "LEVEL_2_MINI");
    push(MiniGameMainPage::scene(4, true));
    harness->advanceFrames(1);
    ASSERT_EQ(screen(), "MiniGameMainPage");
    size_t hubDepth = stackDepth();
    bool won = false;
    int best = 0;
    for (long seed : {3L, 5L, 8L, 13L, 21L, 34L}) {
        int score = playFromTheHub(seed, "birdfly_play");
        ASSERT_GE(score, 0) << seed;
        best = std::max(best, score);
        EXPECT_EQ(onDisk(GameKeys::kBirdFlyHighScore), best) << seed;
        if (score < 1300) {
            tapButton("done1.png");
            harness->advanceFrames(1);
            ASSERT_EQ(screen(), "MiniGameMainPage") << seed;
            continue;
        }
        look("birdfly_result_key");
        tapButton("done1.png");
        harness->advanceFrames(1);
        MiniGameBoxScene* b = boxes();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getBoxCount(), 1);
        ASSERT_TRUE(openTheWinningBox(*harness)) << "the key boxes did not open the key";
        EXPECT_EQ(onDisk("LEVEL_2_MINI"), 1);
        tapButton("done1.png");
        harness->advanceFrames(1);
        // The key pops the game and the hub.
        EXPECT_EQ(stackDepth(), hubDepth - 1);
        won = true;
        break;
    }
    EXPECT_TRUE(won);
    EXPECT_EQ(harness->missingResources(), 0);
}

// A child who never holds: from the gift button's hub, the bird sinks to the ground soon after
// the tap, and done leads back to the hub with the round's best stored.
TEST_F(BirdFlyPlayTest, AFreeRoundWithoutAHoldEndsOnTheGroundAndDoneReturnsToTheHub) {
    ASSERT_NO_FATAL_FAILURE(openTheHubFromTheGift());
    size_t hubDepth = stackDepth();
    ASSERT_NO_FATAL_FAILURE(startFromTheHub("MiniGameBirdFlyScene"));
    MiniGameBirdFlyScene* g = game();
    ASSERT_NE(g, nullptr);
    ASSERT_NO_FATAL_FAILURE(passTapScreen());
    for (int i = 0; i < 300 && !harness->findByClass("MiniGameGameOver"); ++i)
        harness->advanceFrames(1);
    ASSERT_NE(harness->findByClass("MiniGameGameOver"), nullptr);
    EXPECT_FALSE(g->isTimeUp());
    int score = g->getScore();
    EXPECT_GT(score, 0);
    MiniGameResult* result = toTheResult();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getBest(), score);
    EXPECT_EQ(onDisk(GameKeys::kBirdFlyHighScore), score);
    tapButton("done1.png");
    harness->advanceFrames(1);
    EXPECT_EQ(screen(), "MiniGameMainPage");
    EXPECT_EQ(stackDepth(), hubDepth);
    EXPECT_EQ(boxes(), nullptr);
}

}  // namespace
