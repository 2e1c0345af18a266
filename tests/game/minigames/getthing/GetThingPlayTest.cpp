#include "game/minigames/MiniGameMainPage.h"
#include "tests/game/minigames/getthing/GetThingFixture.h"

namespace {

// Whole rounds of the catch game as a child plays them: from the hub's cell through the
// instruction and tap screens, tilting the box under the things, to the result and the key.
class GetThingPlayTest : public GetThingTest {
protected:
    // Whole rounds draw thousands of frames: a small window of the usual shape keeps them fast.
    void SetUp() override {
        GetThingTest::SetUp();
        startSmall();
        prepare();
    }
    // From the hub: the catch cell, its instruction screen, a round tilted to the game-over
    // panel and its result. Leaves the result's done button tapped.
    void playFromTheHub(int* score, const std::string& lookAs) {
        ASSERT_NO_FATAL_FAILURE(startFromTheHub("MiniGameGetThingScene"));
        EXPECT_EQ(targetScore, 70);
        MiniGameGetThingScene* g = game();
        ASSERT_NE(g, nullptr);
        ASSERT_NO_FATAL_FAILURE(passTap());
        playToTheEnd(g, lookAs.empty() ? "" : lookAs + "_play");
        ASSERT_NE(harness->findByClass("MiniGameGameOver"), nullptr);
        *score = g->getScore();
        EXPECT_EQ(g->getDisplay()->getScore(), *score);
        MiniGameResult* result = toTheResult();
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->getScore(), *score);
        EXPECT_EQ(result->getCoins(), static_cast<int>(*score * 0.25));
        if (!lookAs.empty()) look(lookAs + "_result");
        tapButton("done1.png");
        harness->advanceFrames(1);
    }
};

TEST_F(GetThingPlayTest, AKeyRunReachesTheTargetWithinAFewRoundsAndWinsTheKey) {
    keyRun(1, "LEVEL_2_MINI");
    push(MiniGameMainPage::scene(4, true));
    harness->advanceFrames(1);
    ASSERT_EQ(screen(), "MiniGameMainPage");

    const long seeds[] = {1, 2, 3, 4};
    bool won = false;
    for (long seed : seeds) {
        srand48(seed);
        int score = 0;
        ASSERT_NO_FATAL_FAILURE(playFromTheHub(&score, won ? "" : "getthing_key"));
        std::printf("catch seed %ld: score %d\n", seed, score);
        if (score < 70) {
            ASSERT_EQ(screen(), "MiniGameMainPage");  // a missed target goes back for another try
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(takeTheKeyAndLeave("LEVEL_2_MINI"));
        won = true;
        break;
    }
    EXPECT_TRUE(won) << "no round of the fixed seeds reached the target";
    EXPECT_EQ(harness->missingResources(), 0);
}

TEST_F(GetThingPlayTest, AFreeRoundFromTheGiftButtonStoresABeatenBestAndReturnsToTheHub) {
    store().setIntegerForKey(GameKeys::kGetHighScore, 4);
    store().flush();
    ASSERT_NO_FATAL_FAILURE(openTheHubFromTheGift());
    srand48(9);
    int score = 0;
    ASSERT_NO_FATAL_FAILURE(playFromTheHub(&score, "getthing_free"));
    EXPECT_GT(score, 4);
    EXPECT_EQ(screen(), "MiniGameMainPage");
    EXPECT_EQ(onDisk(GameKeys::kGetHighScore), score);
}

}  // namespace
