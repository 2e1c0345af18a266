/*
 * Flies the bird scene frame by frame through the harness and checks its rules in exact numbers:
 * speed, camera, score, clock, collisions, spawning, scenery and the stored best. A test either
 * pushes the scene and stays in the waiting state, or starts a flight, and then sends touches,
 * moves the bird or places a thing in its way. The results are read after the harness has
 * advanced, since movement and collisions happen in the frame step. Expected positions are built
 * from the speeds per frame, so the number of frames advanced before a check is part of that
 * check. The clock is counted in frames, 60 to the second, as elapsed frames against a total that
 * things met on the way can raise or lower.
 */
#include <cmath>
#include <set>

#include "engine/harness/Harness.h"
#include "tests/game/minigames/birdfly/BirdFlyFixture.h"

namespace {

// The sizes the rules below hinge on.
constexpr float kAhead = 320 * 0.8f;

// Goes through the game layer without a check, so the scene must not be null.
Bird* birdOf(MiniGameBirdFlyScene* g) {
    return g->getGameLayer()->getBird();
}

TEST_F(BirdFlyTest, BeforeTheTapTheBirdFliesLevelWithTheCameraAndNothingCounts) {
    push(MiniGameBirdFlyScene::scene());
    MiniGameBirdFlyScene* g = game();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getPaused(), MiniGameBirdFlyScene::kWaiting);
    EXPECT_EQ(g->getDisplay()->getTime(), 20);
    Bird* bird = birdOf(g);
    BirdFlyGameLayer* layer = g->getGameLayer();
    // Copies of the positions, not the nodes, so that the loop at the end can tell whether any
    // piece of scenery was moved while waiting.
    std::vector<engine::Vec2> scenery;
    for (engine::Node* n : g->getMiddleLayer()->getChildren()) scenery.push_back(n->getPosition());
    ASSERT_GE(scenery.size(), 6u);

    // Waiting flight goes 2 points a frame, so 120 frames make 240, and the height stays at 240
    // because gravity does not act yet.
    engine::Vec2 before = bird->getPosition();
    harness->advanceFrames(120);
    EXPECT_FLOAT_EQ(bird->getPosition().x, before.x + 240);
    EXPECT_FLOAT_EQ(bird->getPosition().y, 240);
    // The camera: the bird 80 points from the left edge (one frame behind), the ground fixed,
    // the middle layer at a quarter of the scroll.
    EXPECT_FLOAT_EQ(layer->getPosition().x, 80 - (bird->getPosition().x - 2));
    EXPECT_FLOAT_EQ(layer->getPosition().y, 0);
    EXPECT_FLOAT_EQ(g->getMiddleLayer()->getPosition().x, layer->getPosition().x * 0.25f);
    // Flying on before the tap must neither spawn things nor use up clock or score, however long
    // the child waits.
    EXPECT_TRUE(things(layer).empty());
    EXPECT_EQ(g->getElapsedFrames(), 0);
    EXPECT_EQ(g->getScore(), 0);
    size_t i = 0;
    for (engine::Node* n : g->getMiddleLayer()->getChildren())
        EXPECT_EQ(n->getPosition(), scenery.at(i++)) << "scenery recycled before the tap";
}

// The bands are set as distances from the start of the flight. Since the bird has already flown on
// while waiting, the tap adds that offset to each threshold: with an offset of 120, the first
// spawn would move from 400 to 520.
TEST_F(BirdFlyTest, TheTapStartsTheFlightAndMovesTheSpawnsOnByTheScrolledDistance) {
    push(MiniGameBirdFlyScene::scene());
    MiniGameBirdFlyScene* g = game();
    harness->advanceFrames(60);
    BirdFlyGameLayer* layer = g->getGameLayer();
    ASSERT_NO_FATAL_FAILURE(passTapScreen());
    float a = g->getStartOffset();
    EXPECT_GT(a, 0);
    EXPECT_FLOAT_EQ(layer->getNextSpawnX(), 400 + a);
    EXPECT_FLOAT_EQ(layer->getSecondBand(), 2000 + a);
    EXPECT_FLOAT_EQ(layer->getThirdBand(), 3000 + a);
    EXPECT_FLOAT_EQ(layer->getFourthBand(), 5000 + a);
    Bird* bird = birdOf(g);
    EXPECT_EQ(bird->getState(), Bird::kFlying);
    EXPECT_FLOAT_EQ(bird->getHorizontalSpeed(), 3.5f);
    // Lift-off at 3, less 0.5 of gravity each frame flown since.
    int flown = g->getElapsedFrames();
    // The frames that passTapScreen has already flown are counted in, so the check does not depend
    // on how many it used. After 2 frames the speed is 3 - 1 = 2.
    EXPECT_FLOAT_EQ(bird->getVerticalSpeed(), 3 - 0.5f * flown);
    engine::Vec2 p = bird->getPosition();
    harness->advanceFrames(1);
    // Gravity is taken off before the bird is moved, so the step already uses the new speed. With
    // 1 frame flown the speed is 2.5, and the next frame moves the bird by 2, not 2.5.
    EXPECT_FLOAT_EQ(bird->getPosition().y - p.y, 3 - 0.5f * (flown + 1));
    EXPECT_FLOAT_EQ(bird->getPosition().x - p.x, 3.5f);
}

TEST_F(BirdFlyTest, HoldingClimbsAtTwoAndAHalfUntilTheTopAndLettingGoSinks) {
    MiniGameBirdFlyScene* g = startGame();
    ASSERT_NE(g, nullptr);
    Bird* bird = birdOf(g);
    BirdFlyGameLayer* layer = g->getGameLayer();
    harness->touchDown({160, 160});
    // One frame lets the touch take hold before the height is noted. After that a held bird climbs
    // 2.5 a frame with no gravity, which makes 25 in 10 frames.
    harness->advanceFrames(1);
    EXPECT_TRUE(layer->isHolding());
    float y = bird->getPosition().y;
    harness->advanceFrames(10);
    EXPECT_FLOAT_EQ(bird->getPosition().y - y, 25);

    harness->touchUp({160, 160});
    harness->advanceFrames(1);
    EXPECT_FALSE(layer->isHolding());
    // The speed is read one frame after the release, when the hold has ended. Four more frames of
    // gravity at 0.5 then take off 2.
    float v = bird->getVerticalSpeed();
    harness->advanceFrames(4);
    EXPECT_FLOAT_EQ(bird->getVerticalSpeed(), v - 2);

    // Up to the top: the hold ends there though the finger stays down.
    harness->touchDown({160, 160});
    float ceiling = g->getViewHeight() - 100 - bird->getPictureSize().height * 0.5f;
    for (int i = 0; i < 200 && bird->getPosition().y <= ceiling; ++i) harness->advanceFrames(1);
    // The loop can stop in the very frame that carries the bird over the limit, so one more frame
    // is given for the hold to end.
    harness->advanceFrames(1);
    EXPECT_FALSE(layer->isHolding());
    float top = bird->getPosition().y;
    // The finger is still down here, so sinking shows that the ended hold does not come back by
    // itself.
    harness->advanceFrames(20);
    EXPECT_LT(bird->getPosition().y, top);
    // A new touch climbs again.
    harness->touchUp({160, 160});
    harness->touchDown({160, 160});
    harness->advanceFrames(2);
    EXPECT_TRUE(layer->isHolding());
    EXPECT_FLOAT_EQ(bird->getVerticalSpeed(), 2.5f);
    harness->touchUp({160, 160});
}

TEST_F(BirdFlyTest, TheScoreIsTheDistanceFlownAndTheClockRunsFromTwentySeconds) {
    MiniGameBirdFlyScene* g = startGame();
    ASSERT_NE(g, nullptr);
    BirdPilot pilot;
    // 180 frames are three whole seconds. The clock starts at 20 s and the things met change it by
    // whole seconds, so the division by 60 in the last check leaves no remainder.
    while (g->getElapsedFrames() < 180) {
        pilot.fly(*harness, g);
        harness->advanceFrames(1);
    }
    pilot.release(*harness);
    Bird* bird = birdOf(g);
    // The distance is cut to whole tens before it is doubled, so the score goes up in twos: 637
    // points flown give 63.7, cut to 63, and a score of 126. Doubling first would give 127.
    int score =
        static_cast<int>(std::trunc((bird->getPosition().x - g->getStartOffset()) / 10)) * 2;
    EXPECT_EQ(g->getScore(), score);
    EXPECT_EQ(g->getDisplay()->getScore(), score);
    // 20 s and whatever the hearts and balloons met on the way added.
    EXPECT_EQ(g->getDisplay()->getTime(), (g->getTotalFrames() - 180) / 60);
}

TEST_F(BirdFlyTest, AfterTimeUpTheFingerStopsAndTheBirdGlidesToTheGroundScoringOn) {
    store().setIntegerForKey(GameKeys::kBirdFlyHighScore, 100000);
    store().flush();
    MiniGameBirdFlyScene* g = startGame();
    ASSERT_NE(g, nullptr);
    BirdFlyGameLayer* layer = g->getGameLayer();
    Bird* bird = birdOf(g);
    harness->touchDown({160, 160});
    // The climb gives the bird height to lose, so that the glide after time up lasts long enough
    // to be watched.
    harness->advanceFrames(30);
    // Leaves one frame on the clock, so the next step brings the elapsed frames up to the total
    // and time runs out with the finger still down.
    g->setElapsedFrames(g->getTotalFrames() - 1);
    harness->advanceFrames(1);
    EXPECT_TRUE(g->isTimeUp());
    EXPECT_FALSE(layer->isTouchAllowed());
    EXPECT_FALSE(layer->isHolding());
    harness->touchUp({160, 160});
    harness->touchDown({160, 160});  // a new touch does nothing now
    harness->advanceFrames(1);
    EXPECT_FALSE(layer->isHolding());

    int score = g->getScore();
    int frames = 0;
    // The limit of 600 frames keeps a bird that never lands from hanging the test; the check for
    // the panel after the loop then fails instead.
    while (!harness->findByClass("MiniGameGameOver") && frames < 600) {
        harness->advanceFrames(1);
        ++frames;
        // Time up does not end the playing state. The scene must leave it in the same frame in
        // which the bird stops flying, so the two are compared after each step.
        EXPECT_EQ(g->getPaused() == MiniGameBirdFlyScene::kPlaying,
                  bird->getState() == Bird::kFlying);
    }
    harness->touchUp({160, 160});
    ASSERT_NE(harness->findByClass("MiniGameGameOver"), nullptr);
    EXPECT_GT(frames, 10);
    // The score is distance, and the bird still moves forward while it glides, so points are added
    // after the clock has run out.
    EXPECT_GT(g->getScore(), score);
    EXPECT_EQ(bird->getState(), Bird::kDown);
    EXPECT_EQ(g->getPaused(), MiniGameBirdFlyScene::kFinished);
    // Landing is judged on the step to come: the bird stops once its next step would take its
    // middle below half its height. With a half height of 20, a bird at 25 falling by 8 would
    // reach 17, so it stays at 25.
    EXPECT_LT(bird->getPosition().y + bird->getVerticalSpeed(),
              bird->getPictureSize().height * 0.5f);
    // Down and done: nothing moves on.
    engine::Vec2 down = bird->getPosition();
    harness->advanceFrames(30);
    EXPECT_EQ(bird->getPosition(), down);
    // The panel must be put up once on landing, not again in each frame that follows.
    EXPECT_EQ(harness->findAllByClass("MiniGameGameOver").size(), 1u);
}

// What meeting each kind does: the clock, the bounce, the label and the sound.
struct HitCase {
    int kind;
    // Change to the total frames of the round, at 60 to a second; a negative number takes time
    // away.
    int frames;
    // When true, the vertical speed must be 9 after the hit, whatever it was before. When false,
    // the vertical speed is not checked.
    bool bounces;
    // Picture file name, without the MiniGames/BirdFly/ folder that the test puts in front.
    const char* label;
    const char* sound;
};
// Joins the flight fixture with a test parameter, so each HitCase runs as a test of its own with a
// fresh fixture.
class BirdFlyHitTest : public BirdFlyTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(BirdFlyHitTest, MeetingAThingChangesTheClockAndIsUsedUp) {
    const HitCase& c = GetParam();
    MiniGameBirdFlyScene* g = startGame();
    ASSERT_NE(g, nullptr);
    Bird* bird = birdOf(g);
    // Noted before the hit, because the test checks the change and not a fixed total.
    int total = g->getTotalFrames();
    BirdFlyElement* e =
        place(g->getGameLayer(), c.kind, bird->getPosition() + engine::Vec2(3.5f, 0));
    ASSERT_NE(e, nullptr);
    // The hit takes the thing out of the layer, which may have held the last reference. Without
    // this one the parent check below could read a freed object.
    engine::RefPtr<BirdFlyElement> keep(e);
    harness->advanceFrames(1);
    EXPECT_EQ(g->getTotalFrames(), total + c.frames);
    EXPECT_EQ(e->getParent(), nullptr);
    // The bounce replaces the speed and does not add to it, so the result is exactly 9 whether the
    // bird was rising or sinking.
    if (c.bounces) {
        EXPECT_FLOAT_EQ(bird->getVerticalSpeed(), 9);
    }
    EXPECT_NE(harness->findByTexture(std::string("MiniGames/BirdFly/") + c.label), nullptr);
    EXPECT_EQ(effects(c.sound), 1);
    // A hit changes the clock and perhaps the climb, but must not slow the flight forward.
    EXPECT_EQ(bird->getHorizontalSpeed(), 3.5f);
    // The label rises 60 and fades, then is gone.
    harness->advanceFrames(40);
    EXPECT_EQ(harness->findByTexture(std::string("MiniGames/BirdFly/") + c.label), nullptr);
}

// 180, 60 and -180 frames are 3 seconds more, 1 second more and 3 seconds less. The storm cloud is
// not listed because it ends the flight and leaves the clock alone; it has its own test.
INSTANTIATE_TEST_SUITE_P(Kinds, BirdFlyHitTest,
                         ::testing::Values(HitCase{BirdFlyElement::kHeart, 180, false, "add3.png",
                                                   "WhackBoo_time.mp3"},
                                           HitCase{BirdFlyElement::kWhiteBalloon, 60, true,
                                                   "add1.png", "WhackBoo_normal.mp3"},
                                           HitCase{BirdFlyElement::kBlackBalloon, -180, true,
                                                   "reduce3.png", "WhackBoo_baohu.mp3"}));

TEST_F(BirdFlyTest, BalloonsAndStormCloudsCountOnlyWellInsideTheBox) {
    MiniGameBirdFlyScene* g = startGame();
    ASSERT_NE(g, nullptr);
    engine::Size bird = birdOf(g)->getPictureSize();
    engine::Vec2 at(500, 200);
    for (int kind : {BirdFlyElement::kHeart, BirdFlyElement::kWhiteBalloon,
                     BirdFlyElement::kBlackBalloon, BirdFlyElement::kStormCloud}) {
        BirdFlyElement* e = BirdFlyElement::create(kind);
        ASSERT_NE(e, nullptr);
        e->setPosition(at);
        // A heart counts as soon as the two boxes meet, while the others need a deeper overlap.
        // With a thing 40 wide and a bird 60 wide the half sum is 50, so a heart is met at 50
        // between the middles and a balloon at 35.
        float share = kind == BirdFlyElement::kHeart ? 1 : 0.7f;
        float reach = (e->getPictureSize().width + bird.width) * 0.5f * share;
        // Half a point inside and half a point outside pin the border down. Each axis is tried
        // with the other one centred, so a wrong share in width or height shows up by itself.
        EXPECT_TRUE(e->touchesBird(at - engine::Vec2(reach - 0.5f, 0), bird)) << kind;
        EXPECT_FALSE(e->touchesBird(at - engine::Vec2(reach + 0.5f, 0), bird)) << kind;
        float high = (e->getPictureSize().height + bird.height) * 0.5f * share;
        EXPECT_TRUE(e->touchesBird(at + engine::Vec2(0, high - 0.5f), bird)) << kind;
        EXPECT_FALSE(e->touchesBird(at + engine::Vec2(0, high + 0.5f), bird)) << kind;
    }
}

TEST_F(BirdFlyTest, AStormCloudStrikesTheBirdDownAndNothingMoreCanBeMet) {
    MiniGameBirdFlyScene* g = startGame();
    ASSERT_NE(g, nullptr);
    BirdFlyGameLayer* layer = g->getGameLayer();
    Bird* bird = birdOf(g);
    // Holding for 20 frames lifts the bird, so it has a way to fall, and leaves a live hold that
    // the strike has to break.
    harness->touchDown({160, 160});
    harness->advanceFrames(20);
    // Placed one frame's flight ahead, so the bird is level with it in x after the next step.
    BirdFlyElement* cloud =
        place(layer, BirdFlyElement::kStormCloud, bird->getPosition() + engine::Vec2(3.5f, 0));
    ASSERT_NE(cloud, nullptr);
    harness->advanceFrames(1);
    EXPECT_EQ(cloud->getParent(), layer) << "the cloud stays";
    // With no forward speed the bird falls straight down, which is why both its x and its score
    // must stay the same until it lands.
    EXPECT_EQ(bird->getHorizontalSpeed(), 0);
    EXPECT_FALSE(layer->isTouchAllowed());
    EXPECT_FALSE(layer->isHolding());
    EXPECT_EQ(picture(bird->getPicture()), "n3.png");
    EXPECT_NE(harness->findByTexture("MiniGames/BirdFly/dian1.png"), nullptr);
    EXPECT_EQ(effects("WhackBoo_boom.mp3"), 1);

    // It drops where it is; a heart in its way is not taken; the play ends on the ground.
    int total = g->getTotalFrames();
    int score = g->getScore();
    float x = bird->getPosition().x;
    // The heart lies right under the falling bird and would add 180 frames if it were met. That it
    // is still in the layer and the total is unchanged shows that collisions are off after a
    // strike.
    BirdFlyElement* heart =
        place(layer, BirdFlyElement::kHeart, bird->getPosition() - engine::Vec2(0, 20));
    engine::RefPtr<BirdFlyElement> keep(heart);
    int frames = 0;
    while (!harness->findByClass("MiniGameGameOver") && frames < 300) {
        harness->advanceFrames(1);
        ++frames;
    }
    harness->touchUp({160, 160});
    ASSERT_NE(harness->findByClass("MiniGameGameOver"), nullptr);
    EXPECT_EQ(heart->getParent(), layer);
    EXPECT_EQ(g->getTotalFrames(), total);
    EXPECT_EQ(g->getScore(), score);
    EXPECT_FLOAT_EQ(bird->getPosition().x, x);
    EXPECT_EQ(bird->getState(), Bird::kDown);
    // The round ended because the bird reached the ground, with frames still left on the clock.
    EXPECT_LT(g->getElapsedFrames(), g->getTotalFrames()) << "ended before the clock";
    EXPECT_EQ(harness->findByTexture("MiniGames/BirdFly/dian1.png"), nullptr) << "flash gone";
    EXPECT_EQ(harness->findByTexture("MiniGames/BirdFly/dian2.png"), nullptr) << "flash gone";
}

TEST_F(BirdFlyTest, ABlackBalloonCanRunTheClockOutAtOnce) {
    MiniGameBirdFlyScene* g = startGame();
    ASSERT_NE(g, nullptr);
    BirdFlyGameLayer* layer = g->getGameLayer();
    harness->touchDown({160, 160});
    // With 60 frames left, losing 180 puts the total below the elapsed count: at a total of 1200,
    // elapsed is 1140 and the new total 1020. Time up must therefore hold for any elapsed count
    // past the total, not just an equal one.
    g->setElapsedFrames(g->getTotalFrames() - 60);  // one second left
    // Shows that the hold is still alive with a second left, so its end below comes from the
    // balloon.
    harness->advanceFrames(1);
    EXPECT_TRUE(layer->isHolding());
    place(layer, BirdFlyElement::kBlackBalloon, birdOf(g)->getPosition() + engine::Vec2(3.5f, 0));
    harness->advanceFrames(2);
    EXPECT_TRUE(g->isTimeUp());
    EXPECT_FALSE(layer->isTouchAllowed());
    EXPECT_FALSE(layer->isHolding());
    harness->touchUp({160, 160});
}

TEST_F(BirdFlyTest, BalloonsRiseOnlyWithin448OfTheLeftEdge) {
    MiniGameBirdFlyScene* g = startGame();
    ASSERT_NE(g, nullptr);
    BirdFlyGameLayer* layer = g->getGameLayer();
    // The layer is moved left as the bird advances, so its negated x is the layer coordinate at
    // the view's left edge.
    float left = -layer->getPosition().x;  // layer x at the view's left edge
    // The two stand on either side of the 448 limit, with rising speeds of 2 and 3. After one
    // frame the far one is at 466.5 from the edge and still waits, while the near one has risen by
    // 3.
    BirdFlyElement* far = place(layer, BirdFlyElement::kWhiteBalloon, {left + 470, 0}, 2);
    BirdFlyElement* near = place(layer, BirdFlyElement::kBlackBalloon, {left + 430, 0}, 3);
    harness->advanceFrames(1);  // the view moves 3.5 a frame
    EXPECT_FLOAT_EQ(far->getPosition().y, 0);
    EXPECT_FLOAT_EQ(near->getPosition().y, 3);
    // After 11 frames the view has moved 38.5, which brings the far balloon to 431.5 from the
    // edge, inside the limit, so it has begun to rise.
    harness->advanceFrames(10);
    EXPECT_GT(far->getPosition().y, 0);
}

TEST_F(BirdFlyTest, GroupsComeInBandsFromJustBeyondTheRightEdge) {
    MiniGameBirdFlyScene* g = startGame();
    ASSERT_NE(g, nullptr);
    BirdFlyGameLayer* layer = g->getGameLayer();
    Bird* bird = birdOf(g);
    float top = g->getViewHeight() - 100;
    struct Band {
        float x;  // bird x, past the band's lower threshold
        std::set<int> kinds;
    };
    // The first three rows stop 1 point short of the next threshold and the last goes 1 point past
    // the fourth, so a threshold that shifts by more than that shows up as a wrong set of kinds.
    const Band bands[] = {
        {layer->getSecondBand() - 1, {BirdFlyElement::kHeart}},
        {layer->getThirdBand() - 1, {BirdFlyElement::kHeart, BirdFlyElement::kWhiteBalloon}},
        {layer->getFourthBand() - 1,
         {BirdFlyElement::kHeart, BirdFlyElement::kWhiteBalloon, BirdFlyElement::kBlackBalloon}},
        {layer->getFourthBand() + 1,
         {BirdFlyElement::kHeart, BirdFlyElement::kWhiteBalloon, BirdFlyElement::kBlackBalloon,
          BirdFlyElement::kStormCloud}},
    };
    for (const Band& band : bands) {
        std::set<int> seen;
        // The kind, number and places are random, so many rounds are needed before the kinds seen
        // can be expected to match the band's whole set.
        for (int round = 0; round < 200; ++round) {
            // Empties the layer first, so the group read below holds just this round's things.
            for (BirdFlyElement* e : things(layer)) e->removeFromParentAndCleanup(true);
            bird->setPosition(band.x, 200);
            // A group is made once the bird has passed the next spawn x. Setting it 1 point behind
            // the bird makes the call below spawn each time.
            layer->setNextSpawnX(band.x - 1);
            layer->CreatWhiteBalloon_BlackBalloon();
            std::vector<BirdFlyElement*> group = things(layer);
            ASSERT_FALSE(group.empty());
            int kind = group.front()->getKind();
            seen.insert(kind);
            // The camera keeps the bird 80 from the left edge, so 256 ahead is 336, just out of
            // sight to the right of a view 320 wide.
            EXPECT_FLOAT_EQ(group.front()->getPosition().x, band.x + kAhead);
            // Hearts come in ones or twos, black balloons in twos or threes, and white balloons
            // and storm clouds in groups of two to five.
            int lo = kind == BirdFlyElement::kHeart ? 1 : 2;
            int hi = kind == BirdFlyElement::kHeart          ? 2
                     : kind == BirdFlyElement::kBlackBalloon ? 3
                                                             : 5;
            EXPECT_GE(static_cast<int>(group.size()), lo);
            EXPECT_LE(static_cast<int>(group.size()), hi);
            float lastX = 0;
            for (BirdFlyElement* e : group) {
                ASSERT_EQ(e->getKind(), kind) << "one kind a group";
                float y = e->getPosition().y, h = e->getPictureSize().height;
                switch (kind) {
                    case BirdFlyElement::kHeart:
                        EXPECT_GE(y, 168);
                        EXPECT_LE(y, std::trunc(top - h));
                        break;
                    case BirdFlyElement::kStormCloud:
                        EXPECT_GE(y, 240);
                        EXPECT_LE(y, std::trunc(top - h));
                        EXPECT_EQ(e->getRisingSpeed(), 0);
                        break;
                    default:
                        // Balloons start near or below the ground line and rise into the bird's
                        // path, so their start heights may be negative, unlike those of hearts and
                        // storm clouds.
                        EXPECT_GE(y, -48);
                        EXPECT_LE(y, 96);
                        EXPECT_GE(e->getRisingSpeed(), 1);
                        EXPECT_LE(e->getRisingSpeed(), 3);
                }
                // Each thing stands to the right of the one before it, so the last one marks the
                // end of the group for the spacing check.
                EXPECT_GT(e->getPosition().x, lastX);
                lastX = e->getPosition().x;
            }
            // The gap is counted from the last thing in the group, not from the bird: a group
            // ending at 2400 puts the next spawn between 2550 and 2700.
            EXPECT_GE(layer->getNextSpawnX(), lastX + 150);
            EXPECT_LE(layer->getNextSpawnX(), lastX + 300);
        }
        // The sets must be equal, so a kind that comes too early fails just as one that never
        // comes.
        EXPECT_EQ(seen, band.kinds) << "bird x " << band.x;
    }
}

TEST_F(BirdFlyTest, CloudsAndHillsComeRoundAgainOnTheRightOnceFlying) {
    MiniGameBirdFlyScene* g = startGame();
    ASSERT_NE(g, nullptr);
    engine::Layer* middle = g->getMiddleLayer();
    for (int kind : {BirdFlyElement::kCloud, BirdFlyElement::kHill}) {
        BirdFlyElement* e = nullptr;
        for (engine::Node* n : middle->getChildren())
            if (auto* s = dynamic_cast<BirdFlyElement*>(n); s && s->getKind() == kind) e = s;
        ASSERT_NE(e, nullptr) << kind;
        // The scene keeps one such x for clouds and one for hills, and the next piece to come
        // round is placed from it.
        float last = kind == BirdFlyElement::kCloud ? g->getLastCloudX() : g->getLastHillX();
        // Puts the piece's right edge 5 points left of the view, in the middle layer's own
        // coordinates, so the next frame finds it fully out of sight.
        e->setPosition(-middle->getPosition().x - e->getPictureSize().width * 0.5f - 5, 10);
        harness->advanceFrames(1);
        float now = kind == BirdFlyElement::kCloud ? g->getLastCloudX() : g->getLastHillX();
        // The moved piece becomes the new last one, so pieces that come round later line up behind
        // it and do not pile up in one place.
        EXPECT_EQ(e->getPosition().x, now) << kind;
        EXPECT_GE(now, last + 160);
        EXPECT_LE(now, last + 320);
        if (kind == BirdFlyElement::kCloud) {
            EXPECT_GE(e->getPosition().y, 192);
            EXPECT_LE(e->getPosition().y, 288);
        } else {
            EXPECT_EQ(e->getPosition().y, 0);
        }
    }
}

// The heart and storm-cloud heights must leave room on every window shape the game meets.
TEST_F(BirdFlyTest, SpawnHeightsAreNeverEmptyOnAnyWindowShape) {
    const int windows[][2] = {{192, 320}, {480, 800}, {768, 1024}, {800, 480}, {1080, 2400}};
    for (const auto& w : windows) {
        // The fixture has already started with its own window, so it is shut down, started at the
        // new size and prepared again before a scene is pushed.
        stop();
        start(w[0], w[1]);
        prepare();
        push(MiniGameBirdFlyScene::scene());
        MiniGameBirdFlyScene* g = game();
        ASSERT_NE(g, nullptr);
        float top = g->getViewHeight() - 100;
        engine::RefPtr<BirdFlyElement> heart(BirdFlyElement::create(BirdFlyElement::kHeart));
        engine::RefPtr<BirdFlyElement> storm(BirdFlyElement::create(BirdFlyElement::kStormCloud));
        // 168 and 240 are the lowest heights for hearts and storm clouds, and the top of the range
        // depends on the view. With a view 480 high and a picture 60 high it is 320; if it fell
        // below the lowest height there would be nothing to choose from.
        EXPECT_GE(std::trunc(top - heart->getPictureSize().height), 168) << w[0] << "x" << w[1];
        EXPECT_GE(std::trunc(top - storm->getPictureSize().height), 240) << w[0] << "x" << w[1];
        // The bird can climb above the highest storm cloud and fly below the lowest.
        Bird* bird = birdOf(g);
        EXPECT_GT(top - bird->getPictureSize().height * 0.5f, 240) << w[0] << "x" << w[1];
    }
}

// The best is stored (and flushed) only when beaten; the coins are the score / 40.
TEST_F(BirdFlyTest, TheResultStoresABeatenBestOnlyAndPaysAFortiethInCoins) {
    struct Case {
        int best, score, shownBest, stored, coins;
    } cases[] = {
        {500, 1234, 1234, 1234, 30},
        {500, 500, 500, 500, 12},
        {500, 120, 500, 500, 3},
        {0, 38, 38, 38, 0},
    };
    // The cases are a beaten best, an equal one, a lower score and a first score. An equal score
    // leaves the best as it is, and coins are cut to whole ones: 1234 / 40 is 30.85 and pays 30,
    // while 38 pays none.
    for (const Case& c : cases) {
        // Stored before the scene is pushed, because the new scene must already report this best.
        store().setIntegerForKey(GameKeys::kBirdFlyHighScore, c.best);
        store().flush();
        push(MiniGameBirdFlyScene::scene());
        MiniGameBirdFlyScene* g = game();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->getBest(), c.best);
        // Sets the score and goes straight to the result, so each case gets its exact score
        // without a flight.
        g->setScore(c.score);
        g->ToResult();
        auto* result = find<MiniGameResult>("MiniGameResult");
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->getBest(), c.shownBest) << c.score;
        EXPECT_EQ(result->getCoins(), c.coins) << c.score;
        EXPECT_EQ(onDisk(GameKeys::kBirdFlyHighScore), c.stored) << c.score;
        // Takes the result screen away before the next case pushes a new game.
        engine::Director::instance().popScene();
        harness->advanceFrames(1);
    }
}

}  // namespace

namespace {

// A finger that lifts while the pause screen is up never reaches the game: on resume the bird
// must not climb on by itself.
TEST_F(BirdFlyTest, AHoldDoesNotOutlastThePauseScreen) {
    MiniGameBirdFlyScene* g = startGame();
    ASSERT_NE(g, nullptr);
    harness->touchDown({160, 160});
    harness->advanceFrames(1);
    ASSERT_TRUE(g->getGameLayer()->isHolding());
    // Called directly instead of tapping the pause button, so the one finger in this test stays
    // the one that holds the bird up.
    g->getDisplay()->Pause(nullptr);
    harness->advanceFrames(1);
    // Lifted while the pause screen is on top, so the game layer is not told of it and has to drop
    // the hold in some other way.
    harness->touchUp({160, 160});
    harness->advanceFrames(1);
    engine::Director::instance().popScene();
    harness->advanceFrames(1);
    // The same scene must come back after the pause; a new one would have no hold and the next
    // check would prove nothing.
    EXPECT_EQ(game(), g);
    EXPECT_FALSE(g->getGameLayer()->isHolding());
    EXPECT_LT(birdOf(g)->getVerticalSpeed(), 3);
}

}  // namespace
