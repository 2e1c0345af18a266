/*
 * Plays the sorting game with synthetic touches and checks what each swipe does to the queue, the
 * score, the sounds and the stored best. A swipe is decided while the finger is still moving, and
 * the queue then stays busy for a moment, so most tests swipe, look at the busy state and wait 0.3
 * seconds before reading the outcome. Pictures are drawn at random, so a test either works out the
 * front character's door first or counts right and wrong sounds together.
 */
#include <vector>

#include "game/minigames/MiniGameCommomBgLayer.h"
#include "tests/game/minigames/sorting/SortingFixture.h"

namespace {

// The sorting layer on its own: swipes, the queue's moves, the picture draw, the clock.
// A 320 x 480 window keeps the queue layer unscaled, so the swipe thresholds are exact.
class MiniGameSortingSceneTest : public SortingTest {
protected:
    void SetUp() override {
        SortingTest::SetUp();
        stop();
        start(320, 480);
    }
};

TEST_F(MiniGameSortingSceneTest, BuildsTheQueueBetweenTheDoorsAndWaitsForTheCountDown) {
    // Pushed directly instead of through startGame, which would wait out the count-down that is
    // checked here.
    engine::Director::instance().pushScene(MiniGameSortingScene::scene());
    harness->advanceFrames(1);
    MiniGameSortingScene* g = game();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getPaused(), MiniGameSortingScene::kWaiting);
    ASSERT_EQ(g->queueSize(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        engine::Sprite* p = g->actorAt(i)->getPicture();
        EXPECT_FLOAT_EQ(p->getPositionX(), 320 * 0.46f);
        // The front stands at 96, and each further character is one and a half picture heights
        // higher.
        EXPECT_FLOAT_EQ(p->getPositionY(), 96 + i * p->getContentSize().height * 1.5f);
        EXPECT_EQ(g->actorAt(i)->getKind(),
                  SortActor::kindForPicture(g->actorAt(i)->getPictureNumber()));
    }
    EXPECT_FLOAT_EQ(g->getMenDoor()->getPositionX(), 80 * 0.42f);
    EXPECT_FLOAT_EQ(g->getWomenDoor()->getPositionX(), 320 - 80 * 0.42f);
    EXPECT_FLOAT_EQ(g->getMenDoor()->getPositionY(), 480 * 0.19f);
    EXPECT_EQ(SortActor::kindForPicture(1), 1);
    EXPECT_EQ(SortActor::kindForPicture(5), 1);
    EXPECT_EQ(SortActor::kindForPicture(3), 0);
    EXPECT_EQ(SortActor::kindForPicture(7), 0);
    // The count-down holds the clock.
    wait(2);
    EXPECT_EQ(g->getElapsedFrames(), 0);
    wait(2.1);
    EXPECT_EQ(g->getPaused(), MiniGameSortingScene::kPlaying);
    EXPECT_GT(g->getElapsedFrames(), 0);
    EXPECT_EQ(harness->missingResources(), 0);
}

TEST_F(MiniGameSortingSceneTest, OnlyASwipeOfMoreThanATwentiethOfTheWidthInTheLowerHalfDecides) {
    struct Case {
        const char* what;
        float startY;
        float dx;
        bool decides;
    };
    const Case cases[] = {
        // More than 320 x 0.05 = 16 points.
        {"17 points right", 96, 17, true},        {"17 points left", 96, -17, true},
        {"16 points right", 96, 16, false},       {"16 points left", 96, -16, false},
        {"15 points right", 96, 15, false},       {"upper half, far", 300, 80, false},
        {"just below the middle", 239, 40, true},
    };
    for (const Case& c : cases) {
        // A new game for each case, so no queue move or finger from the case before can affect the
        // result.
        MiniGameSortingScene* g = startGame();
        ASSERT_NE(g, nullptr);
        audio().clearCalls();
        swipeWithoutLifting(g, engine::Vec2(160, c.startY), c.dx);
        // Checked before the finger lifts: the decision falls during the move, not on release.
        EXPECT_EQ(g->isBusy(), c.decides) << c.what;
        // Whether a direction is right depends on the picture drawn, so either sound counts as the
        // one decision.
        EXPECT_EQ(rightSounds() + effects("slWrong.mp3"), c.decides ? 1 : 0) << c.what;
        harness->touchUp(toWorld(g, engine::Vec2(160 + c.dx, c.startY)));
        engine::Director::instance().popScene();
        harness->advanceFrames(2);
    }
}

TEST_F(MiniGameSortingSceneTest, ARightSwipeWalksTheFrontThroughItsDoorAndTheQueueMovesUp) {
    MiniGameSortingScene* g = startGame();
    ASSERT_NE(g, nullptr);
    std::vector<engine::Vec2> places;
    // Kept to compare with later: after the move the newcomers must stand on exactly these points.
    for (size_t i = 0; i < 3; ++i) places.push_back(g->actorAt(i)->getPicture()->getPosition());
    SortActor* first = g->actorAt(0);
    SortActor* second = g->actorAt(1);
    // The right-hand door belongs to the kind getRightKind returns, so this tells which door point
    // the front has to end on.
    bool girl = first->getKind() == g->getRightKind();
    engine::Vec2 door = girl ? g->getWomenDoorPoint() : g->getMenDoorPoint();
    // The queue lets go of the character once it is through the door. This reference keeps it
    // alive for the checks on its parent and picture, and is given back below.
    first->retain();

    sortFront(g);
    EXPECT_TRUE(g->isBusy());
    EXPECT_EQ(rightSounds(), 1);
    EXPECT_EQ(effects("slWrong.mp3"), 0);
    // The newcomer joins at once while the front is still walking, so there are four for the
    // length of the move and three again after it.
    EXPECT_EQ(g->queueSize(), 4u);
    wait(0.3);
    EXPECT_FALSE(g->isBusy());
    EXPECT_EQ(g->getScore(), 1);
    ASSERT_EQ(g->queueSize(), 3u);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(first->getPicture()->getPosition(), door);
    EXPECT_EQ(g->actorAt(0), second);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(g->actorAt(i)->getPicture()->getPosition(), places[i]) << i;
    first->release();

    // Every correct sort scores one.
    for (int n = 0; n < 5; ++n) {
        // Each swipe needs the queue at rest, so the move is waited out every time. Five more
        // sorts after the first make six points.
        sortFront(g);
        wait(0.3);
    }
    EXPECT_EQ(g->getScore(), 6);
    EXPECT_EQ(g->queueSize(), 3u);
}

TEST_F(MiniGameSortingSceneTest, AWrongSwipeBlinksTheFrontAndKeepsItInPlace) {
    MiniGameSortingScene* g = startGame();
    ASSERT_NE(g, nullptr);
    SortActor* first = g->actorAt(0);
    engine::Vec2 place = front(g);
    sortFront(g, false);
    EXPECT_TRUE(g->isBusy());
    EXPECT_EQ(effects("slWrong.mp3"), 1);
    EXPECT_EQ(rightSounds(), 0);
    // A wrong swipe brings no newcomer: the queue stays at three, unlike the four seen during a
    // right one.
    EXPECT_EQ(g->queueSize(), 3u);
    wait(0.3);
    EXPECT_FALSE(g->isBusy());
    EXPECT_EQ(g->getScore(), 0);
    EXPECT_EQ(g->actorAt(0), first);
    EXPECT_EQ(front(g), place);
    // Blinking switches the picture off and on, so it has to end switched on or the front would
    // stay hidden.
    EXPECT_TRUE(first->getPicture()->isVisible());
    // The next swipe, the right way, sorts it.
    sortFront(g);
    wait(0.3);
    EXPECT_EQ(g->getScore(), 1);
    EXPECT_NE(g->actorAt(0), first);
}

TEST_F(MiniGameSortingSceneTest, OneFingerDecidesOnceAndLiftingItAllowsTheNext) {
    MiniGameSortingScene* g = startGame();
    ASSERT_NE(g, nullptr);
    engine::Vec2 start = front(g);
    swipeWithoutLifting(g, start, 40);
    // The flag stays set until the finger lifts, even after the queue has come to rest, and that
    // is what blocks a second decision.
    EXPECT_TRUE(g->isSwiped());
    wait(0.3);
    ASSERT_FALSE(g->isBusy());
    int decisions = rightSounds() + effects("slWrong.mp3");
    EXPECT_EQ(decisions, 1);
    // The same finger swings back and forth: nothing more happens.
    harness->touchMove(toWorld(g, start + engine::Vec2(-40, 0)));
    harness->advanceFrames(1);
    harness->touchMove(toWorld(g, start + engine::Vec2(60, 0)));
    harness->advanceFrames(1);
    EXPECT_FALSE(g->isBusy());
    // Both swings are far longer than the 16 points needed, so only the held finger can be the
    // reason nothing happens.
    EXPECT_EQ(rightSounds() + effects("slWrong.mp3"), decisions);
    harness->touchUp(toWorld(g, start + engine::Vec2(60, 0)));
    harness->advanceFrames(1);
    EXPECT_FALSE(g->isSwiped());
    sortFront(g);
    EXPECT_EQ(rightSounds() + effects("slWrong.mp3"), decisions + 1);

    // A finger lifted while the queue is still moving frees the next swipe too.
    wait(0.3);
    swipe(g, front(g), 40);
    // The whole swipe takes only a few frames, so the finger is already up while the move still
    // runs. The two states are independent.
    EXPECT_TRUE(g->isBusy());
    EXPECT_FALSE(g->isSwiped());
    wait(0.3);
    swipe(g, front(g), -40);
    // One decision from sortFront and one from each of the two swipes since, right or wrong.
    EXPECT_EQ(rightSounds() + effects("slWrong.mp3"), decisions + 3);
}

TEST_F(MiniGameSortingSceneTest, TheSamePictureNeverComesFourTimesInARow) {
    MiniGameSortingScene* g = startGame();
    ASSERT_NE(g, nullptr);
    // Indexed by picture number, so only places 1, 3, 5 and 7 are used.
    int counts[9] = {};
    for (long seed : {1L, 2L, 3L, 99L}) {
        srand48(seed);
        int last = 0;
        int run = 0;
        int longest = 0;
        for (int n = 0; n < 4000; ++n) {
            int b = g->ConfirmActorId();
            ASSERT_TRUE(b == 1 || b == 3 || b == 5 || b == 7) << b;
            ++counts[b];
            // Starting from 0, which is no picture, the first draw always opens a run of one.
            run = b == last ? run + 1 : 1;
            last = b;
            if (run > longest) longest = run;
            ASSERT_LE(run, 3) << "seed " << seed << " draw " << n;
        }
        // The limit must be exactly three: a draw that never repeated a picture so often would
        // pass the check above but fail here.
        EXPECT_EQ(longest, 3) << "runs of three do come";
    }
    // Four seeds of 4000 draws make 16000, about 4000 for each picture if they are even, so 3000
    // leaves room for chance.
    for (int b : {1, 3, 5, 7}) EXPECT_GT(counts[b], 3000) << b;
}

TEST_F(MiniGameSortingSceneTest, TheClockRunsFortyFiveSecondsThenTheGameOverStopsTheQueue) {
    MiniGameSortingScene* g = startGame();
    ASSERT_NE(g, nullptr);
    // The round is 45 x 60 = 2700 frames. After the next one 59 remain, which is less than a full
    // second, so the clock reads 0 although the round is not over.
    g->setElapsedFrames(2640);
    harness->advanceFrames(1);
    EXPECT_EQ(g->remainingSeconds(), 0);
    EXPECT_EQ(harness->findByClass("MiniGameGameOver"), nullptr);
    // A sort in flight when the clock runs out is dropped with the round.
    sortFront(g);
    // The next frame is number 2700 and ends the round while the sort is still under way. Its
    // point is never given, which the score of 0 at the end confirms.
    g->setElapsedFrames(2699);
    harness->advanceFrames(1);
    ASSERT_NE(harness->findByClass("MiniGameGameOver"), nullptr);
    EXPECT_EQ(g->getPaused(), MiniGameSortingScene::kFinished);
    EXPECT_FALSE(g->isBusy());
    int frames = g->getElapsedFrames();
    // Taken after the dropped sort has made its sound, so only a later decision could change the
    // count.
    int decisions = rightSounds() + effects("slWrong.mp3");
    // After the end nothing sorts and the clock stands still.
    swipe(g, front(g), 40);
    wait(0.5);
    EXPECT_EQ(g->getElapsedFrames(), frames);
    EXPECT_EQ(rightSounds() + effects("slWrong.mp3"), decisions);
    EXPECT_EQ(g->getScore(), 0);
}

TEST_F(MiniGameSortingSceneTest, TheBestIsStoredOnlyWhenBeaten) {
    struct Case {
        int best;
        int score;
        int stored;
    };
    // An equal score, a lower one, a better one, and a round without points when nothing was
    // stored.
    for (const Case& c : {Case{10, 10, 10}, Case{10, 9, 10}, Case{10, 11, 11}, Case{0, 0, 0}}) {
        store().setIntegerForKey(GameKeys::kSortHighScore, c.best);
        store().flush();
        MiniGameSortingScene* g = startGame();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->getBest(), c.best);
        // Sets the score and goes straight to the result, so no round has to be played.
        g->setScore(c.score);
        g->ToResult();
        auto* result = find<MiniGameResult>("MiniGameResult");
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->getBest(), c.stored) << c.score;
        EXPECT_EQ(onDisk(GameKeys::kSortHighScore), c.stored) << c.score;
        engine::Director::instance().popScene();
        harness->advanceFrames(2);
    }
}

}  // namespace
