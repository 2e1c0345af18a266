/*
 * Drives the fly game frame by frame and checks its opening, spawn rate, swatting, end of play and
 * stored best. Most tests call startGame(), which gets past the tap screen and count-down, then
 * add flies of known place, heading and speed with flyingFly(). Positions are in the game layer's
 * space, and onScreen() turns them into screen points for the touches. A touch away from the lid
 * arms one swat, which the first flying fly within reach uses up; lifting the finger disarms it.
 * Time is counted in frames, 60 to a second.
 */
#include <cmath>

#include "engine/core/RefPtr.h"
#include "game/minigames/MiniGameCommomBgLayer.h"
#include "tests/game/minigames/betfly/BetFlyFixture.h"

using engine::Vec2;

namespace {

using MiniGameBetFlySceneTest = BetFlyTest;

TEST_F(MiniGameBetFlySceneTest, OpensOnItsTapScreenThenCountsDownAndOnlyThenPlays) {
    push(MiniGameBetFlyScene::scene());
    MiniGameBetFlyScene* g = game();
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->getDisplay(), nullptr);
    EXPECT_EQ(g->getDisplay()->getZOrder(), 3);
    EXPECT_EQ(g->getDisplay()->getTime(), 45);
    ASSERT_NE(g->getLid(), nullptr);
    EXPECT_EQ(picture(g->getLid()), "gai.png");
    EXPECT_EQ(g->getLid()->getZOrder(), 2);
    engine::Size w = g->getWindowSize();
    EXPECT_EQ(g->getLid()->getPosition(), Vec2(w.width * 0.55f, w.height * 0.3f));

    engine::Node* tap = harness->findByClass("MiniGameBetFlyTapLayer");
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->getZOrder(), 1);
    // It is the parent's z order of 10 that ranks the tap screen among the parent's siblings; the
    // layer's own 1 counts only inside that parent.
    EXPECT_EQ(tap->getParent()->getZOrder(), 10);
    EXPECT_EQ(harness->findByClass("MiniGameCountDownLayer"), nullptr);
    EXPECT_EQ(g->getPaused(), MiniGameBetFlyScene::kWaiting);

    // The tap screen waits for as long as the child does: no time, no flies.
    wait(3);
    EXPECT_EQ(g->getElapsedFrames(), 0);
    EXPECT_TRUE(flies(g).empty());
    ASSERT_NE(harness->findByClass("MiniGameBetFlyTapLayer"), nullptr);

    harness->tap(Vec2(20, 20));
    harness->advanceFrames(1);
    EXPECT_EQ(harness->findByClass("MiniGameBetFlyTapLayer"), nullptr);
    ASSERT_NE(harness->findByClass("MiniGameCountDownLayer"), nullptr);
    // 3.8 s and then 0.3 s more bracket the end of the count-down: still waiting at the first
    // stop, playing by the second. passTapAndCountDown() waits the same 4.1 s in one go.
    wait(3.8);
    EXPECT_EQ(g->getPaused(), MiniGameBetFlyScene::kWaiting);
    EXPECT_EQ(g->getElapsedFrames(), 0);
    EXPECT_FALSE(g->isSwatArmed());  // taps on the overlays never reach the game
    wait(0.3);
    EXPECT_EQ(g->getPaused(), MiniGameBetFlyScene::kPlaying);
    EXPECT_EQ(harness->findByClass("MiniGameCountDownLayer"), nullptr);
    EXPECT_GT(g->getElapsedFrames(), 0);
}

TEST_F(MiniGameBetFlySceneTest, FliesComeFasterAndMoreOftenAsThePlayGoesOn) {
    struct Band {
        int seconds;
        int interval;
        float speed;
    };
    // Each pair of rows holds the first and last second of a band, so a limit that moves by one
    // second shows up: 10 still gives 60 frames between flies, 11 gives 36. An interval of 12
    // frames means five flies a second.
    const Band bands[] = {{0, 60, 1},     {10, 60, 1},    {11, 36, 1.5f}, {20, 36, 1.5f},
                          {21, 30, 1.5f}, {30, 30, 1.5f}, {31, 18, 2},    {40, 18, 2},
                          {41, 12, 3},    {44, 12, 3}};
    for (const Band& b : bands) {
        EXPECT_EQ(MiniGameBetFlyScene::spawnIntervalAt(b.seconds), b.interval) << b.seconds;
        EXPECT_FLOAT_EQ(MiniGameBetFlyScene::flySpeedAt(b.seconds), b.speed) << b.seconds;
    }

    MiniGameBetFlyScene* g = startGame();
    ASSERT_NE(g, nullptr);
    // Into the second band: the fly made there is faster and the next comes sooner.
    g->setElapsedFrames(11 * 60);
    int before = static_cast<int>(flies(g).size());
    int frames = 0;
    // The limit of 61 is one frame over the first band's interval of 60, so if no fly comes the
    // loop ends and the count check below fails.
    while (static_cast<int>(flies(g).size()) == before && frames < 61) {
        harness->advanceFrames(1);
        ++frames;
    }
    ASSERT_EQ(static_cast<int>(flies(g).size()), before + 1);
    // flies() keeps the order of the layer's children, so the newest fly is the last one.
    EXPECT_FLOAT_EQ(flies(g).back()->getSpeed(), 1.5f);
    EXPECT_EQ(g->getSpawnInterval(), 36);
    harness->advanceFrames(36);
    EXPECT_EQ(static_cast<int>(flies(g).size()), before + 2);
}

TEST_F(MiniGameBetFlySceneTest, AFlyCrawlsOutRestsFliesStraightAndIsRemovedOffScreen) {
    MiniGameBetFlyScene* g = startGame();
    ASSERT_NE(g, nullptr);
    engine::Size w = g->getWindowSize();
    // The first fly comes a second into the play, under the lid.
    while (flies(g).empty() && g->getElapsedFrames() < 70) harness->advanceFrames(1);
    ASSERT_EQ(flies(g).size(), 1u);
    FlyTag* fly = flies(g).front();
    // The layer lets go of a fly once it is done with; this reference keeps the object valid for
    // the checks after that. The other tests hold their flies for the same reason.
    engine::RefPtr<FlyTag> held(fly);
    EXPECT_EQ(g->getElapsedFrames(), 60);
    EXPECT_EQ(fly->getZOrder(), 0);
    EXPECT_EQ(fly->getState(), FlyTag::kEmerging);
    EXPECT_EQ(fly->getFlySize(), engine::Size(60, 60));
    EXPECT_FLOAT_EQ(fly->getRotation(), -40);
    EXPECT_LT(fly->getScale(), 0.2f);

    // The crawl takes 30 frames. Crawl and rest share the kEmerging state, so it is the position,
    // not the state, that shows the crawl is over.
    harness->advanceFrames(35);  // past the 0.5 s crawl
    EXPECT_NEAR(fly->getPosition().x, w.width * 0.52f, 0.01f);
    EXPECT_NEAR(fly->getPosition().y, w.height * 0.33f, 0.01f);
    EXPECT_EQ(fly->getOpacity(), 255);
    EXPECT_EQ(fly->getState(), FlyTag::kEmerging);

    while (fly->getState() == FlyTag::kEmerging && fly->getFrames() < 70) harness->advanceFrames(1);
    ASSERT_EQ(fly->getState(), FlyTag::kFlying);
    // The fly has its own heading on leaving the lid, so only the range can be checked here; the
    // motion checks below set a known one.
    EXPECT_GE(fly->getHeading(), 0);
    EXPECT_LE(fly->getHeading(), 360);
    EXPECT_FLOAT_EQ(fly->getRotation(), static_cast<float>(fly->getHeading()));

    // Heading 90 is straight right: one speed unit a frame along x, none along y.
    fly->setHeading(90);
    Vec2 from = fly->getPosition();
    harness->advanceFrames(10);
    EXPECT_NEAR(fly->getPosition().x - from.x, 10 * fly->getSpeed(), 0.01f);
    EXPECT_NEAR(fly->getPosition().y, from.y, 0.01f);
    EXPECT_EQ(picture(fly), "fly_1.png");  // flapping between its two frames
    harness->advanceFrames(12);
    EXPECT_EQ(picture(fly), "fly_2.png");

    // Past the right edge by more than its width: marked, then gone from the layer.
    fly->setPosition(w.width + 61, from.y);
    // The fly is 60 wide, so 61 is just past the limit. The mark comes in one frame and the
    // removal in the next, hence two single steps.
    harness->advanceFrames(1);
    EXPECT_EQ(fly->getState(), FlyTag::kRemove);
    harness->advanceFrames(1);
    EXPECT_EQ(fly->getParent(), nullptr);
}

TEST_F(MiniGameBetFlySceneTest, ATapSwatsOneFlyingFlyForAPoint) {
    MiniGameBetFlyScene* g = startGame();
    ASSERT_NE(g, nullptr);
    engine::Size w = g->getWindowSize();
    // Two flies over each other, well away from the lid.
    Vec2 at(w.width * 0.2f, w.height * 0.7f);
    // Both are at the same point, so the tap could reach either. Which one is taken is left open,
    // and the test tells them apart by state afterwards.
    FlyTag* a = flyingFly(g, at, 0);
    FlyTag* b = flyingFly(g, at, 0);
    ASSERT_TRUE(a && b);
    engine::RefPtr<FlyTag> heldA(a), heldB(b);
    harness->tap(onScreen(g, at));
    EXPECT_EQ(g->getScore(), 1);
    int swatted = (a->getState() == FlyTag::kSwatted) + (b->getState() == FlyTag::kSwatted);
    EXPECT_EQ(swatted, 1);
    FlyTag* hit = a->getState() == FlyTag::kSwatted ? a : b;
    FlyTag* missed = hit == a ? b : a;
    EXPECT_EQ(missed->getState(), FlyTag::kFlying);
    EXPECT_EQ(picture(hit), "fly_3.png");
    EXPECT_FALSE(g->isSwatArmed());

    // A swatted fly stays put, fades for a second, then goes.
    Vec2 rest = hit->getPosition();
    // Halfway through the 60-frame fade, so the opacity must lie strictly between its ends; the 32
    // frames further down go just past the end.
    harness->advanceFrames(30);
    EXPECT_EQ(hit->getPosition(), rest);
    EXPECT_LT(hit->getOpacity(), 255);
    EXPECT_GT(hit->getOpacity(), 0);
    harness->advanceFrames(32);
    EXPECT_EQ(hit->getParent(), nullptr);
    EXPECT_EQ(g->getScore(), 1);
    EXPECT_EQ(g->getDisplay()->getScore(), 1);

    // The swat area is the fly's picture at scale 1: 30 points off in x still hits, 31 not.
    FlyTag* c = flyingFly(g, Vec2(w.width * 0.8f, w.height * 0.8f), 180, 0.0f);
    ASSERT_NE(c, nullptr);
    engine::RefPtr<FlyTag> heldC(c);
    // Speed 0 keeps the fly where the offsets are measured from. flyingFly() draws it at scale
    // 0.5, but the reach is half the full size of 60, so 31 to the side misses.
    harness->tap(onScreen(g, c->getPosition() + Vec2(31, 0)));
    EXPECT_EQ(c->getState(), FlyTag::kFlying);
    // A hit near the corner shows that the area is square: (29, -29) is about 41 points from the
    // centre, outside a circle of radius 30, yet within 30 along each axis.
    harness->tap(onScreen(g, c->getPosition() + Vec2(29, -29)));
    EXPECT_EQ(c->getState(), FlyTag::kSwatted);
    EXPECT_EQ(g->getScore(), 2);
}

TEST_F(MiniGameBetFlySceneTest, NearTheLidNothingIsArmedAndRestingFliesCannotBeSwatted) {
    MiniGameBetFlyScene* g = startGame();
    ASSERT_NE(g, nullptr);
    Vec2 lid = g->getLid()->getPosition();
    // A flying fly right over the lid's centre is out of reach of a tap there.
    FlyTag* over = flyingFly(g, lid + Vec2(0, 20), 0, 0.0f);
    ASSERT_NE(over, nullptr);
    engine::RefPtr<FlyTag> held(over);
    // The touch is 29 points above the fly's centre, inside its reach of 30, so it is the lid, 49
    // points below the touch, that keeps the fly from being hit.
    harness->touchDown(onScreen(g, lid + Vec2(0, 49)));
    harness->advanceFrames(1);
    EXPECT_FALSE(g->isSwatArmed());
    EXPECT_EQ(over->getState(), FlyTag::kFlying);
    harness->touchUp(onScreen(g, lid + Vec2(0, 49)));
    harness->advanceFrames(1);

    // A resting fly away from the lid is not taken; the swat stays armed for another.
    FlyTag* resting = FlyTag::create(1);
    ASSERT_NE(resting, nullptr);
    engine::RefPtr<FlyTag> heldResting(resting);
    Vec2 far = lid + Vec2(-100, 150);
    // About 180 points from the lid's centre (100 across, 150 up), so the touch does arm the swat
    // and only the fly's state can refuse it.
    resting->setPosition(far);
    g->addChild(resting);
    resting->scheduleUpdate();
    harness->touchDown(onScreen(g, far));
    harness->advanceFrames(1);
    EXPECT_TRUE(g->isSwatArmed());
    EXPECT_EQ(g->getSwatPoint().distance(far) < 0.01f, true);
    EXPECT_EQ(resting->getState(), FlyTag::kEmerging);
    EXPECT_EQ(g->getScore(), 0);
    harness->touchUp(onScreen(g, far));
    harness->advanceFrames(1);
    EXPECT_FALSE(g->isSwatArmed());
}

TEST_F(MiniGameBetFlySceneTest, AHeldFingerSwatsTheFirstFlyToCrossItThenWaitsToBeLifted) {
    MiniGameBetFlyScene* g = startGame();
    ASSERT_NE(g, nullptr);
    engine::Size w = g->getWindowSize();
    Vec2 finger(w.width * 0.5f, w.height * 0.6f);
    harness->touchDown(onScreen(g, finger));
    harness->advanceFrames(1);
    ASSERT_TRUE(g->isSwatArmed());
    // Flying right along the finger's row, 60 points apart.
    FlyTag* first = flyingFly(g, finger - Vec2(50, 0), 90, 2);
    FlyTag* second = flyingFly(g, finger - Vec2(110, 0), 90, 2);
    ASSERT_TRUE(first && second);
    engine::RefPtr<FlyTag> heldFirst(first), heldSecond(second);
    // The first fly comes within 30 points of the finger after (50 - 30) / 2 = 10 frames, so 15
    // are enough. By then the second is still 80 points short.
    harness->advanceFrames(15);
    look("betfly_held_finger");
    EXPECT_EQ(first->getState(), FlyTag::kSwatted);
    EXPECT_FALSE(g->isSwatArmed());
    // Carries the second fly 120 points, from 80 before the finger to 40 past it, so it has
    // crossed the whole reach when its state is checked.
    harness->advanceFrames(60);  // the second passes right under the still finger
    EXPECT_EQ(second->getState(), FlyTag::kFlying);
    EXPECT_GT(second->getPosition().x, finger.x + 30);
    EXPECT_EQ(g->getScore(), 1);

    // Lifted and put down again on the second fly: it is swatted.
    harness->touchUp(onScreen(g, finger));
    harness->advanceFrames(1);
    harness->tap(onScreen(g, second->getPosition()));
    EXPECT_EQ(second->getState(), FlyTag::kSwatted);
    EXPECT_EQ(g->getScore(), 2);
}

TEST_F(MiniGameBetFlySceneTest, OnALowWindowTapsAreTakenInTheFittedLayersSpace) {
    stop();
    start(480, 600);  // lower than the 2:3 reference: the layer is scaled down and shifted
    prepare();
    MiniGameBetFlyScene* g = startGame();
    ASSERT_NE(g, nullptr);
    // Makes sure the layer really is scaled down; at full size, layer and screen points could
    // agree and the tap would prove nothing about the conversion.
    ASSERT_LT(g->getScale(), 0.95f);
    engine::Size w = g->getWindowSize();
    Vec2 at(w.width * 0.15f, w.height * 0.75f);
    FlyTag* fly = flyingFly(g, at, 0, 0.0f);
    ASSERT_NE(fly, nullptr);
    engine::RefPtr<FlyTag> held(fly);
    // Where the raw screen point lands more than half a fly away from the fly in layer space,
    // so only a converted touch hits it.
    Vec2 raw = onScreen(g, at);
    ASSERT_TRUE(std::fabs(raw.x - at.x) >= 30 || std::fabs(raw.y - at.y) >= 30);
    harness->tap(onScreen(g, at));
    EXPECT_EQ(fly->getState(), FlyTag::kSwatted);
    EXPECT_EQ(g->getScore(), 1);
}

TEST_F(MiniGameBetFlySceneTest, PlayEndsAfter45SecondsAndAHeldFingerSwatsNoMore) {
    MiniGameBetFlyScene* g = startGame();
    ASSERT_NE(g, nullptr);
    engine::Size w = g->getWindowSize();
    // The next frame leaves 60 to go, shown as 1 second, and the 60 after that finish the play.
    // Jumping here saves stepping through the whole round.
    g->setElapsedFrames(MiniGameBetFlyScene::kTotalFrames - 61);
    harness->advanceFrames(1);
    EXPECT_EQ(g->getDisplay()->getTime(), 1);
    Vec2 finger(w.width * 0.2f, w.height * 0.85f);
    harness->touchDown(onScreen(g, finger));
    harness->advanceFrames(60);
    EXPECT_EQ(g->getPaused(), MiniGameBetFlyScene::kFinished);
    EXPECT_EQ(g->getDisplay()->getTime(), 0);
    ASSERT_NE(harness->findByClass("MiniGameGameOver"), nullptr);
    EXPECT_EQ(harness->findByClass("MiniGameGameOver")->getZOrder(), 10);
    EXPECT_FALSE(g->isSwatArmed());
    // Placed still and right under the finger that is down, so an armed swat would take it at
    // once.
    FlyTag* late = flyingFly(g, finger, 0, 0.0f);
    ASSERT_NE(late, nullptr);
    engine::RefPtr<FlyTag> held(late);
    int frames = g->getElapsedFrames();
    harness->advanceFrames(5);
    EXPECT_EQ(late->getState(), FlyTag::kFlying);
    EXPECT_EQ(g->getElapsedFrames(), frames);
    harness->touchUp(onScreen(g, finger));
    harness->advanceFrames(1);
}

TEST_F(MiniGameBetFlySceneTest, TheBestIsStoredOnlyWhenStrictlyBeaten) {
    struct Case {
        int stored;
        int score;
        int best;
        int coins;
    };
    // Coins are a quarter of the score, cut to a whole number: 11 gives 2.75 and pays 2, while 3
    // gives 0.75 and pays none. A score of 3 also leaves the stored 10 as the best.
    const Case cases[] = {{10, 11, 11, 2}, {10, 10, 10, 2}, {10, 3, 10, 0}, {0, 7, 7, 1}};
    for (const Case& c : cases) {
        // Has to be stored before the scene is pushed, because getBest() is expected to return it
        // straight after.
        store().setIntegerForKey(GameKeys::kBetFlyHighScore, c.stored);
        store().flush();
        push(MiniGameBetFlyScene::scene());
        MiniGameBetFlyScene* g = game();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->getBest(), c.stored);
        g->setScore(c.score);
        g->ToResult();
        auto* result = find<MiniGameResult>("MiniGameResult");
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->getScore(), c.score);
        EXPECT_EQ(result->getBest(), c.best) << c.score;
        EXPECT_EQ(result->getCoins(), c.coins) << c.score;
        // Read back from disk, so a new best that was only held in memory would not pass.
        EXPECT_EQ(onDisk(GameKeys::kBetFlyHighScore), c.best) << c.score;
        engine::Director::instance().popScene();
        harness->advanceFrames(1);
    }
}

}  // namespace
