/*
 * Tests the edge between the last second of play and the end of a round, where a touch may begin
 * on one side and lift on the other. Both tests wait for a real wave to raise an item, move the
 * elapsed frames close to the limit and then touch that item. The layer's static score and the
 * display's score must agree once the round is finished.
 */
#include "game/minigames/MiniGameCommomBgLayer.h"
#include "game/minigames/MiniGameGameOver.h"
#include "tests/game/minigames/whackboo/WhackFixture.h"

namespace {

// The score a round ends with is the one the display showed when the time ran out.
class WhackBooTimeUpTest : public WhackTest {
protected:
    // Searches up to 600 frames, ten seconds of play, and gives null when nothing came up. Shields
    // are passed over because a first tap on one scores nothing; clocks and bombs open only at
    // seconds 16 and 26, later than this search reaches.
    MiniGameWhackItem* firstItemUp(MiniGameWhackBooLayer* g) {
        for (int frame = 0; frame < 600; ++frame) {
            for (int i = 0; i < MiniGameWhackBooLayer::kHoleCount; ++i) {
                MiniGameWhackItem* item = g->getItem(i);
                if (item && item->getState() == MiniGameWhackItem::kStateUp &&
                    item->getKind() != kWhackShield)
                    return item;
            }
            harness->advanceFrames(1);
        }
        return nullptr;
    }
};

TEST_F(WhackBooTimeUpTest, ATapLiftedAfterTimeUpScoresNeitherOnTheDisplayNorInTheResult) {
    show(MiniGameWhackBooLayer::scene());
    wait(4.1);
    MiniGameWhackBooLayer* g = game();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->getPaused(), MiniGameWhackBooLayer::kPlaying);
    MiniGameWhackItem* item = firstItemUp(g);
    ASSERT_NE(item, nullptr);

    // The finger lands on a coin in the last second and lifts once the time is up.
    g->setElapsedFrames(MiniGameWhackBooLayer::kTotalFrames - 61);
    engine::Vec2 at = engine::Harness::worldCenter(item);
    harness->touchDown(at);
    // The second of these frames leaves 59, less than a whole second, and ends the round with the
    // finger still down.
    harness->advanceFrames(3);
    ASSERT_EQ(g->getPaused(), MiniGameWhackBooLayer::kFinished);
    // The item has to be up still, so that a missing score comes from the end of the round and not
    // from an item that sank.
    ASSERT_EQ(item->getState(), MiniGameWhackItem::kStateUp);
    auto* display = find<MiniGameCommomBgLayer>("MiniGameCommomBgLayer");
    ASSERT_NE(display, nullptr);
    int shown = display->getScore();
    harness->touchUp(at);
    harness->advanceFrames(2);
    EXPECT_EQ(MiniGameWhackBooLayer::score, shown);
    EXPECT_EQ(display->getScore(), shown);
    EXPECT_EQ(audio().countCalls("playEffect", "WhackBoo_normal.mp3") +
                  audio().countCalls("playEffect", "WhackBoo_coin.mp3"),
              0);

    MiniGameResult* result = toTheResult();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getScore(), shown);
}

// A tap that lands while time is left scores, and the display shows it before the end.
TEST_F(WhackBooTimeUpTest, ATapLiftedInTheLastSecondScoresOnTheDisplayAndInTheResult) {
    show(MiniGameWhackBooLayer::scene());
    wait(4.1);
    MiniGameWhackBooLayer* g = game();
    ASSERT_NE(g, nullptr);
    MiniGameWhackItem* item = firstItemUp(g);
    ASSERT_NE(item, nullptr);
    int before = MiniGameWhackBooLayer::score;
    // One frame more than in the test above, so that the lift comes before the time left falls
    // below 60 frames.
    g->setElapsedFrames(MiniGameWhackBooLayer::kTotalFrames - 62);
    harness->tap(engine::Harness::worldCenter(item));
    harness->advanceFrames(3);
    ASSERT_EQ(g->getPaused(), MiniGameWhackBooLayer::kFinished);
    EXPECT_GT(MiniGameWhackBooLayer::score, before);
    auto* display = find<MiniGameCommomBgLayer>("MiniGameCommomBgLayer");
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->getScore(), MiniGameWhackBooLayer::score);
}

}  // namespace
