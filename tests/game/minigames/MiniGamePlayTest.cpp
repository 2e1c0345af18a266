#include "game/minigames/MiniGameMainPage.h"
#include "game/minigames/MiniGameReminder.h"
#include "game/minigames/MiniGameScrollView.h"
#include "tests/game/minigames/MiniGameFixture.h"

namespace {

class PlayTest : public MiniGameTest {};

// From the start scene's gift button, a whole free round: hub, instruction screen, the game
// with its count-down, play, game over, result, and back to the hub over the start scene.
TEST_F(PlayTest, FreePlayFromTheGiftButtonLeadsBackToTheHub) {
    wait(0.5);  // the gift button has popped up
    engine::Node* gift = harness->findByTexture("ui_gift.png");
    ASSERT_NE(gift, nullptr);
    std::string start = screen();
    harness->tapNode(gift);
    harness->advanceFrames(2);
    ASSERT_EQ(screen(), "MiniGameMainPage");
    EXPECT_EQ(hostCalls("logFlurryEvent MiniGamesFromGame"), 1u);

    auto* view = find<MiniGameScrollView>("MiniGameScrollView");
    ASSERT_NE(view, nullptr);
    engine::MenuItem* cell = view->getCells().at(FakeMiniGame::kId - 1);
    harness->tapNode(cell);
    harness->advanceFrames(1);
    ASSERT_EQ(screen(), "MiniGameReminder");
    EXPECT_EQ(targetScore, target[FakeMiniGame::kId - 1]);

    tapButton("start.png");
    wait(0.6);
    ASSERT_EQ(screen(), "FakeMiniGame");
    ASSERT_EQ(stackDepth(), 3u);  // start scene, hub, game
    FakeMiniGame* game = find<FakeMiniGame>("FakeMiniGame");
    ASSERT_NE(game, nullptr);
    wait(0.5);
    look("minigames_countdown_game");
    harness->tap({160, 200});
    wait(3.5);
    EXPECT_EQ(game->starts, 1);
    game->score = 9;
    wait(FakeMiniGame::kSeconds + 0.1);
    EXPECT_EQ(hostCalls("showADInterstritial"), 0u);
    wait(1.1);
    EXPECT_EQ(hostCalls("showADInterstritial"), 1u);
    tapButton("ok1.png");
    ASSERT_NE(find<MiniGameResult>("MiniGameResult"), nullptr);
    wait(0.6);
    look("minigames_result");
    tapButton("done1.png");
    harness->advanceFrames(1);
    EXPECT_EQ(screen(), "MiniGameMainPage");
    EXPECT_EQ(stackDepth(), 2u);

    // The hub still answers, and its close goes back to where the gift was.
    view = find<MiniGameScrollView>("MiniGameScrollView");
    ASSERT_NE(view, nullptr);
    tapButton("x1.png");
    wait(0.7);
    EXPECT_EQ(stackDepth(), 1u);
    EXPECT_EQ(screen(), start);
    EXPECT_EQ(harness->missingResources(), 0);
}

}  // namespace
