#include "tests/game/minigames/betfly/BetFlyFixture.h"

namespace {

// A whole round of the fly game as a child plays it: from the hub's cell through the
// instruction screen, the tap screen and the count-down, swatting flies to the result.
class BetFlyPlayTest : public BetFlyTest {
protected:
    // A whole round draws thousands of frames: a small window of the usual shape keeps it fast.
    void SetUp() override {
        BetFlyTest::SetUp();
        startSmall();
        prepare();
    }
    // Taps the first flying fly on screen and clear of the lid, as a child would.
    bool swatOne(MiniGameBetFlyScene* g) {
        engine::Size w = g->getWindowSize();
        engine::Vec2 lid = g->getLid()->getPosition();
        for (FlyTag* fly : flies(g)) {
            engine::Vec2 p = fly->getPosition();
            if (fly->getState() != FlyTag::kFlying || p.distance(lid) < 60 || p.x < 10 ||
                p.y < 10 || p.x > w.width - 10 || p.y > w.height - 10)
                continue;
            harness->tapNode(fly);
            return true;
        }
        return false;
    }
};

TEST_F(BetFlyPlayTest, AFreeRoundFromTheHubSwatsFliesStoresTheBestAndReturnsToTheHub) {
    store().setIntegerForKey(GameKeys::kBetFlyHighScore, 3);
    store().flush();
    ASSERT_NO_FATAL_FAILURE(openTheHubFromTheGift());
    ASSERT_NO_FATAL_FAILURE(startFromTheHub("MiniGameBetFlyScene"));
    EXPECT_EQ(targetScore, 72);
    MiniGameBetFlyScene* g = game();
    ASSERT_NE(g, nullptr);
    ASSERT_NO_FATAL_FAILURE(passTapAndCountDown());
    ASSERT_EQ(g->getPaused(), MiniGameBetFlyScene::kPlaying);

    int taps = 0;
    bool looked = false;
    for (int frame = 0; frame < 60 * 60 && !harness->findByClass("MiniGameGameOver"); ++frame) {
        if (swatOne(g))
            ++taps;
        else
            harness->advanceFrames(1);
        if (!looked && g->getElapsedFrames() > 30 * 60) {
            look("betfly_play");
            looked = true;
        }
    }
    ASSERT_NE(harness->findByClass("MiniGameGameOver"), nullptr);
    int score = g->getScore();
    EXPECT_GT(score, 20);
    EXPECT_LE(score, taps);
    EXPECT_EQ(g->getDisplay()->getScore(), score);

    MiniGameResult* result = toTheResult();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getScore(), score);
    EXPECT_EQ(result->getCoins(), static_cast<int>(score * 0.25));
    EXPECT_EQ(result->getBest(), score);
    EXPECT_EQ(onDisk(GameKeys::kBetFlyHighScore), score);
    look("betfly_result");
    tapButton("done1.png");
    harness->advanceFrames(1);
    EXPECT_EQ(screen(), "MiniGameMainPage");
    EXPECT_EQ(harness->missingResources(), 0);
}

}  // namespace
