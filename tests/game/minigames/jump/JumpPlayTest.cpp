#include "game/minigames/MiniGameMainPage.h"
#include "tests/game/minigames/jump/JumpFixture.h"

namespace {

// Whole rounds of the jump game as a child plays them: from the hub's cell through the
// instruction and tap screens, tilting the jumper from piece to piece, to the result and the key.
class JumpPlayTest : public JumpTest {
protected:
    // Whole rounds draw thousands of frames: a small window of the usual shape keeps them fast.
    void SetUp() override {
        JumpTest::SetUp();
        startSmall();
        prepare();
    }
    // From the hub: the jump cell, its instruction screen, a round tilted to the game-over
    // panel and its result. Leaves the result's done button tapped.
    void playFromTheHub(int* score, const std::string& lookAs, int retireAt) {
        ASSERT_NO_FATAL_FAILURE(startFromTheHub("MiniGameJumpScene"));
        EXPECT_EQ(targetScore, 1000);
        MiniGameJumpScene* g = game();
        ASSERT_NE(g, nullptr);
        ASSERT_NO_FATAL_FAILURE(passTap());
        wait(0.5);  // the character hops in place until the tap
        EXPECT_EQ(g->getScore(), 0);
        playToTheEnd(g, retireAt, lookAs.empty() ? "" : lookAs + "_play");
        ASSERT_NE(harness->findByClass("MiniGameGameOver"), nullptr);
        *score = g->getScore();
        EXPECT_EQ(g->getDisplay()->getScore(), *score);
        MiniGameResult* result = toTheResult();
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->getScore(), *score);
        EXPECT_EQ(result->getCoins(), static_cast<int>(*score * 0.002));
        if (!lookAs.empty()) look(lookAs + "_result");
        tapButton("done1.png");
        harness->advanceFrames(1);
    }
};

TEST_F(JumpPlayTest, AKeyRunReachesTheTargetWithinAFewRoundsAndWinsTheKey) {
    keyRun(1, "LEVEL_3_MINI");
    push(MiniGameMainPage::scene(4, true));
    harness->advanceFrames(1);
    ASSERT_EQ(screen(), "MiniGameMainPage");

    const long seeds[] = {1, 2, 3, 4};
    bool won = false;
    for (long seed : seeds) {
        srand48(seed);
        int score = 0;
        ASSERT_NO_FATAL_FAILURE(playFromTheHub(&score, won ? "" : "jump_key", 1100));
        std::printf("jump seed %ld: score %d\n", seed, score);
        if (score < 1000) {
            ASSERT_EQ(screen(), "MiniGameMainPage");  // a missed target goes back for another try
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(takeTheKeyAndLeave("LEVEL_3_MINI"));
        won = true;
        break;
    }
    EXPECT_TRUE(won) << "no round of the fixed seeds reached the target";
    EXPECT_EQ(harness->missingResources(), 0);
}

TEST_F(JumpPlayTest, AFreeRoundFromTheGiftButtonStoresABeatenBestAndReturnsToTheHub) {
    store().setIntegerForKey(GameKeys::kJumpHighScore, 4);
    store().flush();
    ASSERT_NO_FATAL_FAILURE(openTheHubFromTheGift());
    srand48(9);
    int score = 0;
    ASSERT_NO_FATAL_FAILURE(playFromTheHub(&score, "jump_free", 300));
    EXPECT_GE(score, 300);
    EXPECT_EQ(screen(), "MiniGameMainPage");
    EXPECT_EQ(onDisk(GameKeys::kJumpHighScore), score);
}

}  // namespace
