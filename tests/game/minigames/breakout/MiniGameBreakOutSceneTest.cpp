/*
 * Drives the brick breaker frame by frame and checks its walls, bounces, lost balls, rocket,
 * falling props and stored best. A test opens the scene with startGame, puts balls, props or
 * counters where it needs them, advances a fixed number of frames and reads the scene back. Many
 * cases hang on a single frame, so positions and speeds have to be set before advanceFrames.
 * Bricks and the rocket can be let go by the scene during a frame, so a test that looks at one
 * afterwards must hold a reference to it.
 */
#include <set>

#include "engine/core/RefPtr.h"
#include "game/app/GameKeys.h"
#include "game/minigames/breakout/BreakOutLayouts.h"
#include "tests/game/minigames/breakout/BreakOutFixture.h"

namespace {

TEST_F(BreakOutTest, TheThreeWallsHoldTheirBricksInTwelveColumnsUnderTheTopWall) {
    EXPECT_EQ(breakout::brickCount(0), 114);
    EXPECT_EQ(breakout::brickCount(1), 114);
    EXPECT_EQ(breakout::brickCount(2), 109);
    EXPECT_FALSE(breakout::hasBrick(2, 15, 4));  // a colour code with no brick
    // Layouts run from 0 to 2, so index 3 has to answer false instead of reading past the last
    // wall.
    EXPECT_FALSE(breakout::hasBrick(3, 0, 0));

    MiniGameBreakOutScene* g = startGame();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getBricksLeft(), breakout::brickCount(g->getLayout()));
    EXPECT_EQ(static_cast<int>(g->bricks().size()), g->getBricksLeft());
    std::set<int> slots;
    for (int code = 1; code <= 5; ++code) slots.insert(g->getColorSlot(code));
    // Five codes fill a set of five only when no two share a slot, so this checks a one-to-one
    // mapping without fixing which code gets which slot.
    EXPECT_EQ(slots, (std::set<int>{1, 2, 3, 4, 5}));
    const BreakOutWalls& w = g->getWalls();
    EXPECT_FLOAT_EQ(w.left, 16);
    EXPECT_FLOAT_EQ(w.right, 304);
    for (Brick* brick : g->bricks()) {
        engine::Rect box = brick->boundingBox();
        // The 0.01 allows for float rounding where a brick touches the wall exactly.
        EXPECT_GE(box.minX(), w.left - 0.01f);
        EXPECT_LE(box.maxX(), w.right + 0.01f);
        EXPECT_LE(box.maxY(), w.top - 6 + 0.01f);  // under the top strip
    }
    ASSERT_EQ(g->balls().size(), 1u);
    Ball* ball = g->balls().front();
    EXPECT_EQ(ball->getTag(), MiniGameBreakOutScene::kFirstBallTag);
    EXPECT_GT(ball->getYSpeed(), 0);  // off the paddle, upwards
    EXPECT_NEAR(std::hypot(ball->getXSpeed(), ball->getYSpeed()), Ball::kSpeed, 1e-4);
    EXPECT_EQ(g->getState(), MiniGameBreakOutScene::kPlaying);  // no count-down, no timer
}

TEST_F(BreakOutTest, ABrickMetByTwoBallsAndTheRocketInOneFrameScoresOnceAndBothBallsBounce) {
    MiniGameBreakOutScene* g = startGame();
    ASSERT_NE(g, nullptr);
    g->AddBallToScene();
    // Only 8 points above the paddle's centre, the prop is caught within the two frames below, and
    // the catch is what makes the rocket.
    g->dropProp(PropElement::kRocketProp, g->getPlate()->getPosition() + engine::Vec2(0, 8));
    harness->advanceFrames(2);
    ASSERT_NE(g->getRocket(), nullptr);
    // The lowest brick of the wall, with the two balls just under it and the rocket in it.
    std::vector<Brick*> bricks = g->bricks();
    // Held, so it can be looked at once the wall has let it go.
    engine::RefPtr<Brick> low(*std::min_element(
        bricks.begin(), bricks.end(),
        [](Brick* a, Brick* b) { return a->getPosition().y < b->getPosition().y; }));
    engine::Vec2 at = low->getPosition();
    int bricksBefore = g->getBricksLeft();
    std::vector<Ball*> balls = g->balls();
    ASSERT_EQ(balls.size(), 2u);
    // At 4 points a frame each ball's centre would go from 14 to 10 points below the brick's
    // centre, so both reach the brick in the same frame as the rocket. The 5 points to either side
    // keep them on the brick's underside.
    balls[0]->setPosition(at + engine::Vec2(-5, -14));
    balls[0]->setSpeed(1, 4);
    balls[1]->setPosition(at + engine::Vec2(5, -14));
    balls[1]->setSpeed(-1, 4);
    PropElement* rocket = g->getRocket();
    rocket->setRocketState(PropElement::kFlying);
    // Its nose just inside the brick's lower edge once it has climbed this frame.
    rocket->setPosition(at + engine::Vec2(0, -6 - rocket->getContentSize().height / 2));
    harness->advanceFrames(1);

    // Three hits make one point and take one brick off the count, yet both balls must turn back: a
    // brick already hit by one ball still has to bounce the other in that frame.
    EXPECT_EQ(g->getScore(), 1);
    EXPECT_EQ(g->getBricksLeft(), bricksBefore - 1);
    EXPECT_EQ(low->getParent(), nullptr);
    EXPECT_LT(balls[0]->getYSpeed(), 0);
    EXPECT_LT(balls[1]->getYSpeed(), 0);
}

TEST_F(BreakOutTest, NoBallPassesThroughABrickOrThePaddleAtAnySpeed) {
    MiniGameBreakOutScene* g = startGame();
    ASSERT_NE(g, nullptr);
    std::vector<Brick*> bricks = g->bricks();
    // Held, so it can be looked at once the wall has let it go.
    engine::RefPtr<Brick> low(*std::min_element(
        bricks.begin(), bricks.end(),
        [](Brick* a, Brick* b) { return a->getPosition().y < b->getPosition().y; }));
    // 40 points a frame: more than three bricks' height, from just below the lowest brick.
    Ball* ball = ballAt(g, low->getPosition() + engine::Vec2(0, -20), {0, 40});
    ASSERT_NE(ball, nullptr);
    // Moved in one jump, the ball would go from 20 points below the brick's centre to 20 above it,
    // clear of the brick at both ends. The hit shows that the path in between counts too.
    harness->advanceFrames(1);
    EXPECT_EQ(g->getScore(), 1);
    EXPECT_EQ(low->getParent(), nullptr);
    EXPECT_LT(ball->getYSpeed(), 0);
    EXPECT_LT(ball->getPosition().y, low->getPosition().y);

    // Falling as fast onto the paddle, it comes back up instead of being lost below it.
    Plate* plate = g->getPlate();
    // In one jump this fall would end at 30 - 40 = -10, ten points below the paddle's centre.
    ball->setPosition(plate->getPosition() + engine::Vec2(0, 30));
    ball->setSpeed(0, -40);
    harness->advanceFrames(1);
    EXPECT_FALSE(ball->isLost());
    EXPECT_GT(ball->getYSpeed(), 0);
}

TEST_F(BreakOutTest, ABallMeetingThePaddleBelowItsTopEdgeIsLostAndTheLastLostBallEndsThePlay) {
    store().setIntegerForKey(GameKeys::kHitBrickHighScore, 50);
    store().flush();
    MiniGameBreakOutScene* g = startGame();
    ASSERT_NE(g, nullptr);
    Plate* plate = g->getPlate();
    // Level with the paddle and 5 points off its left end, so that moving right at 2 a frame the
    // ball meets the side and not the top edge.
    engine::Vec2 side =
        plate->getPosition() + engine::Vec2(-plate->getContentSize().width / 2 - 5, 0);
    Ball* ball = ballAt(g, side, {2, 0});
    harness->advanceFrames(1);
    EXPECT_TRUE(ball->isLost());
    EXPECT_FALSE(ball->isVisible());
    EXPECT_EQ(g->getBallsAlive(), 0);
    // The end of play need not come in the frame that loses the ball, so two more are given.
    harness->advanceFrames(2);
    EXPECT_EQ(g->getState(), MiniGameBreakOutScene::kEnded);
    MiniGameResult* result = toTheResult();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getScore(), 0);
    EXPECT_EQ(result->getBest(), 50);  // not beaten: the stored best stays
    EXPECT_EQ(onDisk(GameKeys::kHitBrickHighScore), 50);
}

TEST_F(BreakOutTest, ClearingTheLastBrickEndsThePlayWithTheBallStillInTheAir) {
    MiniGameBreakOutScene* g = startGame();
    ASSERT_NE(g, nullptr);
    std::vector<Brick*> bricks = g->bricks();
    // The loop walks a local copy because bricks() shrinks as the bricks leave the tree. Index 0
    // is kept as the last brick.
    for (size_t i = 1; i < bricks.size(); ++i) bricks[i]->removeFromParent();
    ASSERT_EQ(g->bricks().size(), 1u);
    // As if the others had been broken: the last brick ends it.
    Brick* last = bricks.front();
    Ball* ball = ballAt(g, last->getPosition() + engine::Vec2(0, -12), {0, 4});
    // The others were removed, not broken, so the counter is set by hand to agree with the one
    // brick left; the hit then takes it from 1 to 0.
    g->setBricksLeftForTest(1);
    harness->advanceFrames(1);
    EXPECT_EQ(g->getBricksLeft(), 0);
    // With the ball still in play, it must be the cleared wall that ends the round and not the
    // ball count.
    EXPECT_FALSE(ball->isLost());
    harness->advanceFrames(2);
    EXPECT_NE(harness->findByClass("MiniGameGameOver"), nullptr);
}

TEST_F(BreakOutTest, TheRocketRidesThePaddleFiresOnlyFromTheUpperScreenAndBreaksWhatItMeets) {
    MiniGameBreakOutScene* g = startGame();
    ASSERT_NE(g, nullptr);
    Ball* ball = g->balls().front();
    // At rest out here the ball neither breaks a brick nor gets lost, so the round goes on and the
    // score below is the rocket's alone.
    ball->setSpeed(0, 0);  // kept out of the way, high in an empty column
    ball->setPosition(-100, 200);
    g->dropProp(PropElement::kRocketProp, g->getPlate()->getPosition() + engine::Vec2(0, 8));
    EXPECT_EQ(g->getRocketPropsLeft(), 2);
    harness->advanceFrames(2);
    PropElement* rocket = g->getRocket();
    ASSERT_NE(rocket, nullptr);
    EXPECT_FALSE(g->getRocketProp()->isVisible());

    harness->drag({{160, 40}, {200, 40}});
    harness->advanceFrames(1);
    EXPECT_FLOAT_EQ(rocket->getPosition().x, g->getPlate()->getPosition().x);
    // 30 % of 480 is 144, so the taps at 140 and 148 fall just either side of the border.
    harness->tap({160, 480 * 0.3f - 4});  // the lower 30 %: only the paddle's finger
    EXPECT_EQ(rocket->getRocketState(), PropElement::kOnPaddle);
    harness->tap({160, 480 * 0.3f + 4});
    EXPECT_EQ(rocket->getRocketState(), PropElement::kFlying);

    int before = g->getBricksLeft();
    // The cap of 600 frames stops a rocket that stays in play from hanging the test. Once the loop
    // ends the scene has let the rocket go, so the raw pointer must not be used again.
    for (int f = 0; f < 600 && g->isRocketInPlay(); ++f) harness->advanceFrames(1);
    EXPECT_FALSE(g->isRocketInPlay());
    EXPECT_EQ(g->getRocket(), nullptr);
    EXPECT_GT(g->getScore(), 0);
    // One point for each brick, counted from the moment of firing; a brick broken before that
    // would make the two sides differ.
    EXPECT_EQ(g->getScore(), before - g->getBricksLeft());
}

TEST_F(BreakOutTest, ACaughtExtraBallPropAddsABallAndAMissedOneBlocksItsKind) {
    MiniGameBreakOutScene* g = startGame();
    ASSERT_NE(g, nullptr);
    Ball* first = g->balls().front();
    first->setSpeed(0, 0);
    first->setPosition(-100, 200);
    g->dropProp(PropElement::kExtraBall, g->getPlate()->getPosition() + engine::Vec2(0, 10));
    harness->advanceFrames(3);
    EXPECT_EQ(g->getBallsCreated(), 2);
    EXPECT_EQ(g->getBallsAlive(), 2);
    EXPECT_EQ(g->balls().back()->getTag(), MiniGameBreakOutScene::kFirstBallTag + 1);

    g->dropProp(PropElement::kExtraBall, {40, 100});
    // The prop falls at x 40 while the paddle waits at 250, far out of its reach.
    g->getPlate()->setPositionX(250);
    harness->advanceFrames(200);
    EXPECT_TRUE(g->getExtraBallProp()->isActive());  // missed: still "falling"
    // Both drops come off the supply, the missed one as well as the caught one.
    EXPECT_EQ(g->getExtraBallPropsLeft(), 1);
}

TEST_F(BreakOutTest, TheBestIsStoredOnlyWhenBeaten) {
    store().setIntegerForKey(GameKeys::kHitBrickHighScore, 2);
    store().flush();
    MiniGameBreakOutScene* g = startGame();
    ASSERT_NE(g, nullptr);
    g->setScoreForTest(3);
    // Called straight from play, without a game-over panel. The best has to be on disk when it
    // returns, because the next line reads it there.
    g->ToResult();
    EXPECT_EQ(onDisk(GameKeys::kHitBrickHighScore), 3);
    auto* result = find<MiniGameResult>("MiniGameResult");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getBest(), 3);
    EXPECT_EQ(result->getCoins(), 0);  // 3 x 0.25, truncated
}

}  // namespace
