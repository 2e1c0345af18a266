/*
 * Drives the jump game one frame at a time through the harness and compares the jumper, its
 * pieces, the camera and the stored best with exact numbers. Each test opens its own scene and
 * works on the game layer and the jumper it holds. Until the tap the jumper only hops; the tap
 * requests the start, and the leap follows once the current hop has landed, so tests of the climb
 * first pass the tap and then wait for the climbing state. Where only the jumper's own motion
 * matters, the pieces are removed, because a touched piece would change its speed.
 */
#include <set>

#include "engine/core/RefPtr.h"
#include "game/minigames/jump/JumpPattern.h"
#include "tests/game/minigames/jump/JumpFixture.h"

using engine::Vec2;

namespace {

using MiniGameJumpSceneTest = JumpTest;

TEST_F(MiniGameJumpSceneTest, BeforeTheTapTheCharacterHopsInPlaceAndSteersButScoresNothing) {
    MiniGameJumpScene* g = openGame();
    ASSERT_NE(g, nullptr);
    JumpGameLayer* l = g->getGameLayer();
    ASSERT_NE(l, nullptr);
    Jumper* j = l->getJumper();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(picture(j->getPicture()), "dh1.png");
    EXPECT_EQ(g->getDisplay()->getZOrder(), 3);
    EXPECT_EQ(g->getDisplay()->getTimerLabel(), nullptr);  // no clock
    ASSERT_NE(harness->findByClass("MiniGameTapLayer"), nullptr);
    EXPECT_EQ(j->getState(), Jumper::kHopping);
    // The world above is laid out already: pieces up to 480 above the jumper.
    EXPECT_GE(l->getNextLine() - j->getPositionY(), JumpGameLayer::kLookAhead);
    EXPECT_FALSE(pieces(l).empty());

    // Each hop lands exactly where it started, again and again.
    float ground = 480 * 0.08f;
    int landings = 0;
    float top = 0;
    for (int frame = 0; frame < 64 * 4; ++frame) {
        harness->advanceFrames(1);
        top = std::max(top, j->getPositionY());
        // A landing shows as the frame in which the speed is back at exactly the hop push. The
        // loop's 256 frames hold about four hops of 64, so at least three landings must be seen.
        if (j->getVerticalSpeed() == Jumper::kHopPush) {
            EXPECT_FLOAT_EQ(j->getPositionY(), ground);
            ++landings;
        }
    }
    EXPECT_GE(landings, 3);
    // Each frame takes 0.25 off the speed before moving, so a rise of 124 is 7.75 + 7.5 + ... +
    // 0.25, the path of a push of 8.
    EXPECT_FLOAT_EQ(top, ground + 124);
    EXPECT_EQ(g->getScore(), 0);
    EXPECT_EQ(g->getDisplay()->getScore(), 0);

    // Tilted: 7.5 points a frame at most, and round the edge to the other side.
    harness->tilt(-4.0, 0);
    harness->advanceFrames(2);
    // The tilt asks for more than the limit, so the speed has to stop at exactly -7.5.
    EXPECT_FLOAT_EQ(j->getHorizontalSpeed(), -7.5f);
    float x = j->getPositionX();
    bool wrapped = false;
    for (int i = 0; i < 40 && !wrapped; ++i) {
        harness->advanceFrames(1);
        // While moving left, x can only grow by wrapping, so a larger x marks the frame that
        // crossed the left edge. The jumper must then stand at exactly 320.
        if (j->getPositionX() > x) {
            EXPECT_FLOAT_EQ(j->getPositionX(), 320);
            wrapped = true;
        }
        x = j->getPositionX();
    }
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(j->getState(), Jumper::kHopping);
}

TEST_F(MiniGameJumpSceneTest, TheLeapRises639APushRises157AndThePlayEndsExactly480BelowTheTop) {
    MiniGameJumpScene* g = openGame();
    ASSERT_NE(g, nullptr);
    JumpGameLayer* l = g->getGameLayer();
    Jumper* j = l->getJumper();
    ASSERT_NO_FATAL_FAILURE(passTap());
    EXPECT_EQ(j->getState(), Jumper::kStartRequested);
    // It finishes the hop it is in, then leaps from the ground.
    for (int i = 0; i < 70 && j->getState() != Jumper::kClimbing; ++i) harness->advanceFrames(1);
    // A hop lasts about 64 frames, so the 70 allowed above are enough to finish one begun just
    // before the tap.
    ASSERT_EQ(j->getState(), Jumper::kClimbing);
    EXPECT_FLOAT_EQ(j->getVerticalSpeed(), 18);
    EXPECT_FLOAT_EQ(j->getPushSpeed(), 9);
    float ground = j->getPositionY();
    EXPECT_FLOAT_EQ(ground, 480 * 0.08f);

    // Nothing in the way: the leap tops out 639 above the ground.
    clearPieces(l);
    float top = ground;
    while (j->getVerticalSpeed() > 0) {
        // Cleared on every pass, since the layer keeps pieces laid ahead of a climbing jumper and
        // a new one could push it and spoil the measured height.
        clearPieces(l);
        harness->advanceFrames(1);
        top = std::max(top, j->getPositionY());
    }
    // The push of 18 moves it 17.75, 17.5 and so on down to 0.25, which adds up to 639.
    EXPECT_FLOAT_EQ(top, ground + 639);
    // The score is a fifth of the greatest height, cut to a whole number: 38.4 + 639 = 677.4 gives
    // 135.
    EXPECT_EQ(g->getScore(), static_cast<int>(top * 2 / 10));
    // At the top the speed is exactly 0, which does not count as falling yet. One more frame makes
    // it negative, and only then is the fall's top recorded.
    harness->advanceFrames(1);
    clearPieces(l);
    EXPECT_TRUE(j->isFalling());
    EXPECT_FLOAT_EQ(j->getFallTop(), top);

    // A push while falling: up at 9 again, 157.5 more, and the fall top cleared.
    harness->advanceFrames(10);
    clearPieces(l);
    float pushedAt = j->getPositionY();
    engine::RefPtr<GameElement> piece(GameElement::create(3));  // held past its removal
    piece->setPosition(j->getPositionX() + 20, pushedAt - 20);  // touching, from below
    l->addChild(piece, 1);
    piece->scheduleUpdate();
    harness->advanceFrames(1);
    EXPECT_EQ(piece->getParent(), nullptr);
    // The speed reads a full 9 because the push comes after this frame's gravity and move. The
    // rise, and the clearing of the fall state, follow in the next frame.
    EXPECT_FLOAT_EQ(j->getVerticalSpeed(), 9);
    harness->advanceFrames(1);
    EXPECT_FALSE(j->isFalling());
    EXPECT_FLOAT_EQ(j->getFallTop(), 0);
    // Takes back the first step of the rise, 9 - 0.25 = 8.75, to get the height at which the push
    // happened. From there 8.75 + 8.5 + ... + 0.25 makes 157.5.
    float from = j->getPositionY() - (9 - 0.25f);
    top = from;
    while (j->getVerticalSpeed() > 0) {
        clearPieces(l);
        harness->advanceFrames(1);
        top = std::max(top, j->getPositionY());
    }
    EXPECT_FLOAT_EQ(top, from + 157.5f);

    // Falls on: the play goes on until the first frame more than 480 below the top.
    float fallTop = 0;
    while (g->getPaused() == MiniGameJumpScene::kPlaying) {
        clearPieces(l);
        // Read before the frame runs, so the value is still at hand for the checks after the frame
        // that ends the play.
        if (j->isFalling()) fallTop = j->getFallTop();
        float before = j->getPositionY();
        harness->advanceFrames(1);
        if (g->getPaused() == MiniGameJumpScene::kPlaying) {
            EXPECT_LE(fallTop - j->getPositionY(), 480);
        } else {
            // Together these two checks pin the end to one frame: before it the drop was at most
            // 480, after it more.
            EXPECT_GT(fallTop - j->getPositionY(), 480);
            EXPECT_LE(fallTop - before, 480);
        }
    }
    int score = g->getScore();
    // The second rise began after only a short fall, so it tops the first leap and sets the score.
    // Falling takes nothing away.
    EXPECT_EQ(score, static_cast<int>(fallTop * 2 / 10));
    // The panel comes on the next frame and everything stands still.
    harness->advanceFrames(1);
    EXPECT_EQ(g->getPaused(), MiniGameJumpScene::kFinished);
    ASSERT_NE(harness->findByClass("MiniGameGameOver"), nullptr);
    float y = j->getPositionY();
    wait(0.5);
    EXPECT_FLOAT_EQ(j->getPositionY(), y);
    EXPECT_EQ(g->getScore(), score);
}

TEST_F(MiniGameJumpSceneTest, APieceTouchedFromAnySidePushesButNeverSlowsTheLeap) {
    MiniGameJumpScene* g = openGame();
    JumpGameLayer* l = g->getGameLayer();
    Jumper* j = l->getJumper();
    ASSERT_NO_FATAL_FAILURE(passTap());
    for (int i = 0; i < 70 && j->getState() != Jumper::kClimbing; ++i) harness->advanceFrames(1);
    ASSERT_EQ(j->getState(), Jumper::kClimbing);
    clearPieces(l);
    // Fast in the leap: used up, the speed kept.
    harness->advanceFrames(1);
    Vec2 p = j->getPosition();
    engine::RefPtr<GameElement> side(GameElement::create(7));  // held past its removal
    side->setPosition(p.x - 30, p.y + 10);
    l->addChild(side, 1);
    side->scheduleUpdate();
    // The leap is still faster than the push speed of 9, so taking the push would slow the jumper.
    // The piece must vanish while the speed loses only its usual 0.25.
    float v = j->getVerticalSpeed();
    harness->advanceFrames(1);
    EXPECT_EQ(side->getParent(), nullptr);
    EXPECT_FLOAT_EQ(j->getVerticalSpeed(), v - 0.25f);
    EXPECT_GT(j->getVerticalSpeed(), 9);

    // Just out of reach, sideways or above: left alone.
    p = j->getPosition();
    // Two centred boxes touch when their centres are closer than half the sum of their sizes, so
    // these are the reaches sideways and upwards.
    float w = (l->getPieceSize().width + j->getPicture()->getContentSize().width) / 2;
    float h = (l->getPieceSize().height + j->getPicture()->getContentSize().height) / 2;
    engine::RefPtr<GameElement> wide(GameElement::create(1));
    // Placed at about the height the jumper reaches next frame, so the one point of sideways gap
    // is all that keeps them apart.
    wide->setPosition(p.x + w + 1, p.y + j->getVerticalSpeed());
    engine::RefPtr<GameElement> high(GameElement::create(2));
    // The jumper rises less than 18 in the coming frame, so a gap of 60 cannot close.
    high->setPosition(p.x, p.y + 60 + h);
    for (GameElement* e : {wide.get(), high.get()}) {
        l->addChild(e, 1);
        e->scheduleUpdate();
    }
    harness->advanceFrames(1);
    EXPECT_NE(wide->getParent(), nullptr);
    EXPECT_NE(high->getParent(), nullptr);

    // Far below the jumper a piece is dropped.
    engine::RefPtr<GameElement> low(GameElement::create(4));
    // The limit is 480 x 0.8 = 384 below the jumper. The extra 20 puts the piece past it, and the
    // 100 sideways rules out a touch as the cause of its removal.
    low->setPosition(p.x + 100, j->getPositionY() - 480 * 0.8f - 20);
    l->addChild(low, 1);
    low->scheduleUpdate();
    harness->advanceFrames(1);
    EXPECT_EQ(low->getParent(), nullptr);
}

TEST_F(MiniGameJumpSceneTest, TheCameraKeepsTheJumperAt40PercentAndTheBackgroundsAtAQuarter) {
    struct Window {
        int w, h;
    };
    for (Window win : {Window{480, 800}, Window{768, 1024}}) {
        // The window size is fixed when the harness starts, so each shape needs a restart, and the
        // pack has to be prepared again afterwards.
        stop();
        start(win.w, win.h);
        prepare();
        MiniGameJumpScene* g = openGame();
        ASSERT_NE(g, nullptr);
        JumpGameLayer* l = g->getGameLayer();
        Jumper* j = l->getJumper();
        engine::Size window = engine::Director::instance().winSize();
        // On the ground the world's bottom stays at the window's bottom.
        EXPECT_FLOAT_EQ(l->getPositionY(), 0) << win.w;
        EXPECT_FLOAT_EQ(l->convertToWorldSpace(Vec2(0, 0)).y, 0);
        ASSERT_NO_FATAL_FAILURE(passTap());
        int highFrames = 0;
        for (int frame = 0; frame < 60 * 8 && g->getPaused() == MiniGameJumpScene::kPlaying;
             ++frame) {
            // The score at which the steering gives up is set far out of reach, so the jumper
            // keeps aiming for pieces and climbs as long as it can.
            steer(controllerSpeed(l, g->getScore(), 100000));
            harness->advanceFrames(1);
            float onScreen = l->convertToWorldSpace(j->getPosition()).y;
            float bottom = l->convertToWorldSpace(Vec2(0, 0)).y;
            // The world's bottom edge may never rise above the window's, or a gap would show under
            // the ground.
            EXPECT_LE(bottom, 0.01f);
            // Near the ground the camera rests at 0 and the jumper stands lower than 40 percent,
            // so the position is checked only once it is clearly above that line.
            if (j->getPositionY() * l->getScaleY() > window.height * 0.4f + 20) {
                // A frame behind at most: the camera steps before the jumper moves.
                EXPECT_NEAR(onScreen, window.height * 0.4f, 18.5f) << win.w;
                ++highFrames;
            }
            // The world is as wide as the fitted layer: centred, never shifted sideways.
            EXPECT_FLOAT_EQ(l->getPositionX(), (window.width - 320 * l->getScaleX()) / 2);
            // When the world has moved down by 400, the backgrounds have moved by 100.
            EXPECT_FLOAT_EQ(g->getBackgroundStrip()->getPositionY(), l->getPositionY() * 0.25f);
            EXPECT_FLOAT_EQ(g->getBackgroundFront()->getPositionY(), l->getPositionY() * 0.25f);
        }
        // Without this the camera check could pass by never having run, for example if the jumper
        // never got high enough.
        EXPECT_GT(highFrames, 60) << win.w;
        if (win.w == 768) look("jump_4x3");
    }
}

TEST_F(MiniGameJumpSceneTest, PatternsAreTheFixedGridsAndHarderOnesComeHigher) {
    const int shapes[21][2] = {{14, 8}, {20, 4}, {5, 10}, {3, 3},  {13, 5}, {13, 5}, {7, 7},
                               {20, 1}, {20, 1}, {15, 3}, {15, 3}, {8, 2},  {1, 1},  {1, 4},
                               {4, 7},  {5, 7},  {1, 2},  {13, 3}, {4, 6},  {24, 3}, {24, 3}};
    for (int p = 0; p < kJumpPatternCount; ++p) {
        EXPECT_EQ(kJumpPatterns[p].rows, shapes[p][0]) << p;
        EXPECT_EQ(kJumpPatterns[p].columns, shapes[p][1]) << p;
    }
    EXPECT_EQ(JumpGameLayer::getMatrixInfo(0, 0, 0), 1);
    EXPECT_EQ(JumpGameLayer::getMatrixInfo(0, 1, 0), 0);
    EXPECT_EQ(JumpGameLayer::getMatrixInfo(0, 13, 7), 0);
    EXPECT_EQ(JumpGameLayer::getMatrixInfo(3, 1, 1), 1);
    EXPECT_EQ(JumpGameLayer::getMatrixInfo(19, 8, 1), 0);
    EXPECT_EQ(JumpGameLayer::getMatrixInfo(19, 9, 0), 1);
    EXPECT_EQ(JumpGameLayer::getMatrixInfo(20, 23, 0), 1);
    // Outside the tables the answer is 0, not a read past the end: patterns run from 0 to 20, and
    // pattern 0 has rows 0 to 13.
    EXPECT_EQ(JumpGameLayer::getMatrixInfo(21, 0, 0), 0);
    EXPECT_EQ(JumpGameLayer::getMatrixInfo(0, 14, 0), 0);

    // The draws are random, so each band is sampled many times. 3839 and 3840 lie on either side
    // of the first border, and 8640 already belongs to the top band.
    for (int i = 0; i < 300; ++i) {
        int low = JumpGameLayer::patternForLine(3839);
        int mid = JumpGameLayer::patternForLine(3840);
        int high = JumpGameLayer::patternForLine(8640);
        EXPECT_TRUE(low >= 0 && low <= 5) << low;
        EXPECT_TRUE(mid >= 0 && mid <= 11) << mid;
        EXPECT_TRUE(high >= 6 && high <= 20) << high;
        int lowGap = JumpGameLayer::gapAfter(100), midGap = JumpGameLayer::gapAfter(5000);
        int highGap = JumpGameLayer::gapAfter(9000);
        EXPECT_TRUE(lowGap == 80 || lowGap == 160);
        EXPECT_TRUE(midGap == 160 || midGap == 200);
        EXPECT_TRUE(highGap == 200 || highGap == 220 || highGap == 240);
    }

    // Every pattern laid stays on the screen's width, each row as high as the grid says.
    MiniGameJumpScene* g = openGame();
    JumpGameLayer* l = g->getGameLayer();
    float w = l->getPieceSize().width;
    float h = l->getPieceSize().height;
    for (int p = 0; p < kJumpPatternCount; ++p) {
        for (int round = 0; round < 4; ++round) {
            clearPieces(l);
            // Read before laying, because InitOneMatrix moves the next line up past the new
            // pattern.
            float base = l->getNextLine();
            l->InitOneMatrix(p);
            std::vector<GameElement*> laid = pieces(l);
            int cells = 0;
            for (int r = 0; r < kJumpPatterns[p].rows; ++r)
                for (int c = 0; c < kJumpPatterns[p].columns; ++c)
                    cells += JumpGameLayer::getMatrixInfo(p, r, c);
            // A grid cell is 1 or 0, so the sum of the cells is the number of pieces that must
            // have been created.
            ASSERT_EQ(static_cast<int>(laid.size()), cells) << p;
            std::set<float> rows;
            for (GameElement* e : laid) {
                EXPECT_GE(e->getPositionX(), w / 2 - 0.01f) << p;
                EXPECT_LE(e->getPositionX(), 320 - w / 2 + 10) << p;
                // Turns the height back into a row number by dividing by the row pitch, which must
                // come out whole whatever the base is.
                float row = (e->getPositionY() - base) / (kJumpPatterns[p].disY * 0.5f + h);
                EXPECT_NEAR(row, std::round(row), 1e-3f) << p;
                rows.insert(std::round(row));
            }
            float top = base + *rows.rbegin() * (kJumpPatterns[p].disY * 0.5f + h);
            // The band follows from the highest occupied row, not from the base: a pattern begun
            // at 3800 that ends above 3840 already gets the wider gap.
            float gap = l->getNextLine() - top - h;
            // Half the gap of the band the pattern ended in.
            if (top < 3840)
                EXPECT_TRUE(gap == 40 || gap == 80) << p << " " << gap;
            else if (top < 8640)
                EXPECT_TRUE(gap == 80 || gap == 100) << p << " " << gap;
            else
                EXPECT_TRUE(gap == 100 || gap == 110 || gap == 120) << p << " " << gap;
        }
    }
    // Pattern 7 climbs rightwards from the left, pattern 8 leftwards from the right.
    for (int p : {7, 8}) {
        clearPieces(l);
        l->InitOneMatrix(p);
        std::vector<GameElement*> laid = pieces(l);
        std::sort(laid.begin(), laid.end(), [](GameElement* a, GameElement* b) {
            return a->getPositionY() < b->getPositionY();
        });
        // The lowest piece must be in the left half for pattern 7 and must not be for pattern 8.
        EXPECT_EQ(laid.front()->getPositionX() < 160, p == 7);
        for (size_t i = 1; i < laid.size(); ++i)
            EXPECT_FLOAT_EQ(laid[i]->getPositionX() - laid[i - 1]->getPositionX(),
                            (p == 7 ? 0.5f : -0.5f) * w);
    }
}

TEST_F(MiniGameJumpSceneTest, TheBestIsStoredOnlyWhenBeaten) {
    // A lower score, an equal one, a better one, and a first score with nothing stored yet.
    const struct {
        int stored;
        int score;
        int best;
    } cases[] = {{900, 700, 900}, {700, 700, 700}, {500, 700, 700}, {0, 1499, 1499}};
    for (const auto& c : cases) {
        // Stored before the game opens, so that the scene starts out with this best.
        store().setIntegerForKey(GameKeys::kJumpHighScore, c.stored);
        store().flush();
        MiniGameJumpScene* g = openGame();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->getBest(), c.stored);
        g->setScore(c.score);
        g->ToResult();
        auto* result = find<MiniGameResult>("MiniGameResult");
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->getBest(), c.best) << c.stored;
        // One coin for each full 500 points: 700 gives 1 and 1499 gives 2.
        EXPECT_EQ(result->getCoins(), c.score / 500);
        EXPECT_EQ(onDisk(GameKeys::kJumpHighScore), c.best) << c.stored;
        engine::Director::instance().popScene();
        harness->advanceFrames(1);
    }
}

}  // namespace
