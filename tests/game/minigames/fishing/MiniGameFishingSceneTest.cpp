/*
 * Plays the fishing game frame by frame and checks its hook, catches, sounds, clock and results.
 * Where the target matters, a test empties the sea, points the line straight down with an angle of
 * 0, places one target just past the rest length and casts. The hook state then runs from a swing
 * to casting, to reeling and back to the swing, and each stage is awaited in a loop with a frame
 * limit, so a hook that sticks fails a check instead of hanging the run. Points arrive later than
 * the catch, once it has flown to the boat, hence the wait of 2.1 seconds before a score is read.
 */
#include <set>

#include "engine/core/RefPtr.h"
#include "game/app/GameKeys.h"
#include "tests/game/minigames/fishing/FishingFixture.h"

namespace {

TEST_F(FishingTest, TheLineSwingsAsAPendulumAndATapCastsItAlongItsAngleUntilItLeavesTheScreen) {
    MiniGameFishingScene* g = startGame();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->getPaused(), MiniGameFishingScene::kPlaying);
    clearTheSea(g);
    // Swing: up to 60 degrees, back down to -60.
    float lastAngle = g->getAngle();
    // Both start outside the swing's range, so the first frame replaces them.
    float highest = -100, lowest = 100;
    // A full swing covers 240 degrees, from 60 to -60 and back, at one degree a frame. 300 frames
    // therefore meet both ends wherever the swing starts.
    for (int f = 0; f < 300; ++f) {
        harness->advanceFrames(1);
        // This holds at the turning points too: 60 is followed directly by 59, with no frame spent
        // standing still.
        EXPECT_NEAR(std::fabs(g->getAngle() - lastAngle), 1, 1e-4);
        lastAngle = g->getAngle();
        highest = std::max(highest, lastAngle);
        lowest = std::min(lowest, lastAngle);
        EXPECT_FLOAT_EQ(g->getLine()->getRotation(), lastAngle);
    }
    EXPECT_FLOAT_EQ(highest, 60);
    EXPECT_FLOAT_EQ(lowest, -60);
    EXPECT_FLOAT_EQ(g->getLength(), MiniGameFishingScene::kRestLength);

    // Cast at 40 degrees, swinging towards the left.
    for (int f = 0;
         f < 300 && !(g->getHookState() == MiniGameFishingScene::kSwingLeft && g->getAngle() == 40);
         ++f)
        harness->advanceFrames(1);
    // Kept for the end of the test, because the hook must take up the same swing direction again
    // after an empty cast.
    int swing = g->getHookState();
    float angle = g->getAngle();
    ASSERT_FLOAT_EQ(angle, 40);
    look("fishing_swing");
    castNow();
    EXPECT_EQ(g->getHookState(), MiniGameFishingScene::kCasting);
    // Read after the tap and before the next frame, so the difference is one frame of casting.
    float length = g->getLength();
    harness->advanceFrames(1);
    EXPECT_FLOAT_EQ(g->getLength(), length + 1);
    EXPECT_FLOAT_EQ(g->getAngle(), angle);  // the cast keeps its angle
    engine::Vec2 hook = g->getHook()->getPosition();
    EXPECT_NEAR(hook.x, g->hookPositionAt(angle, g->getLength()).x, 1e-3);
    castNow();  // a tap while casting does nothing
    EXPECT_EQ(g->getHookState(), MiniGameFishingScene::kCasting);

    for (int f = 0; f < 200 && g->getHookState() == MiniGameFishingScene::kCasting; ++f)
        harness->advanceFrames(1);
    EXPECT_EQ(g->getHookState(), MiniGameFishingScene::kReeling);
    engine::Vec2 out = g->getHook()->getPosition();
    // A slanted cast may leave by a side or by the bottom, so either counts. The height has its
    // zero at the bottom of the screen.
    EXPECT_TRUE(out.x < 0 || out.x > 320 || out.y < 0);
    castNow();  // nor while reeling
    EXPECT_EQ(g->getHookState(), MiniGameFishingScene::kReeling);
    for (int f = 0; f < 200 && g->getHookState() == MiniGameFishingScene::kReeling; ++f)
        harness->advanceFrames(1);
    // With nothing caught, the swing resumes in the direction it had before the cast, at the rest
    // length.
    EXPECT_EQ(g->getHookState(), swing);
    EXPECT_FLOAT_EQ(g->getLength(), MiniGameFishingScene::kRestLength);
}

TEST_F(FishingTest, AHookedFishIsReeledUpFliesIntoTheBoatAndScoresOnlyOneAtATime) {
    MiniGameFishingScene* g = startGame();
    ASSERT_NE(g, nullptr);
    clearTheSea(g);
    g->setAngle(0);
    engine::Vec2 below = g->hookPositionAt(0, MiniGameFishingScene::kRestLength + 10);
    FishTag* big = fishAt(g, below, 7);
    // Four points above the first fish, so the hook may touch either one first. The checks below
    // work out which was taken instead of assuming it.
    FishTag* other = fishAt(g, below + engine::Vec2(0, 4), 2);  // in the hook's way too
    ASSERT_NE(big, nullptr);
    castNow();
    for (int f = 0; f < 30 && !g->isCarrying(); ++f) harness->advanceFrames(1);
    ASSERT_TRUE(g->isCarrying());
    EXPECT_EQ(g->getHookState(), MiniGameFishingScene::kReeling);
    // Each comparison adds 0 or 1, so a sum of 1 means exactly one fish is on the hook; 2 would
    // mean both were taken.
    int hooked = (big->getState() == FishTag::kHooked) + (other->getState() == FishTag::kHooked);
    EXPECT_EQ(hooked, 1);
    FishTag* caught = big->getState() == FishTag::kHooked ? big : other;
    bool wasBig = caught->isBig();  // the fish goes once it lands
    // A big fish comes up at half the speed of a small one.
    EXPECT_FLOAT_EQ(g->getReelSpeed(), wasBig ? 0.5f : 1);
    EXPECT_EQ(audio().countCalls("playEffect", "lagan.mp3"), 1);
    // A sound id of 0 means that no reel sound is running, so it must be non-zero while the catch
    // is pulled up.
    EXPECT_NE(g->getReelSound(), 0u);

    for (int f = 0; f < 200 && g->getHookState() == MiniGameFishingScene::kReeling; ++f)
        harness->advanceFrames(1);
    EXPECT_FALSE(g->isCarrying());
    EXPECT_EQ(g->getReelSound(), 0u);
    // The end of the reel only starts the flight.
    EXPECT_EQ(caught->getState(), FishTag::kFlying);
    // Counted while the caught fish is still in the list, so losing it and gaining its replacement
    // leaves the same number.
    size_t before = g->fish().size();
    wait(2.1);
    EXPECT_EQ(g->getScore(), wasBig ? 5 : 2);
    // The caught fish went and one new fish came.
    EXPECT_EQ(g->fish().size(), before);
    EXPECT_NE(harness->findByTexture(wasBig ? "j5.png" : "j2.png"), nullptr);
}

TEST_F(FishingTest, FishThatSwimOffAreReplacedOneForOneSoTheSeaNeverFillsUp) {
    startSmall();  // seconds of play: a small window keeps it quick
    prepare(kMiniGameFishing, 3);
    MiniGameFishingScene* g = startGame();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->fish().size(), 5u);
    std::set<float> speeds;
    // 1800 frames are 30 seconds of play, with the count checked after each one, so a replacement
    // must come in the same frame as the loss.
    for (int f = 0; f < 60 * 30; ++f) {
        harness->advanceFrames(1);
        // The sign of a speed is dropped, so only its size is compared.
        for (FishTag* fish : g->fish()) speeds.insert(std::fabs(fish->getSpeed()));
        ASSERT_EQ(g->fish().size(), 5u) << "frame " << f;
    }
    // Speeds of 1 + c / 10: tenths, not only whole points a frame.
    bool fraction = false;
    // A speed of 1.3 lies 0.3 from the nearest whole number and counts as a fraction, while 2.0
    // lies 0 away. The margin of 0.05 absorbs float error.
    for (float s : speeds) fraction = fraction || std::fabs(s - std::round(s)) > 0.05f;
    EXPECT_TRUE(fraction);
}

TEST_F(FishingTest, AGoldenFishCaughtWithTwoSecondsLeftLeavesSeven) {
    MiniGameFishingScene* g = startGame();
    ASSERT_NE(g, nullptr);
    clearTheSea(g);
    g->setBonusDue();
    g->setAngle(0);
    FishTag* gold = fishAt(g, g->hookPositionAt(0, MiniGameFishingScene::kRestLength + 8), 11);
    ASSERT_NE(gold, nullptr);
    ASSERT_TRUE(gold->isBonus());
    const int start = MiniGameFishingScene::kTotalFrames - 120;  // 2 s left
    g->setElapsedFrames(start);
    castNow();
    // Starts at 1 because one frame of play passes in the cast itself, before the loop advances
    // any.
    int frames = 1;
    for (; frames < 30 && !g->isCarrying(); ++frames) harness->advanceFrames(1);
    ASSERT_TRUE(g->isCarrying());
    // Five seconds more: 2 s (less the frames of the cast) become 7 s.
    EXPECT_EQ(g->getElapsedFrames(), start + frames - MiniGameFishingScene::kBonusFrames);
    // Whole seconds, rounded down: a catch at frame 9 leaves 120 + 300 - 9 = 411 frames, which
    // reads as 6.
    EXPECT_EQ(g->remainingSeconds(), (120 + 300 - frames) / 60);
    EXPECT_NE(harness->findByTexture("j5s.png"), nullptr);
    // Longer than the seven seconds that can be left, so the play must be over by then.
    wait(7.5);
    EXPECT_NE(harness->findByClass("MiniGameGameOver"), nullptr);
}

TEST_F(FishingTest, AShellIsCaughtOnlyOnceOpenAndScoresTen) {
    MiniGameFishingScene* g = startGame();
    ASSERT_NE(g, nullptr);
    clearTheSea(g);
    g->setAngle(0);
    engine::Vec2 at = g->hookPositionAt(0, MiniGameFishingScene::kRestLength + 6);
    // Held by a reference, because the shell is still read after the scene has removed it.
    engine::RefPtr<ShellTag> shell(g->addShellAt(at, 600));
    ASSERT_NE(shell, nullptr);
    castNow();
    // Ends when the hook swings again in either direction, or after 60 frames if it is still under
    // way.
    for (int f = 0; f < 60 && g->getHookState() != MiniGameFishingScene::kSwingLeft &&
                    g->getHookState() != MiniGameFishingScene::kSwingRight;
         ++f)
        harness->advanceFrames(1);
    EXPECT_EQ(shell->getState(), ShellTag::kLying);  // closed: the hook went past it
    EXPECT_FALSE(g->isCarrying());

    for (int f = 0; f < 120 && !shell->isOpen(); ++f) harness->advanceFrames(1);
    // Relies on the order of the hook states: both swings come before casting, and reeling comes
    // after it.
    for (int f = 0; f < 200 && g->getHookState() >= MiniGameFishingScene::kCasting; ++f)
        harness->advanceFrames(1);
    // The line has been free to swing since the first cast, so it is pointed straight down at the
    // shell again.
    g->setAngle(0);
    castNow();
    for (int f = 0; f < 30 && !g->isCarrying(); ++f) harness->advanceFrames(1);
    ASSERT_TRUE(g->isCarrying());
    EXPECT_EQ(shell->getState(), ShellTag::kHooked);
    for (int f = 0; f < 200 && g->isCarrying(); ++f) harness->advanceFrames(1);
    wait(2.1);
    EXPECT_EQ(g->getScore(), 10);
    EXPECT_EQ(shell->getParent(), nullptr);
}

TEST_F(FishingTest, AReelSoundThatCannotStartIsTriedAFewTimesThenTheCatchGoesOnInSilence) {
    MiniGameFishingScene* g = startGame();
    ASSERT_NE(g, nullptr);
    clearTheSea(g);
    g->setAngle(0);
    fishAt(g, g->hookPositionAt(0, MiniGameFishingScene::kRestLength + 8), 2);
    // Far more failures than there are tries, so none of them can succeed.
    audio().failNextPlays(100);
    castNow();
    for (int f = 0; f < 30 && !g->isCarrying(); ++f) harness->advanceFrames(1);
    ASSERT_TRUE(g->isCarrying());
    // Failed plays are counted as well, so this is the number of attempts, all made by the time
    // the catch is seen.
    EXPECT_EQ(audio().countCalls("playEffect", "lagan.mp3"), MiniGameFishingScene::kReelSoundTries);
    EXPECT_EQ(g->getReelSound(), 0u);
    audio().failNextPlays(0);
    for (int f = 0; f < 200 && g->isCarrying(); ++f) harness->advanceFrames(1);
    wait(2.1);
    EXPECT_EQ(g->getScore(), 2);
}

TEST_F(FishingTest, TheReelSoundStartsAgainOnTheSecondFrameAfterThePauseScreen) {
    MiniGameFishingScene* g = startGame();
    ASSERT_NE(g, nullptr);
    clearTheSea(g);
    g->setAngle(0);
    // Deeper than in the other tests, which gives a longer reel for the pause to interrupt.
    fishAt(g, g->hookPositionAt(0, MiniGameFishingScene::kRestLength + 20), 9);
    castNow();
    for (int f = 0; f < 40 && !g->isCarrying(); ++f) harness->advanceFrames(1);
    ASSERT_TRUE(g->isCarrying());
    ASSERT_EQ(audio().countCalls("playEffect", "lagan.mp3"), 1);

    tapButton("pause1.png");
    harness->advanceFrames(1);
    ASSERT_EQ(screen(), "MiniGamePause");
    EXPECT_TRUE(g->getDisplay()->getIsPause());
    // Pausing silences the reel sound, which is why it has to be started afresh afterwards.
    EXPECT_GE(audio().countCalls("stopAllEffects"), 1);
    tapButton("pausets3.png");
    for (int f = 0; f < 60 && screen() != "MiniGameFishingScene"; ++f) harness->advanceFrames(1);
    ASSERT_EQ(screen(), "MiniGameFishingScene");
    harness->advanceFrames(2);
    EXPECT_TRUE(g->isCarrying());
    // One play from the catch and one from the return; a third would mean the sound was started
    // twice.
    EXPECT_EQ(audio().countCalls("playEffect", "lagan.mp3"), 2);
    EXPECT_FALSE(g->getDisplay()->getIsPause());
}

TEST_F(FishingTest, ThePlayLastsFortyFiveSecondsAndTheBestIsStoredOnlyWhenBeaten) {
    startSmall();  // seconds of play: a small window keeps it quick
    prepare(kMiniGameFishing, 3);
    store().setIntegerForKey(GameKeys::kFishingHighScore, 4);
    store().flush();
    MiniGameFishingScene* g = startGame();
    ASSERT_NE(g, nullptr);
    // Stops one frame short of the end, less the frames already played while the game was
    // starting.
    harness->advanceFrames(MiniGameFishingScene::kTotalFrames - 1 - g->getElapsedFrames());
    // One frame is less than a whole second, so the clock already shows 0 although the play is
    // still on.
    EXPECT_EQ(g->getDisplay()->getTime(), 0);
    EXPECT_EQ(harness->findByClass("MiniGameGameOver"), nullptr);
    harness->advanceFrames(1);
    ASSERT_NE(harness->findByClass("MiniGameGameOver"), nullptr);
    EXPECT_EQ(g->getPaused(), MiniGameFishingScene::kFinished);
    int score = g->getScore();
    MiniGameResult* result = toTheResult();
    ASSERT_NE(result, nullptr);
    // Half a coin a point, with the fraction dropped: 5 points give 2 coins.
    EXPECT_EQ(result->getCoins(), static_cast<int>(score * 0.5));
    // The higher of the two is expected: a score of 2 leaves the stored 4 alone, and 7 would
    // replace it.
    EXPECT_EQ(onDisk(GameKeys::kFishingHighScore), std::max(4, score));
    EXPECT_EQ(result->getBest(), std::max(4, score));
}

TEST_F(FishingTest, BubblesRiseAtTenthScalesAndGoBelowTheSurface) {
    startSmall();  // seconds of play: a small window keeps it quick
    prepare(kMiniGameFishing, 3);
    MiniGameFishingScene* g = startGame();
    ASSERT_NE(g, nullptr);
    std::set<float> scales;
    for (int f = 0; f < 60 * 25; ++f) {
        harness->advanceFrames(1);
        for (BubbleTag* b : g->bubbles()) {
            // Rounded to tenths so that float noise does not make one scale look like several.
            scales.insert(std::round(b->getScaleX() * 10) / 10);
            EXPECT_LT(b->getPosition().y, MiniGameFishingScene::kSeaTop);
        }
    }
    // Without a single bubble the height check in the loop would never have run.
    ASSERT_FALSE(scales.empty());
    bool between = false;
    // Looks for a scale from 0.1 to 0.9; whole scales of 0 or 1 would not do.
    for (float s : scales) between = between || (s > 0.05f && s < 0.95f);
    EXPECT_TRUE(between);
}

}  // namespace
