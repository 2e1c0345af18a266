/*
 * Checks the display that mini-games share, then the helpers and tables behind it. Display tests
 * feed a time and a score through getScoreAndTimer, run frames and read back the labels, the bar,
 * the key state and the sounds played. A key run must be set up before the display is opened,
 * because that decides whether it has a bar and a key at all. The remaining tests cover glyph
 * placement in the picture label, random numbers, targets, coins and the storing of high scores.
 */
#include <cstdlib>
#include <set>

#include "engine/fx/ParticleSystem.h"
#include "game/app/GameKeys.h"
#include "game/minigames/MiniGameImageLabelSprite.h"
#include "tests/game/minigames/MiniGameFixture.h"

namespace {

class DisplayTest : public MiniGameTest {
protected:
    // Returns null when the display cannot be created, so callers assert on it. The scene is shown
    // before returning, which lets the frames that follow update the display.
    MiniGameCommomBgLayer* open(bool showTimer, int time) {
        engine::Scene* scene = engine::Scene::create();
        MiniGameCommomBgLayer* display = MiniGameCommomBgLayer::creatUILayer(showTimer, time);
        if (!display) return nullptr;
        scene->addChild(display, 3);
        show(scene);
        return display;
    }
    // Counts the tick sounds played so far in the test, so the expected values below are running
    // totals.
    int ticks() { return effects("counter.mp3"); }
};

TEST_F(DisplayTest, TimerShowsTwoDigitsAndTicksOnceForEachSecondFromTenDown) {
    MiniGameCommomBgLayer* display = open(true, 60);
    ASSERT_NE(display, nullptr);
    look("minigames_display");
    EXPECT_EQ(display->getTimerLabel()->getText(), "60");

    struct Step {
        int time;
        const char* shown;
        int ticksSoFar;
    };
    // The first tick comes at 10 and the second at 9. Showing 9 again adds none, and 8 down to 0
    // add nine more, which makes 11.
    const Step steps[] = {{60, "60", 0}, {11, "11", 0}, {10, "10", 1},
                          {9, "09", 2},  {9, "09", 2},  {0, "00", 11}};
    int lastTime = 60;
    for (const Step& s : steps) {
        // Every second in between, as a game counting down would show it, each for 30 frames.
        for (int t = lastTime; t >= s.time; --t) {
            display->getScoreAndTimer(t, 0);
            harness->advanceFrames(30);
        }
        lastTime = s.time;
        EXPECT_EQ(display->getTimerLabel()->getText(), s.shown) << s.time;
        EXPECT_EQ(ticks(), s.ticksSoFar) << s.time;
    }
    // A negative time changes nothing shown.
    display->getScoreAndTimer(-1, 0);
    harness->advanceFrames(2);
    EXPECT_EQ(display->getTimerLabel()->getText(), "00");
    EXPECT_EQ(ticks(), 11);
}

TEST_F(DisplayTest, WithoutTimerThereIsNoTimerLabel) {
    MiniGameCommomBgLayer* display = open(false, 60);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->getTimerLabel(), nullptr);
    EXPECT_EQ(harness->findByTexture("MiniGames/UICommon/time_10.png"), nullptr);
}

TEST_F(DisplayTest, ScoreAtTheTargetFillsTheBarAndStartsTheWobbleOnThatFrame) {
    keyRun();
    // The target is set before the display is opened, and the percentages below are measured
    // against it.
    targetScore = 72;
    MiniGameCommomBgLayer* display = open(true, 60);
    ASSERT_NE(display, nullptr);
    ASSERT_FALSE(display->isFreePlay());
    ASSERT_NE(display->getProgressBar(), nullptr);
    ASSERT_NE(display->getKeySparkles(), nullptr);

    display->getScoreAndTimer(60, 71);
    harness->advanceFrames(1);
    // The percentage is cut to a whole number: 98.6 becomes 98, so one point short of the target
    // never looks like a full bar.
    EXPECT_FLOAT_EQ(display->getProgressBar()->getPercentage(), 98);  // 7100 / 72
    EXPECT_EQ(display->getKeyState(), MiniGameCommomBgLayer::kKeyWaiting);
    EXPECT_EQ(display->getScoreLabel()->getText(), "71");

    display->getScoreAndTimer(60, 72);
    harness->advanceFrames(1);
    EXPECT_FLOAT_EQ(display->getProgressBar()->getPercentage(), 100);
    EXPECT_EQ(display->getKeyState(), MiniGameCommomBgLayer::kKeyWobbling);
    // The counter already stands at 1, as the frame that saw the target reached is the first frame
    // of the wobble.
    EXPECT_EQ(display->getKeyCounter(), 1);
    EXPECT_EQ(picture(display->getKeyIcon()), "ui_ys_2.png");
    EXPECT_TRUE(display->getKeySparkles()->isVisible());
    look("minigames_display_key");

    // 120 frames of wobble, then 80 at rest, then the wobble again.
    harness->advanceFrames(119);
    // One frame ran before the picture was taken, so these 119 complete the 120.
    EXPECT_EQ(display->getKeyState(), MiniGameCommomBgLayer::kKeyResting);
    EXPECT_FALSE(display->getKeySparkles()->isVisible());
    harness->advanceFrames(80);
    EXPECT_EQ(display->getKeyState(), MiniGameCommomBgLayer::kKeyWobbling);
    // The state changes on this frame but the icon has not turned yet; the first tilt comes one
    // frame later.
    EXPECT_FLOAT_EQ(display->getKeyIcon()->getRotation(), 0);
    harness->advanceFrames(1);  // the wobble's first frame
    EXPECT_FLOAT_EQ(display->getKeyIcon()->getRotation(), -20);

    display->KeyAndKeyEffectEnd();
    // Several frames are run to show that the wobble does not start again once the key has ended.
    harness->advanceFrames(5);
    EXPECT_EQ(display->getKeyState(), MiniGameCommomBgLayer::kKeyEnded);
    EXPECT_FLOAT_EQ(display->getKeyIcon()->getRotation(), 0);
    EXPECT_FALSE(display->getKeySparkles()->isVisible());
}

TEST_F(DisplayTest, TargetNotChosenYetCountsAsAFullBar) {
    keyRun();
    // A zero target cannot serve as a divisor, so this case has to be handled apart from the usual
    // percentage.
    targetScore = 0;
    MiniGameCommomBgLayer* display = open(true, 60);
    ASSERT_NE(display, nullptr);
    harness->advanceFrames(1);
    EXPECT_FLOAT_EQ(display->getProgressBar()->getPercentage(), 100);
}

TEST_F(DisplayTest, FreePlayHasNoBarNorKeyAndEndingTheKeyChangesNothing) {
    // A target alone does not make a key run: without keyRun the display is in free play.
    targetScore = 72;
    MiniGameCommomBgLayer* display = open(true, 60);
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(display->isFreePlay());
    EXPECT_EQ(display->getProgressBar(), nullptr);
    EXPECT_EQ(display->getKeyIcon(), nullptr);
    EXPECT_EQ(harness->findByTexture("MiniGames/UICommon/ui_ys_1.png"), nullptr);
    // 500 is far above the target of 72, yet the key state must stay at waiting because there is
    // no key to win.
    display->getScoreAndTimer(50, 500);
    harness->advanceFrames(1);
    display->KeyAndKeyEffectEnd();
    EXPECT_EQ(display->getKeyState(), MiniGameCommomBgLayer::kKeyWaiting);
    EXPECT_EQ(display->getScoreLabel()->getText(), "500");
}

TEST_F(DisplayTest, PictureLabelAlignsEqualGlyphsAndSkipsUnmappedCharacters) {
    MiniGameImageLabelSprite* label = MiniGameImageLabelSprite::node();
    ASSERT_NE(label, nullptr);
    for (const char* c : {"1", "2", "3"})
        label->mapTextWithImageName(c, "MiniGames/UICommon/time_10.png");  // 20 wide
    struct Case {
        int alignment;
        float firstX;
    };
    // Three glyphs of 20 make a text 60 wide. Its left edge is at 0, at minus half the width or at
    // minus the full width, and the third glyph stands two widths further on.
    for (Case c : {Case{kMiniGameImageLabelSpriteAlignLeft, 0},
                   Case{kMiniGameImageLabelSpriteAlignCenter, -30},
                   Case{kMiniGameImageLabelSpriteAlignRight, -60}}) {
        label->setTextWithSpace("123", 0, kMiniGameImageLabelSpriteFile, c.alignment);
        ASSERT_EQ(label->getGlyphs().count(), 3u);
        EXPECT_FLOAT_EQ(label->getGlyphs().at(0)->getPositionX(), c.firstX) << c.alignment;
        EXPECT_FLOAT_EQ(label->getGlyphs().at(2)->getPositionX(), c.firstX + 40) << c.alignment;
        // The same label is reused for the three alignments, so a count of 3 shows that the glyphs
        // of the previous text were removed.
        EXPECT_EQ(label->getChildrenCount(), 3u);
    }
    // Spacing counts once per glyph; a character with no picture takes no place.
    label->setTextWithSpace("1x3", 2, kMiniGameImageLabelSpriteFile,
                            kMiniGameImageLabelSpriteAlignCenter);
    ASSERT_EQ(label->getGlyphs().count(), 2u);
    // Two glyphs of 20 with 2 of spacing each make 44, and half of that puts the first at -22. The
    // second follows 22 further on, at 0, as if the x were not there.
    EXPECT_FLOAT_EQ(label->getGlyphs().at(0)->getPositionX(), -22);
    EXPECT_FLOAT_EQ(label->getGlyphs().at(1)->getPositionX(), 0);
    EXPECT_EQ(label->getChildrenCount(), 2u);
}

TEST(MiniGameGlobals, CreateRandomIntIsUniformOverTheWholeRange) {
    srand48(7);
    struct Range {
        int a, b;
    };
    for (Range r : {Range{-5, 5}, Range{-48, 96}, Range{10, 12}, Range{0, 0}, Range{-3, -1}}) {
        std::set<int> seen;
        // The widest range, -48 to 96, has 145 values, so 4000 draws make it very unlikely that
        // one is missed.
        for (int i = 0; i < 4000; ++i) {
            int v = createRandomInt(r.a, r.b);
            ASSERT_GE(v, r.a);
            ASSERT_LE(v, r.b);
            seen.insert(v);
        }
        // Both bounds are included: -5 to 5 must give 11 different values.
        EXPECT_EQ(seen.size(), static_cast<size_t>(r.b - r.a + 1)) << r.a << ".." << r.b;
    }
    // An empty range gives its lower bound at once instead of looping for ever.
    EXPECT_EQ(createRandomInt(48, 20), 48);
    EXPECT_EQ(createRandomInt(0, -1), 0);
}

TEST(MiniGameGlobals, GameTableTargetsKeysAndCoins) {
    EXPECT_EQ(globle_GameId, 6);  // before any choice
    const int targets[] = {72, 40, 550, 72, 1000, 1300, 80, 70, 70};
    // Ids start at 1 while the table starts at 0, hence the id - 1.
    for (int id = 1; id <= 9; ++id) EXPECT_EQ(target[id - 1], targets[id - 1]);
    EXPECT_STREQ(miniGameHighScoreKey(kMiniGameWhackBoo), "GAME_WHACKBOO_HIGHSCORE");
    EXPECT_STREQ(miniGameHighScoreKey(kMiniGameBreakOut), "GAME_HITBRICK_HIGHSCORE");
    // 0 and 10 lie just outside the ids 1 to 9 and must give null for the key and the factory
    // alike.
    EXPECT_EQ(miniGameHighScoreKey(0), nullptr);
    EXPECT_EQ(miniGameHighScoreKey(10), nullptr);
    EXPECT_EQ(miniGameSceneFactory(0), nullptr);
    EXPECT_EQ(miniGameSceneFactory(10), nullptr);

    struct Coins {
        int id, score, coins;
    };
    // Fractions are dropped: for ids 4, 7 and 8 the results equal a quarter of the score rounded
    // down, as in 73 to 18, 81 to 20 and 70 to 17. The unknown id 0 earns nothing.
    for (Coins c : {Coins{1, 72, 28}, Coins{2, 40, 40}, Coins{3, 550, 3}, Coins{3, 500, 2},
                    Coins{3, 1, 1}, Coins{4, 73, 18}, Coins{5, 1999, 3}, Coins{6, 1300, 32},
                    Coins{7, 81, 20}, Coins{8, 70, 17}, Coins{9, 71, 35}, Coins{0, 100, 0}})
        EXPECT_EQ(miniGameCoinsForScore(c.id, c.score), c.coins) << c.id << " " << c.score;
    EXPECT_FLOAT_EQ(dynamicValue(12.5f), 12.5f);
}

TEST_F(DisplayTest, HighScoreIsStoredOnlyWhenStrictlyGreater) {
    const char* key = GameKeys::kSortHighScore;
    // The last argument is the best so far and the result is the best afterwards, which a game
    // keeps for its next call.
    EXPECT_EQ(miniGameRecordHighScore(kMiniGameSorting, 50, 0), 50);
    EXPECT_EQ(store().getIntegerForKey(key), 50);
    EXPECT_EQ(onDisk(key), 50);
    // Neither an equal nor a lower score may replace the stored 50.
    EXPECT_EQ(miniGameRecordHighScore(kMiniGameSorting, 50, 50), 50);
    EXPECT_EQ(miniGameRecordHighScore(kMiniGameSorting, 40, 50), 50);
    EXPECT_EQ(store().getIntegerForKey(key), 50);
    EXPECT_EQ(miniGameRecordHighScore(kMiniGameSorting, 51, 50), 51);
    EXPECT_EQ(onDisk(key), 51);
}

}  // namespace
