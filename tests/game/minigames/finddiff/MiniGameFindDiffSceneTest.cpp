/*
 * Checks find-the-difference on its live scene: the start state, scoring, the growing grid, the
 * choice of pictures and odd position, and the clock. A round goes from the count-down to play; a
 * tap on a picture then makes the scene busy for kBusyFrames, after which a new grid is dealt and
 * taps count again. Tests that play several grids follow that rhythm of tap, wait, read, and those
 * that need many samples call the scene's drawing methods directly. Random draws are checked by
 * range, by coverage or by counts with a tolerance, not by exact sequence.
 */
#include <set>

#include "game/minigames/MiniGameCommomBgLayer.h"
#include "tests/game/minigames/finddiff/FindDiffFixture.h"

namespace {

using Scene = MiniGameFindDiffScene;

// Skips the single leading letter, and atoi stops at the dot by itself. A name without digits
// right after the first character gives 0.
int number(const std::string& file) {
    return std::atoi(file.c_str() + 1);  // "a12.png" -> 12
}

TEST_F(FindDiffTest, SceneStacksTheBackgroundDisplayGameAndCountDown) {
    // Pushed directly because startGame would wait out the count-down, and this test needs the
    // state before it.
    push(Scene::scene());
    Scene* g = game();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getPaused(), Scene::kWaiting);
    ASSERT_NE(g->getDisplay(), nullptr);
    EXPECT_EQ(g->getDisplay()->getZOrder(), 3);
    engine::Node* bg = harness->findByTexture("MiniGames/FindDifferences/bj.png");
    ASSERT_NE(bg, nullptr);
    engine::Node* countDown = harness->findByClass("MiniGameCountDownLayer");
    ASSERT_NE(countDown, nullptr);
    EXPECT_EQ(g->getRows(), 2);
    EXPECT_EQ(g->getColumns(), 2);
    EXPECT_EQ(g->getPictureCount(), 4u);
    EXPECT_FALSE(g->getMarker()->isVisible());
    EXPECT_EQ(g->getMarker()->getZOrder(), 2);
    // Nothing runs during the count-down; "GO" starts the clock.
    wait(1);
    EXPECT_EQ(g->getElapsedFrames(), 0);
    // Together with the second above this makes 4.1 s, the same wait startGame uses to get past
    // the count-down.
    wait(3.1);
    EXPECT_EQ(g->getPaused(), Scene::kPlaying);
    EXPECT_GT(g->getElapsedFrames(), 0);
}

TEST_F(FindDiffTest, FindingTheOddPictureScoresTwoAndAMissScoresNothingButBothDealANewGrid) {
    Scene* g = startGame();
    ASSERT_NE(g, nullptr);
    struct Case {
        bool odd;
        int score, found;
        const char* sound;
        const char* marker;
    };
    // The cases run on one scene, so the totals carry over: 2 after the find, still 2 after the
    // miss, 4 after the next find. The sound names read the other way round from their use: a find
    // plays touchWrong.mp3, a miss touchCorrect.mp3.
    const Case cases[] = {{true, 2, 1, "touchWrong.mp3", "select2.png"},
                          {false, 2, 1, "touchCorrect.mp3", "select1.png"},
                          {true, 4, 2, "touchWrong.mp3", "select2.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.odd ? "odd" : "miss");
        wait(0.6);  // the grid has faded in
        // Kept only to compare addresses later; after the new deal it must not be dereferenced.
        Picture* first = g->getPicture(0);
        engine::Sprite* target = c.odd ? oddOneOut() : anyCommon();
        ASSERT_NE(target, nullptr);
        // Plays add up over the cases, so the check is on the increase and not on the total.
        int sounds = effects(c.sound);
        harness->tapNode(target);
        EXPECT_EQ(g->getScore(), c.score);
        EXPECT_EQ(g->getFound(), c.found);
        EXPECT_EQ(effects(c.sound), sounds + 1);
        EXPECT_TRUE(g->isBusy());
        EXPECT_TRUE(g->getMarker()->isVisible());
        EXPECT_EQ(picture(g->getMarker()), c.marker);
        EXPECT_EQ(g->getMarker()->getPosition(), target->getPosition());

        // Taps while the grid fades are ignored, the odd one too.
        harness->advanceFrames(3);
        harness->tapNode(oddOneOut());
        EXPECT_EQ(g->getScore(), c.score);
        harness->advanceFrames(15);
        EXPECT_LT(target->getOpacity(), 255);
        // Worked out from the scene's own counter, so it stops on the last busy frame however many
        // frames have gone by since the tap. The old grid must still be there; one frame later it
        // is replaced.
        harness->advanceFrames(Scene::kBusyFrames - 1 - g->getBusyCounter());
        EXPECT_TRUE(g->isBusy());
        EXPECT_EQ(g->getPicture(0), first);
        harness->advanceFrames(1);
        EXPECT_FALSE(g->isBusy());
        EXPECT_FALSE(g->getMarker()->isVisible());
        EXPECT_NE(g->getPicture(0), first);
        EXPECT_EQ(shownPictures().size(), 4u);
        EXPECT_EQ(g->getPicture(0)->getPicture()->getOpacity(), 0);  // fading in
    }
    // A tap between the pictures hits nothing.
    wait(0.6);
    // With two finds the grid is still 2 x 2, so the midpoint between the first and last picture
    // is the gap at its centre. On a 3 x 3 grid the same point would hit the middle picture.
    engine::Vec2 a = harness->worldCenter(g->getPicture(0)->getPicture());
    engine::Vec2 b = harness->worldCenter(g->getPicture(g->getPictureCount() - 1)->getPicture());
    harness->tap((a + b) * 0.5f);
    EXPECT_FALSE(g->isBusy());
}

// Every third find grows the grid; from 12 on it stays 4 x 4, and the odd picture always lies
// inside it, at its index in the array (columns outer).
TEST_F(FindDiffTest, GridGrowsEveryThirdFindUpToFourByFour) {
    Scene* g = startGame();
    ASSERT_NE(g, nullptr);
    // Indexed by the number of finds, each entry being rows, then columns. Columns grow first and
    // rows catch up: 2 x 2, 2 x 3, 3 x 3, 3 x 4, 4 x 4.
    const int expected[][2] = {{2, 2}, {2, 2}, {2, 2}, {2, 3}, {2, 3}, {2, 3}, {3, 3},
                               {3, 3}, {3, 3}, {3, 4}, {3, 4}, {3, 4}, {4, 4}, {4, 4},
                               {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}};
    for (int found = 0; found < 20; ++found) {
        SCOPED_TRACE(found);
        ASSERT_EQ(g->getFound(), found);
        EXPECT_EQ(g->getRows(), expected[found][0]);
        EXPECT_EQ(g->getColumns(), expected[found][1]);
        ASSERT_EQ(g->getPictureCount(), static_cast<size_t>(g->getRows() * g->getColumns()));
        EXPECT_LT(g->getOddRow(), g->getRows());
        EXPECT_LT(g->getOddColumn(), g->getColumns());
        Picture* odd = g->getPicture(static_cast<size_t>(g->getOddIndex()));
        ASSERT_NE(odd, nullptr);
        EXPECT_TRUE(odd->isOdd());
        // Two independent answers must agree: the scene's own record of the odd picture and the
        // one whose file appears only once on screen.
        EXPECT_EQ(odd->getPicture(), oddOneOut());
        // The grid lies under the display, inside the 320 x 432 play area.
        for (size_t i = 0; i < g->getPictureCount(); ++i) {
            engine::Vec2 p = g->getPicture(i)->getPicture()->getPosition();
            // 32 is half the side of a picture, so centre plus or minus 32 gives its edges.
            EXPECT_GE(p.x - 32, 0);
            EXPECT_LE(p.x + 32, 320);
            EXPECT_GE(p.y - 32, 0);
            EXPECT_LE(p.y + 32, 432);
        }
        harness->tapNode(oddOneOut());
        // The next tap follows as soon as the new grid is dealt, without waiting for the fade-in.
        // The find count asserted at the top of the next pass shows that the tap was taken.
        harness->advanceFrames(Scene::kBusyFrames);
        g->setElapsedFrames(0);  // keep the clock from running out
    }
}

// Odd picture 3(p + 1); the easy look-alike before 6 finds, the hard one up to 11, a mix after.
TEST_F(FindDiffTest, LookAlikesGetHarderAndTheSetNeverRepeats) {
    Scene* g = startGame();
    ASSERT_NE(g, nullptr);
    struct Tier {
        int found;
        bool easy, hard;
    };
    for (Tier t : {Tier{0, true, false}, Tier{6, false, true}, Tier{12, true, true}}) {
        SCOPED_TRACE(t.found);
        // Reaches each tier by real finds; the tiers rise, so the scene carries on from the one
        // before.
        while (g->getFound() < t.found) {
            harness->tapNode(oddOneOut());
            harness->advanceFrames(Scene::kBusyFrames);
        }
        g->setElapsedFrames(0);
        bool sawEasy = false, sawHard = false;
        for (int i = 0; i < 40; ++i) {
            int last = g->getLastPictureSet();
            // Deals a new grid without a tap, so the find count, and with it the tier, stays put
            // over all 40 deals.
            g->ChangMatrixStyle();
            int set = g->getLastPictureSet();
            EXPECT_NE(set, last);
            ASSERT_GE(set, 0);
            ASSERT_LT(set, 8);
            ASSERT_NE(oddOneOut(), nullptr);
            int odd = number(picture(oddOneOut()));
            int common = number(picture(anyCommon()));
            // For set 3 the odd picture is 12, its easy look-alike 11 and its hard one 10.
            EXPECT_EQ(odd, 3 * (set + 1));
            sawEasy |= common == odd - 1;
            sawHard |= common == odd - 2;
            EXPECT_TRUE(common == odd - 1 || common == odd - 2) << common;
        }
        // This works both ways: a kind the tier allows must turn up in the 40 deals, and one it
        // rules out must not appear even once.
        EXPECT_EQ(sawEasy, t.easy);
        EXPECT_EQ(sawHard, t.hard);
    }
    std::set<int> sets;
    for (int i = 0; i < 400; ++i) {
        int last = g->getLastPictureSet();
        // Draws a set and also records it as the last one. The test relies on that: if the last
        // set stayed fixed and was never drawn, only 7 of the 8 could be collected.
        int set = g->getPairId();
        EXPECT_NE(set, last);
        sets.insert(set);
    }
    EXPECT_EQ(sets.size(), 8u);
}

// 2 x 2 grids put the odd picture in the top row only one time in twenty (a draw of 1..100).
TEST_F(FindDiffTest, OddPositionFollowsTheDrawsOfEachGridSize) {
    Scene* g = startGame();
    ASSERT_NE(g, nullptr);
    struct Tier {
        int found, rows, columns;
    };
    for (Tier t : {Tier{0, 2, 2}, Tier{3, 2, 3}, Tier{6, 3, 3}, Tier{9, 3, 4}, Tier{12, 4, 4}}) {
        SCOPED_TRACE(t.found);
        int rowCount[4] = {}, columnCount[4] = {};
        const int n = 2000;
        // Sets the tier without playing, and confirmRuleDifId then draws only a position, which
        // makes 2000 samples cheap.
        g->setFound(t.found);
        for (int i = 0; i < n; ++i) {
            g->confirmRuleDifId();
            // These bounds are asserted, not just expected, because the row and column index the
            // counting arrays below.
            ASSERT_GE(g->getOddRow(), 0);
            ASSERT_LT(g->getOddRow(), t.rows);
            ASSERT_GE(g->getOddColumn(), 0);
            ASSERT_LT(g->getOddColumn(), t.columns);
            ++rowCount[g->getOddRow()];
            ++columnCount[g->getOddColumn()];
        }
        if (t.found == 0) {
            // Row 1 is the top row: one in twenty of 2000 is 100, give or take 50.
            EXPECT_NEAR(rowCount[1], n / 20, n / 40);
        } else {
            // Larger grids spread the rows evenly: 1000 each for two rows, 666 for three, 500 for
            // four, with 200 either way allowed for chance.
            for (int r = 0; r < t.rows; ++r) EXPECT_NEAR(rowCount[r], n / t.rows, n / 10) << r;
        }
        for (int c = 0; c < t.columns; ++c) EXPECT_NEAR(columnCount[c], n / t.columns, n / 10) << c;
    }
}

TEST_F(FindDiffTest, TimeRunsOutAfter45SecondsAndOnlyABeatenBestIsStored) {
    store().setIntegerForKey(GameKeys::kFindHighScore, 4);
    store().flush();
    Scene* g = startGame();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getBest(), 4);
    harness->tapNode(oddOneOut());
    harness->advanceFrames(Scene::kBusyFrames);
    harness->tapNode(oddOneOut());  // score 4: equal, not stored
    // Set right after the tap, so that time runs out while the grid is still busy. The first frame
    // reaches kTotalFrames - 1 and play goes on; the second reaches the total and ends it.
    g->setElapsedFrames(Scene::kTotalFrames - 2);
    harness->advanceFrames(1);
    EXPECT_EQ(g->getPaused(), Scene::kPlaying);
    EXPECT_TRUE(g->isBusy());
    harness->advanceFrames(1);
    EXPECT_EQ(g->getPaused(), Scene::kFinished);
    // Running out of time also clears the busy state, so no new grid is left pending.
    EXPECT_FALSE(g->isBusy());
    EXPECT_NE(harness->findByClass("MiniGameGameOver"), nullptr);
    int frames = g->getElapsedFrames();
    harness->advanceFrames(10);
    // The clock stands still once the round is finished.
    EXPECT_EQ(g->getElapsedFrames(), frames);

    g->ToResult();
    auto* result = dynamic_cast<MiniGameResult*>(harness->findByClass("MiniGameResult"));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getBest(), 4);
    EXPECT_EQ(onDisk(GameKeys::kFindHighScore), 4);
}

}  // namespace
