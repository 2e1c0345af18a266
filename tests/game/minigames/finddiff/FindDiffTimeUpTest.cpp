#include "game/minigames/MiniGameCommomBgLayer.h"
#include "tests/game/minigames/finddiff/FindDiffFixture.h"

namespace {

// The score a round ends with is the one the display showed when the time ran out.
TEST_F(FindDiffTest, ATapOnTheOddPictureAfterTimeUpScoresNeitherOnTheDisplayNorInTheResult) {
    MiniGameFindDiffScene* g = startGame();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->getPaused(), MiniGameFindDiffScene::kPlaying);
    wait(0.5);  // the grid has faded in
    g->setElapsedFrames(MiniGameFindDiffScene::kTotalFrames - 1);
    harness->advanceFrames(1);
    ASSERT_EQ(g->getPaused(), MiniGameFindDiffScene::kFinished);
    auto* display = find<MiniGameCommomBgLayer>("MiniGameCommomBgLayer");
    ASSERT_NE(display, nullptr);
    int shown = display->getScore();

    engine::Sprite* odd = oddOneOut();
    ASSERT_NE(odd, nullptr);
    harness->tapNode(odd);
    harness->advanceFrames(2);
    EXPECT_EQ(g->getScore(), shown);
    EXPECT_EQ(display->getScore(), shown);
    EXPECT_EQ(effects("touchWrong.mp3"), 0);

    MiniGameResult* result = toTheResult();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getScore(), shown);
}

}  // namespace
