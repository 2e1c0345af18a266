/*
 * Checks the catch game's rules one at a time: steering, the making of things, catching, penalties
 * and the stored best. Tilting sets the box's speed, and things fall between its back and front
 * halves, where their distance from the box's centre decides whether they are caught or bounce.
 * The elapsed frame count is the clock that the tests share with the scene: it picks the time
 * band, which sets how often things come, and it ends the play. Tests set it directly to reach a
 * band or the end without playing up to it, and drop things of their own at chosen places.
 */
#include "tests/game/minigames/getthing/GetThingFixture.h"

using engine::Vec2;

namespace {

using MiniGameGetThingSceneTest = GetThingTest;

TEST_F(MiniGameGetThingSceneTest, BeforeTheTapTheBoxSteersAndWrapsButNothingFallsOrTicks) {
    push(MiniGameGetThingScene::scene());
    MiniGameGetThingScene* g = game();
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->getDisplay(), nullptr);
    EXPECT_EQ(g->getDisplay()->getZOrder(), 3);
    EXPECT_EQ(g->getDisplay()->getTime(), 45);
    EXPECT_EQ(picture(g->getBoxBack()), "xiangzi_2.png");
    EXPECT_EQ(picture(g->getBoxFront()), "xiangzi_1.png");
    // Things are added at order 2, so the back half is drawn behind them and the front half over
    // them, which makes a caught thing look as if it lies inside.
    EXPECT_LT(g->getBoxBack()->getZOrder(), 2);
    EXPECT_GT(g->getBoxFront()->getZOrder(), 2);
    float w = g->getBoxSize().width;
    EXPECT_EQ(g->getBoxBack()->getPosition(), Vec2(160, 0.6f * g->getBoxSize().height));
    ASSERT_NE(harness->findByClass("MiniGameTapLayer"), nullptr);
    EXPECT_EQ(g->getPaused(), MiniGameGetThingScene::kWaiting);

    // Tilted far over: never more than 7.5 points a frame, and the box comes round the edge.
    harness->tilt(3.0, 0);
    // A tilt is delivered on the frame after it is set, so two frames make sure it has reached the
    // box.
    harness->advanceFrames(2);
    // A tilt of 3.0 times 12.5 would be 37.5 points a frame, so this is the limit at work.
    EXPECT_FLOAT_EQ(g->getBoxSpeed(), 7.5f);
    float x = g->getBoxBack()->getPositionX();
    bool wrapped = false;
    for (int i = 0; i < 60 && !wrapped; ++i) {
        harness->advanceFrames(1);
        float now = g->getBoxBack()->getPositionX();
        // The box is moving right, so a smaller x can only mean that it has wrapped. It must then
        // stand exactly half a width outside the left edge, and its last place must have been
        // within one step of the right limit.
        if (now < x) {
            EXPECT_FLOAT_EQ(now, -w / 2);
            EXPECT_GT(x, 320 + w / 2 - 7.5f);
            wrapped = true;
        }
        x = now;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_FLOAT_EQ(g->getBoxFront()->getPositionX(), g->getBoxBack()->getPositionX());
    harness->tilt(-2.0, 0);
    harness->advanceFrames(2);
    EXPECT_FLOAT_EQ(g->getBoxSpeed(), -7.5f);
    // 900 points of travel at full speed, which takes the box round the left edge as well.
    for (int i = 0; i < 120; ++i) harness->advanceFrames(1);
    EXPECT_GE(g->getBoxBack()->getPositionX(), -w / 2);
    EXPECT_LE(g->getBoxBack()->getPositionX(), 320 + w / 2);
    harness->tilt(0.2, 0);
    harness->advanceFrames(2);
    // 2.5 points a frame is under the limit, so here speed is plainly proportional to tilt.
    EXPECT_FLOAT_EQ(g->getBoxSpeed(), 0.2f * 12.5f);

    // Three seconds without the tap must leave the clock, the display and the sky as they were.
    wait(3);
    EXPECT_EQ(g->getElapsedFrames(), 0);
    EXPECT_TRUE(things(g).empty());
    EXPECT_EQ(g->getDisplay()->getTime(), 45);
    ASSERT_NO_FATAL_FAILURE(passTap());
    EXPECT_EQ(g->getPaused(), MiniGameGetThingScene::kPlaying);
    wait(1.1);  // the first thing comes within 30 to 60 frames
    EXPECT_FALSE(things(g).empty());
    EXPECT_GT(g->getElapsedFrames(), 60);
}

TEST_F(MiniGameGetThingSceneTest, ThingsComeFasterByBandAndPenaltyAndSpecialThingsAreRationed) {
    const struct {
        int seconds;
        int band;
    } bands[] = {{0, 0}, {10, 0}, {11, 1}, {20, 1}, {21, 2}, {30, 2}, {31, 3}, {45, 3}, {46, -1}};
    // The last second of a band still belongs to it: 10 is in band 0 and 11 in band 1. Past the 45
    // seconds of play there is no band, which gives -1.
    for (const auto& b : bands) EXPECT_EQ(MiniGameGetThingScene::bandOf(b.seconds), b.band);

    // Over many plays of the first 20 s: at most one penalty thing in seconds 0-10, at most
    // two penalty and two special things in 11-20, none special before 11.
    stop();
    start(192, 320);  // thousands of frames: a small window keeps them fast
    prepare();
    bool sawPenalty = false, sawSpecial = false;
    for (long seed = 1; seed <= 4; ++seed) {
        // Seeded before the game starts, so each play draws the same things on every run.
        srand48(seed);
        MiniGameGetThingScene* g = startGame();
        ASSERT_NE(g, nullptr);
        // Indexed by kind: entry 1 counts penalty things and entry 2 special ones.
        int firstBand[13] = {}, made = 0;
        std::vector<engine::RefPtr<ThingTag>> seen;  // held, so no new thing reuses one's place
        // Adds only things not met before. It runs after each frame, so a thing is counted even if
        // it is soon caught or falls out of sight.
        auto count = [&](int* kinds) {
            for (ThingTag* t : things(g)) {
                if (std::any_of(seen.begin(), seen.end(),
                                [t](const engine::RefPtr<ThingTag>& s) { return s.get() == t; }))
                    continue;
                seen.emplace_back(t);
                ++kinds[t->getKind()];
                ++made;
            }
        };
        // Stops at frame 659, still second 10 and so the last frame of the first band. The loop
        // watches the clock instead of counting frames, because a caught penalty thing moves the
        // clock on by 180 at once.
        while (g->getElapsedFrames() < 11 * 60 - 1) {
            harness->advanceFrames(1);
            count(firstBand);
        }
        EXPECT_LE(firstBand[1], 1) << seed;
        EXPECT_EQ(firstBand[2], 0) << seed;
        // Even at the slowest, 659 frames hold nine intervals of 72 (648 frames), so 8 leaves some
        // room.
        EXPECT_GE(made, 8) << seed;  // intervals of 60 to 72 frames
        EXPECT_TRUE(g->getSpawnInterval() == 60 || g->getSpawnInterval() == 66 ||
                    g->getSpawnInterval() == 72);
        int secondBand[13] = {};
        made = 0;
        while (g->getElapsedFrames() < 21 * 60 - 1) {
            harness->advanceFrames(1);
            count(secondBand);
        }
        EXPECT_EQ(g->getSpawnInterval(), 48);
        EXPECT_LE(secondBand[1], 2) << seed;
        EXPECT_LE(secondBand[2], 2) << seed;
        // Any second from 11 to 20 names this band. The scene's own count, which the rationing
        // goes by, has to agree with the things actually seen.
        EXPECT_EQ(g->penaltiesInBand(15), secondBand[1]);
        EXPECT_EQ(g->specialsInBand(15), secondBand[2]);
        // The band's 600 frames hold twelve intervals of 48, and the bound allows one fewer.
        EXPECT_GE(made, 11) << seed;
        sawPenalty |= firstBand[1] + secondBand[1] > 0;
        sawSpecial |= secondBand[2] > 0;
        // Takes this play off the stack, so the next seed starts on a new scene.
        engine::Director::instance().popScene();
        harness->advanceFrames(1);
    }
    // The limits above are also met when no such thing ever comes, so at least one of each kind
    // must have been seen over the four plays.
    EXPECT_TRUE(sawPenalty);
    EXPECT_TRUE(sawSpecial);

    MiniGameGetThingScene* g = startGame();
    for (int seconds : {21, 31}) {
        g->setElapsedFrames(seconds * 60);
        size_t before = things(g).size();
        // 80 frames outlast the longest interval of 72, so a wait begun under an earlier band's
        // interval ends in time.
        for (int i = 0; i < 80 && things(g).size() == before; ++i) harness->advanceFrames(1);
        EXPECT_EQ(g->getSpawnInterval(), seconds == 21 ? 36 : 24);
        // Speeds are (2 to 2.9) x window height / 960, from the top of the window.
        ThingTag* t = things(g).back();
        // Speed follows the window's height: a height of 480 gives a factor of 0.5 and speeds from
        // 1 to 1.45.
        float factor = g->getWindowSize().height / 960;
        EXPECT_GE(t->getFallSpeed(), 2 * factor - 1e-4f);
        EXPECT_LE(t->getFallSpeed(), 2.9f * factor + 1e-4f);
        // A thing's centre stays at least its own width from either side, so it comes in wholly on
        // the screen.
        EXPECT_GE(t->getPositionX(), t->getThingSize().width);
        EXPECT_LE(t->getPositionX(), 320 - t->getThingSize().width);
    }
}

TEST_F(MiniGameGetThingSceneTest, ThingsComeInAtTheTopEdgeOfTallAndWideWindowsAlike) {
    for (auto [w, h] : {std::pair{480, 800}, std::pair{800, 480}}) {
        stop();
        start(w, h);
        prepare();
        MiniGameGetThingScene* g = startGame();
        ASSERT_NE(g, nullptr);
        // The first thing is due within 60 frames of the start.
        for (int i = 0; i < 70 && things(g).empty(); ++i) harness->advanceFrames(1);
        ASSERT_FALSE(things(g).empty());
        ThingTag* t = things(g).front();
        float top = engine::Director::instance().winSize().height;
        // Compared in world coordinates, because the scene may be scaled and shifted to fit the
        // window; the half height is scaled in the same way.
        float y = g->convertToWorldSpace(t->getPosition()).y;
        float half = t->getThingSize().height * 0.5f * g->getScaleY();
        // At most the thing stands just outside the top edge, and at least it has come in by its
        // own half height plus two frames of falling.
        EXPECT_GE(y, top - half - 2 * t->getFallSpeed()) << w;
        EXPECT_LE(y, top + half) << w;
    }
}

TEST_F(MiniGameGetThingSceneTest, TheMiddleCatchesTheRimBouncesAndBelowTheRimFallsThrough) {
    MiniGameGetThingScene* g = startGame();
    ASSERT_NE(g, nullptr);
    g->setElapsedFrames(-100000);  // no thing of the game's own in the way
    engine::Sprite* back = g->getBoxBack();
    engine::Size b = g->getBoxSize();
    Vec2 box = back->getPosition();
    float above = box.y + b.height;  // falling from here it meets the box above the rim

    // One drop: its kind, its offset from the box's centre, the points and state expected, and the
    // picture of the score label, which is null when the thing bounces.
    struct Case {
        int kind;
        float dx;
        int score;
        int state;
        const char* label;
    };
    // Offsets of 0 and 10 lie in the middle and are caught, while 30 to either side meets the rim
    // and scores nothing.
    const Case cases[] = {
        {5, 0, 2, ThingTag::kCaught, "j2.png"},
        {2, 10, 5, ThingTag::kCaught, "j5.png"},
        {7, 30, 0, ThingTag::kBouncing, nullptr},
        {7, -30, 0, ThingTag::kBouncing, nullptr},
    };
    for (const Case& c : cases) {
        int before = g->getScore();
        ThingTag* t = drop(g, c.kind, Vec2(box.x + c.dx, above + 20));
        ASSERT_NE(t, nullptr);
        // Keeps the thing alive after the scene lets go of it, because its state and parent are
        // read at the end.
        engine::RefPtr<ThingTag> keep(t);
        for (int i = 0; i < 30 && t->getState() == ThingTag::kFalling; ++i)
            harness->advanceFrames(1);
        ASSERT_EQ(t->getState(), c.state) << c.kind << " " << c.dx;
        EXPECT_EQ(g->getScore() - before, c.score);
        if (c.state == ThingTag::kCaught) {
            // It rides in the box, behind the front half, moving with it.
            EXPECT_EQ(t->getParent(), back);
            EXPECT_FLOAT_EQ(t->getPositionY(), 0.7f * b.height);
            // The parent is now the box, so x counts from the box's left edge: half its width plus
            // the offset at which the thing fell in.
            EXPECT_NEAR(t->getPositionX(), b.width / 2 + c.dx, 2.5f);
            engine::Node* label = harness->findByTexture(c.label);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getParent(), g);
            EXPECT_EQ(label->getZOrder(), 5);
            wait(1.05);  // risen and faded: gone, so a play's labels never pile up
            EXPECT_EQ(harness->findByTexture(c.label), nullptr);
        } else {
            // Away from the centre on its own side, then faded and removed.
            wait(1.0);
            // The bounce carries it 1.2 box widths from the centre, to the right for an offset of
            // 30 and to the left for -30.
            EXPECT_NEAR(t->getPositionX(), box.x + (c.dx > 0 ? 1.2f : -1.2f) * b.width, 0.5f);
            EXPECT_EQ(t->getParent(), g);
            wait(0.55);
            EXPECT_EQ(t->getState(), ThingTag::kFading);
            EXPECT_EQ(t->getParent(), nullptr);
        }
    }

    // Already below the rim: between the halves and off the bottom.
    ThingTag* low = drop(g, 4, Vec2(box.x, box.y + 0.2f * b.height), 5);
    // It starts at 0.2 of the box's height above the centre, under the rim at 0.25, so it must
    // never count as caught even though it is in line with the middle.
    engine::RefPtr<ThingTag> keep(low);
    int before = g->getScore();
    harness->advanceFrames(1);
    EXPECT_EQ(low->getState(), ThingTag::kFalling);
    // About 30 frames at 5 points each, 150 points in all, take it off the bottom.
    wait(0.5);
    EXPECT_EQ(low->getParent(), nullptr);
    EXPECT_EQ(g->getScore(), before);
}

TEST_F(MiniGameGetThingSceneTest, APenaltyThingTakesThreeSecondsAndNearTheEndEndsThePlay) {
    MiniGameGetThingScene* g = startGame();
    ASSERT_NE(g, nullptr);
    g->setElapsedFrames(600);
    harness->advanceFrames(1);
    Vec2 box = g->getBoxBack()->getPosition();
    engine::Size b = g->getBoxSize();
    // One point above where it first touches the box.
    float touch = box.y + (b.height + 36) / 2;
    // One frame at speed 2 takes it from one point above the touching height to one point below,
    // so it is caught on the very next frame.
    ThingTag* t = drop(g, ThingTag::kPenaltyKind, Vec2(box.x, touch + 1), 2);
    ASSERT_NE(t, nullptr);
    int before = g->getElapsedFrames();
    harness->advanceFrames(1);
    ASSERT_EQ(t->getState(), ThingTag::kCaught);
    // One frame for the step itself and 180 for the penalty: 601 becomes 782, and the display then
    // shows 1918 / 60, which is 31.
    EXPECT_EQ(g->getElapsedFrames(), before + 1 + 180);
    EXPECT_EQ(g->getDisplay()->getTime(), (2700 - g->getElapsedFrames()) / 60);
    EXPECT_EQ(g->getScore(), 0);
    EXPECT_NE(harness->findByTexture("reduce3.png"), nullptr);

    // With less than 3 s left it ends the play on the next frame's time check.
    g->setElapsedFrames(2600);
    box = g->getBoxBack()->getPosition();
    drop(g, ThingTag::kPenaltyKind, Vec2(box.x, touch + 1), 2);
    harness->advanceFrames(1);
    EXPECT_EQ(g->getElapsedFrames(), 2600 + 1 + 180);
    // The clock now stands at 2781, 81 frames past the end, and the display must show 0, not a
    // negative time.
    EXPECT_EQ(g->getDisplay()->getTime(), 0);
    EXPECT_EQ(g->getPaused(), MiniGameGetThingScene::kPlaying);
    harness->advanceFrames(1);
    EXPECT_EQ(g->getPaused(), MiniGameGetThingScene::kFinished);
    ASSERT_NE(harness->findByClass("MiniGameGameOver"), nullptr);

    // Frozen: things stop where they are and the box no longer moves.
    ThingTag* frozen = drop(g, 6, Vec2(100, 300));
    float x = g->getBoxBack()->getPositionX();
    // A tilt of 0.5 would move the box 6.25 points a frame if the play were still on.
    harness->tilt(0.5, 0);
    wait(0.5);
    EXPECT_FLOAT_EQ(frozen->getPositionY(), 300);
    EXPECT_FLOAT_EQ(g->getBoxBack()->getPositionX(), x);
}

TEST_F(MiniGameGetThingSceneTest, TheBestIsStoredOnlyWhenBeaten) {
    const struct {
        int stored;
        int caught;
        int best;
    } cases[] = {{10, 3, 10}, {6, 3, 6}, {4, 3, 6}, {0, 1, 2}};
    // Each catch here is worth 2 points. Three of them make 6, which leaves a stored 10, equals a
    // stored 6 and beats a stored 4.
    for (const auto& c : cases) {
        // Written before the game starts, because the scene already holds the stored best once it
        // is running.
        store().setIntegerForKey(GameKeys::kGetHighScore, c.stored);
        store().flush();
        MiniGameGetThingScene* g = startGame();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->getBest(), c.stored);
        // Scores directly, without a falling thing, so the total is exact.
        for (int i = 0; i < c.caught; ++i) g->thingCaught(5);
        g->ToResult();
        auto* result = find<MiniGameResult>("MiniGameResult");
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->getBest(), c.best) << c.stored;
        // A quarter of the score, rounded down: 6 points give 1 coin and 2 points give none.
        EXPECT_EQ(result->getCoins(), c.caught * 2 / 4);
        EXPECT_EQ(onDisk(GameKeys::kGetHighScore), c.best) << c.stored;
        engine::Director::instance().popScene();
        harness->advanceFrames(1);
    }
}

}  // namespace
