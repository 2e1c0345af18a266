/*
 * Plays whole rounds through the real screens, tapping what is shown and waiting in between. One
 * test goes from the map through the hub, the game, its result and the key box back to the map,
 * where the car drives on. The other plays a free round from the gift button, then opens the game
 * once more with a score set by hand. Both share playWhackBooFromTheHub. Progress and best scores
 * live in the settings store, so a test fills and flushes it before opening the screens that
 * depend on it.
 */
#include "game/flow/MLV_SelectLevelScene.h"
#include "game/flow/MLV_SelectLevelTipLayer.h"
#include "game/minigames/MiniGameScrollView.h"
#include "tests/game/minigames/whackboo/WhackFixture.h"

namespace {

// Whole rounds of whack-a-ghost as a child plays them: from the map's stop to the key and the
// road on, and a free round from the start scene's gift button.
class WhackBooPlayTest : public WhackTest {
protected:
    // Whole rounds draw thousands of frames: a small window of the usual shape keeps them fast.
    void SetUp() override {
        WhackTest::SetUp();
        startSmall();
    }
    void tapPicture(const char* picture) {
        engine::Node* image = harness->findByTexture(picture);
        ASSERT_NE(image, nullptr) << picture;
        // The tap goes to the picture's parent node, not to the picture itself.
        ASSERT_TRUE(harness->tapNode(image->getParent())) << picture;
        harness->advanceFrames(1);
    }
    int carIndex() { return store().getIntegerForKey(GameKeys::kLevelIndexCarIn); }
    // From the hub: the whack-a-ghost cell, its instruction screen, the game played to the end
    // and its result.
    void playWhackBooFromTheHub(int minScore) {
        ASSERT_NO_FATAL_FAILURE(startFromTheHub("MiniGameWhackBooLayer"));
        EXPECT_EQ(targetScore, 550);
        MiniGameWhackBooLayer* g = game();
        ASSERT_NE(g, nullptr);
        wait(4.1);
        ASSERT_EQ(g->getPaused(), MiniGameWhackBooLayer::kPlaying);
        // Clocks can carry a round past 45 s, so playToTheEnd allows 120 s of frames; the check
        // for the panel tells a real end from that limit running out.
        playToTheEnd(g);
        ASSERT_NE(harness->findByClass("MiniGameGameOver"), nullptr);
        EXPECT_GT(MiniGameWhackBooLayer::score, minScore);
        ASSERT_NE(toTheResult(), nullptr);
        // A key run has a current record and a free round has none; here that picks the name of
        // the screenshot.
        bool keyRun = MiniGameSharedService::getGameInstance()->getCurrentPropInfo() != nullptr;
        look(std::string("whackboo_result_") + (keyRun ? "key" : "free"));
        tapButton("done1.png");
        harness->advanceFrames(1);
    }
};

TEST_F(WhackBooPlayTest, KeyRunFromStopOneWinsTheKeyAndTheCarDrivesToHouseTwo) {
    store().setBoolForKey("LEVEL_1_PASSED", true);
    store().setIntegerForKey(GameKeys::kLevelIndexCarIn, 1);
    store().flush();
    show(MLV_SelectLevelScene::scene());
    wait(1.25);
    // The car goes from index 1 to 11, where the mini-game tip comes up, and reaches index 2 only
    // after the key is won.
    EXPECT_EQ(carIndex(), 11);
    ASSERT_NE(harness->findByClass("MLV_MiniGameTipLayer"), nullptr);
    wait(0.4);
    tapPicture("ui_mini_an_1.png");
    wait(0.65);
    ASSERT_EQ(screen(), "MiniGameMainPage");
    MiniGamePropInfo* record = MiniGameSharedService::getGameInstance()->getCurrentPropInfo();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getKeyName(), "LEVEL_1_MINI");

    // 550 is also the target score checked inside, so the round has to pass the target before the
    // key box is expected.
    ASSERT_NO_FATAL_FAILURE(playWhackBooFromTheHub(550));
    MiniGameBoxScene* b = boxes();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getBoxCount(), 1);
    ASSERT_TRUE(openTheWinningBox(*harness));
    EXPECT_EQ(onDisk("LEVEL_1_MINI"), 1);
    tapButton("done1.png");
    harness->advanceFrames(1);
    ASSERT_EQ(screen(), "MLV_SelectLevelScene");
    EXPECT_EQ(stackDepth(), 1u);
    auto* map = find<MLV_SelectLevelScene>("MLV_SelectLevelScene");
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->isCarMoving());
    wait(1.25);
    EXPECT_EQ(carIndex(), 2);
    wait(0.3);
    ASSERT_EQ(screen(), "MLV_SelectLevelTipLayer");
    auto* intro = find<MLV_SelectLevelTipLayer>("MLV_SelectLevelTipLayer");
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->getLevel(), 2);
    EXPECT_EQ(harness->missingResources(), 0);
}

TEST_F(WhackBooPlayTest, FreeRoundFromTheGiftButtonStoresABeatenBestAndReturnsToTheHub) {
    store().setIntegerForKey(GameKeys::kWhackBooHighScore, 5);
    store().flush();
    ASSERT_NO_FATAL_FAILURE(openTheHubFromTheGift());
    EXPECT_EQ(MiniGameSharedService::getGameInstance()->getCurrentPropInfo(), nullptr);

    // The bound of 5 is the stored best, so the round is known to have beaten it before the disk
    // is checked.
    ASSERT_NO_FATAL_FAILURE(playWhackBooFromTheHub(5));
    int score = MiniGameWhackBooLayer::score;
    EXPECT_EQ(screen(), "MiniGameMainPage");
    EXPECT_EQ(stackDepth(), 2u);
    EXPECT_EQ(boxes(), nullptr);
    EXPECT_EQ(onDisk(GameKeys::kWhackBooHighScore), score);

    // A second round that does not beat it leaves the best alone.
    store().setIntegerForKey(GameKeys::kWhackBooHighScore, 100000);
    store().flush();
    auto* view = find<MiniGameScrollView>("MiniGameScrollView");
    ASSERT_NE(view, nullptr);
    push(MiniGameWhackBooLayer::scene());
    ASSERT_EQ(game()->getBest(), 100000);
    // No second round is played: 700 is above the target of 550 yet far below the stored 100000,
    // so only the comparison with the best is tested.
    MiniGameWhackBooLayer::score = 700;
    game()->ToResult();
    EXPECT_EQ(find<MiniGameResult>("MiniGameResult")->getBest(), 100000);
    EXPECT_EQ(onDisk(GameKeys::kWhackBooHighScore), 100000);
    wait(0.6);
    tapButton("done1.png");
    harness->advanceFrames(1);
    EXPECT_EQ(screen(), "MiniGameMainPage");
}

}  // namespace
