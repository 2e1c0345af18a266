#include "game/minigames/MiniGameScrollView.h"
#include "tests/game/minigames/sorting/SortingFixture.h"

namespace {

// A whole free round as a child plays it: from the start scene's gift button to the hub's
// sorting cell, its instruction screen, the count-down, 45 s of swipes, game over and result.
class SortingPlayTest : public SortingTest {
protected:
    void SetUp() override {
        SortingTest::SetUp();
        stop();
        start(192, 320);
    }
    std::string screen() const {
        engine::Scene* s = engine::Director::instance().getRunningScene();
        if (!s) return "";
        for (engine::Node* child : s->getChildren()) {
            std::string name = child->className();
            if (name != "MiniGameBgLayer" && name != "Layer" && name != "MiniGameCommomBgLayer" &&
                name != "ZRBgLayer")
                return name;
        }
        return "";
    }
};

TEST_F(SortingPlayTest, FreeRoundFromTheHubSortsTheQueueAndStoresABeatenBest) {
    store().setIntegerForKey(GameKeys::kSortHighScore, 5);
    store().flush();
    wait(0.5);  // the gift button has popped up
    engine::Node* gift = harness->findByTexture("ui_gift.png");
    ASSERT_NE(gift, nullptr);
    harness->tapNode(gift);
    harness->advanceFrames(2);
    ASSERT_EQ(screen(), "MiniGameMainPage");

    auto* view = find<MiniGameScrollView>("MiniGameScrollView");
    ASSERT_NE(view, nullptr);
    harness->tapNode(view->getCells().at(kMiniGameSorting - 1));
    harness->advanceFrames(1);
    ASSERT_EQ(screen(), "MiniGameReminder");
    EXPECT_EQ(targetScore, 72);
    tapButton("start.png");
    wait(0.6);
    ASSERT_EQ(screen(), "MiniGameSortingScene");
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
    wait(1.1);
    tapButton("ok1.png");
    auto* result = find<MiniGameResult>("MiniGameResult");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getBest(), score);
    EXPECT_EQ(onDisk(GameKeys::kSortHighScore), score);
    wait(0.6);
    look("sorting_result");
    tapButton("done1.png");
    harness->advanceFrames(1);
    EXPECT_EQ(screen(), "MiniGameMainPage");
    EXPECT_EQ(harness->missingResources(), 0);
}

}  // namespace
