#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/render/TextureCache.h"
#include "tests/game/levels/level2/Level2Fixture.h"

using namespace engine;

namespace {
// The game's own degrees to radians, with 3.14 for pi.
Vec2 onCircle(Vec2 centre, float radius, float degrees) {
    float r = 2 * degrees * 3.14f / 360;
    return {centre.x + radius * std::cos(r), centre.y + radius * std::sin(r)};
}
// How far two angles are apart, whole turns aside.
float angleGap(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360 - d);
}
}  // namespace

// Holds the carrying glove where the bin stops, moving a little every frame, until the bin is
// ready; returns the frames in which the boxes met before that.
int Level2Test::waitOverArrivingBin(MLV_Element* ball) {
    KVTouchableSprite* glove = tool(Sink::kGlove);
    Sprite* bin = level->getBin();
    Size n = bin->getContentSize();
    Vec2 stop = level->getToolLayer()->convertToWorldSpace(
        {0.25f * n.width, 0.35f * n.height - 0.5f * n.height * bin->getScaleY()});
    moveAnchorThrough(glove, {stop});
    int met = 0;
    for (int i = 0; i < 60 && !level->isBinReady(); ++i) {
        moveRefTo([glove] { return anchorOf(glove); }, stop + Vec2(i % 2 ? 1.0f : -1.0f, 0), 1);
        if (!level->isBinReady() && bin->boundingBox().intersectsRect(glove->boundingBox())) {
            ++met;
            EXPECT_EQ(ball->getParent(), glove);
        }
    }
    return met;
}

// The bin slides in before it takes a ball: a glove over the moving bin drops nothing, also
// when the bin turns round for the second ball while it was leaving.
TEST_F(Level2Test, TheGloveDropsABallOnlyAfterTheBinHasArrived) {
    ASSERT_NE(openLevel(), nullptr);
    sprayStains();
    wipeAll();
    ASSERT_TRUE(level->isToolUsed(Sink::kTowel));
    KVTouchableSprite* glove = tool(Sink::kGlove);
    MLV_Element* first = level->getPaperBall(0);
    MLV_Element* second = level->getPaperBall(1);

    grab(glove);
    EXPECT_NE(level->getPaperPrompt(0), nullptr);
    EXPECT_NE(level->getPaperPrompt(1), nullptr);
    moveAnchorThrough(glove, {boxCentre(first)});
    ASSERT_TRUE(level->isCarrying());
    EXPECT_EQ(first->getParent(), glove);
    EXPECT_EQ(level->getPaperPrompt(0), nullptr);
    ASSERT_NE(level->getBin(), nullptr);
    // Holding a ball, the other ball does nothing.
    moveAnchorThrough(glove, {boxCentre(second)});
    EXPECT_TRUE(second->getShow());
    EXPECT_EQ(second->getParent(), level->getSink());

    // The bin is on its way: the glove waits where it will stop, and the ball stays in the
    // glove while the bin slides in under it.
    Sprite* bin = level->getBin();
    EXPECT_GT(waitOverArrivingBin(first), 0);
    ASSERT_TRUE(level->isBinReady());
    ASSERT_NE(level->getPrompt(5), nullptr);
    EXPECT_EQ(level->getPrompt(5)->getTag(), 3045);
    moveAnchorThrough(glove, {binCentre() + Vec2(1, 1)});
    EXPECT_EQ(first->getParent(), bin);
    EXPECT_FALSE(level->isBinReady());
    wait(0.55);  // the jump ends and the bin leaves
    EXPECT_EQ(level->getPaperBall(0), nullptr);
    EXPECT_FALSE(level->isCarrying());
    EXPECT_FALSE(level->isToolUsed(Sink::kGlove));

    // The second ball while the bin is still leaving: it turns round and is ready only when
    // it is back.
    moveAnchorThrough(glove, {boxCentre(second)});
    ASSERT_TRUE(level->isCarrying());
    EXPECT_GT(waitOverArrivingBin(second), 0);
    ASSERT_TRUE(level->isBinReady());
    Vec2 size(bin->getContentSize().width, bin->getContentSize().height);
    EXPECT_NEAR(bin->getPositionX(), 0.25f * size.x, 1e-3);
    EXPECT_NEAR(bin->getPositionY(), 0.35f * size.y, 1e-3);
    moveAnchorThrough(glove, {binCentre()});
    EXPECT_EQ(second->getParent(), bin);
    EXPECT_FALSE(level->isToolUsed(Sink::kGlove));  // not before the jump ends
    wait(0.55);
    lift();
    EXPECT_TRUE(level->isToolUsed(Sink::kGlove));
    EXPECT_FALSE(isGrey(tool(Sink::kSpanner)));
}

// The tap turns once: the water and its sound go for good, and the remembered water is not
// used again once it was removed.
TEST_F(Level2Test, TheSpannerStopsTheWaterForGood) {
    ASSERT_NE(openLevel(), nullptr);
    EXPECT_EQ(plays("shower.mp3"), 1);
    wait(4.05);
    EXPECT_EQ(plays("shower.mp3"), 2);
    sprayStains();
    wipeAll();
    binBall(0);
    binBall(1);
    ASSERT_TRUE(level->isToolUsed(Sink::kGlove));

    KVTouchableSprite* spanner = tool(Sink::kSpanner);
    // Anywhere but on the tap, it goes home.
    dragAnchor(spanner, {boxCentre(level->getStain(0))});
    wait(0.35);
    EXPECT_NE(level->getWater(), nullptr);
    EXPECT_EQ(spanner->getParent(), level->getToolLayer());

    // On the handle it turns the tap.
    grab(spanner);
    moveAnchorThrough(spanner, {boxCentre(level->getTapHandle())});
    EXPECT_FALSE(spanner->isTouchEnabled());
    EXPECT_EQ(spanner->getParent(), level->getSink());
    EXPECT_FALSE(level->getWater()->getShow());
    lift();
    wait(1.5);
    EXPECT_EQ(spanner->getParent(), level->getSink());  // still turning
    EXPECT_NE(level->getTapHandle()->numberOfRunningActions(), 0u);
    wait(1.9);
    EXPECT_EQ(level->getWater(), nullptr);
    EXPECT_EQ(harness->findByTexture("xsc_wt_sl_2.png"), nullptr);
    EXPECT_EQ(harness->findByTexture("xsc_wt_sl_3.png"), nullptr);
    EXPECT_EQ(spanner->getParent(), level->getToolLayer());
    EXPECT_TRUE(spanner->isTouchEnabled());
    EXPECT_FLOAT_EQ(spanner->getRotation(), 0);
    EXPECT_TRUE(level->isToolUsed(Sink::kSpanner));
    EXPECT_TRUE(lastPlayStopped("shower.mp3"));
    int waterSounds = plays("shower.mp3");

    // Again on the tap: nothing turns.
    Vec2 home = spanner->getPosition();
    dragAnchor(spanner, {boxCentre(level->getTapBody())});
    EXPECT_TRUE(spanner->isTouchEnabled());
    EXPECT_EQ(spanner->getParent(), level->getToolLayer());
    wait(0.4);
    EXPECT_EQ(spanner->getPosition(), home);
    EXPECT_EQ(level->getTapHandle()->numberOfRunningActions(), 0u);
    wait(4.1);
    EXPECT_EQ(plays("shower.mp3"), waterSounds);
}

// The insect spray's cloud is dropped with the spray's release; the next drag makes a new one
// and sprays with it. A bug hit once is not hit again.
TEST_F(Level2Test, TheInsectSprayMakesANewCloudOnEveryDrag) {
    ASSERT_NE(openLevel(), nullptr);
    sprayStains();
    wipeAll();
    binBall(0);
    binBall(1);
    turnTap();
    ASSERT_TRUE(level->isToolUsed(Sink::kSpanner));
    KVTouchableSprite* can = tool(Sink::kInsectSpray);

    grab(can);
    RefPtr<Sprite> cloud(level->getCloud());
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->getParent(), can);
    EXPECT_EQ(plays("penwu.mp3"), 2);  // the spray's drag and this one
    lift();
    EXPECT_EQ(level->getCloud(), nullptr);
    EXPECT_EQ(cloud->getParent(), nullptr);
    EXPECT_TRUE(lastPlayStopped("penwu.mp3"));
    wait(0.4);

    grab(can);
    ASSERT_NE(level->getCloud(), nullptr);
    EXPECT_NE(level->getCloud(), cloud.get());
    EXPECT_EQ(level->getCloud()->numberOfRunningActions(), 1u);  // its two frames
    MLV_SpriteBugs* bug = level->getBugs()[0].get();
    ASSERT_TRUE(sprayBug(bug));
    // Dying: sprayed again, it is not killed twice.
    for (int i = 0; i < 20; ++i) moveRefTo([this] { return sprayPoint(); }, centreOf(bug), 1);
    lift();
    wait(0.2);
    auto timesKilled = [this](const MLV_SpriteBugs* b) {
        int n = 0;
        for (const auto& k : level->getKilledBugs()) n += k.get() == b;
        return n;
    };
    EXPECT_EQ(timesKilled(bug), 1);
    EXPECT_EQ(bug->getTexture(), TextureCache::instance().addImage("xsc_wt_cz_3.png"));
    wait(0.8);
    EXPECT_EQ(bug->getOpacity(), 0);
    EXPECT_EQ(timesKilled(bug), 1);
}

// Bugs start apart in their patches, upside down when they run the decreasing way.
TEST_F(Level2Test, BugsStartApartInsideTheirPatches) {
    for (long seed = 1; seed <= 12; ++seed) {
        srand48(seed);
        ASSERT_NE(openLevel(), nullptr);
        const auto& bugs = level->getBugs();
        ASSERT_EQ(bugs.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            MLV_SpriteBugs* bug = bugs[i].get();
            EXPECT_EQ(bug->getTag(), 3020 + i);
            EXPECT_EQ(bug->getParent(), level->getSink());
            float d = (bug->getPosition() - level->getBugCentre(i)).length();
            EXPECT_GE(d, 20 - 0.01f) << seed;
            EXPECT_LT(d, level->getBugRadius(i)) << seed;
            EXPECT_EQ(bug->getScaleY() < 0, bug->runDirection == 0) << seed;
            EXPECT_FLOAT_EQ(bug->getRotation(), -bug->headingAngle);
            for (int j = 0; j < i; ++j) {
                // The later bug's 2L square stays clear of the earlier bug's square.
                Vec2 gap = bug->getPosition() - bugs[j]->getPosition();
                float l = 32;
                EXPECT_TRUE(std::fabs(gap.x) > 1.5f * l || std::fabs(gap.y) > 1.5f * l)
                    << seed << " " << i << " " << j;
            }
        }
    }
}

// One lap is a regular octagon round the centre, turning the bug at each corner, the way its
// run direction says; an unknown direction gives no lap.
TEST_F(Level2Test, ALapRunsAnOctagonInTheBugsDirection) {
    ASSERT_NE(openLevel(), nullptr);
    const Vec2 centre(100, 200);
    struct Case {
        int direction;
        float step;
    };
    for (Case c : {Case{0, -45}, Case{1, 45}}) {
        MLV_SpriteBugs* bug = MLV_SpriteBugs::create("xsc_wt_cz_1.png");
        ASSERT_NE(bug, nullptr);
        bug->runDirection = c.direction;
        bug->headingAngle = 30;
        bug->setPosition(onCircle(centre, 25, 30));
        level->getSink()->addChild(bug);
        FiniteTimeAction* lap = level->createBusRunningTrack(bug, centre, 25, 41, 20);
        ASSERT_NE(lap, nullptr);
        float t = lap->getDuration() / 8;
        EXPECT_TRUE(t == 4 || t == 5 || t == 6) << t;
        EXPECT_FLOAT_EQ(bug->getRotation(), -30);
        RefPtr<FiniteTimeAction> hold(lap);
        lap->startWithTarget(bug);
        for (int k = 1; k <= 8; ++k) {
            lap->stepExact(t);
            float a = 30 + c.step * static_cast<float>(k);
            Vec2 corner = onCircle(centre, 25, a);
            EXPECT_NEAR(bug->getPositionX(), corner.x, 0.05f) << c.direction << " " << k;
            EXPECT_NEAR(bug->getPositionY(), corner.y, 0.05f) << c.direction << " " << k;
            EXPECT_LT(angleGap(bug->getRotation(), -a), 0.05f) << c.direction << " " << k;
        }
        bug->removeFromParent();
    }
    MLV_SpriteBugs* odd = MLV_SpriteBugs::create("xsc_wt_cz_1.png");
    odd->runDirection = 2;
    EXPECT_EQ(level->createBusRunningTrack(odd, centre, 25, 41, 20), nullptr);
    // A negative radius draws one from 20 up to the largest.
    RefPtr<MLV_SpriteBugs> any(MLV_SpriteBugs::create("xsc_wt_cz_1.png"));
    any->runDirection = 1;
    level->getSink()->addChild(any.get());
    for (int i = 0; i < 20; ++i) {
        RefPtr<FiniteTimeAction> lap(level->createBusRunningTrack(any.get(), centre, -1, 34, 20));
        lap->startWithTarget(any.get());
        lap->stepExact(lap->getDuration() / 8);  // at the first corner
        float r = (any->getPosition() - centre).length();
        EXPECT_GE(r, 20 - 0.01f);
        EXPECT_LT(r, 34 - 0.5f);
    }
}

// A bug killed in the middle of a lap stops where it is and runs no further lap; the step
// completes only once the last dead bug has faded, even when all are already counted dead.
TEST_F(Level2Test, ABugKilledDuringItsLapStopsAndTheStepWaitsForTheLastFade) {
    ASSERT_NE(openLevel(), nullptr);
    wait(2.5);  // mid first segment of the first lap
    const auto& bugs = level->getBugs();
    MLV_SpriteBugs* bug = bugs[0].get();
    Vec2 before = bug->getPosition();
    wait(0.1);
    EXPECT_NE(bug->getPosition(), before);  // running

    level->displayXiJunYe(bug);
    level->displayXiJunYe(bugs[1].get());
    level->displayXiJunYe(bug);  // a second kill changes nothing
    EXPECT_EQ(level->getKilledBugs().size(), 2u);
    EXPECT_EQ(bug->getTexture(), TextureCache::instance().addImage("xsc_wt_cz_3.png"));
    Vec2 at = bug->getPosition();
    wait(0.5);
    level->displayXiJunYe(bugs[2].get());
    wait(0.25);
    // The first two have faded; the third is counted dead but still fading.
    EXPECT_EQ(bug->getOpacity(), 0);
    EXPECT_GT(bugs[2]->getOpacity(), 0);
    EXPECT_EQ(level->getKilledBugs().size(), 3u);
    EXPECT_FALSE(level->isToolUsed(Sink::kInsectSpray));
    wait(0.5);
    EXPECT_EQ(bugs[2]->getOpacity(), 0);
    EXPECT_TRUE(level->isToolUsed(Sink::kInsectSpray));
    // The level is not passed with the other steps undone.
    EXPECT_FALSE(level->isPassed());

    wait(2);  // a living bug never stands still
    EXPECT_EQ(bug->getPosition(), at);
    EXPECT_EQ(bug->numberOfRunningActions(), 0u);
    EXPECT_EQ(bug->getParent(), level->getSink());  // it stays, invisible
}

// Each stain takes one foam spot; the towel step needs both the stains and their foam gone,
// and its arrows point only at foam still shown.
TEST_F(Level2Test, TheTowelStepNeedsTheStainsAndTheirFoamGone) {
    ASSERT_NE(openLevel(), nullptr);
    MLV_Element* stain = level->getStain(1);
    dragAnchor(tool(Sink::kSpray), {boxCentre(stain), boxCentre(stain) + Vec2(2, 2)});
    ASSERT_NE(level->getFoam(1), nullptr);
    EXPECT_EQ(level->getPrompt(2), nullptr);
    EXPECT_NE(level->getPrompt(1), nullptr);
    EXPECT_EQ(harness->findAllByClass("MLV_Element").size(),
              7u);  // water, 2 balls, 3 stains, 1 foam
    EXPECT_FALSE(level->isToolUsed(Sink::kSpray));
    sprayStains();
    EXPECT_EQ(harness->findAllByClass("MLV_Element").size(), 9u);
    ASSERT_TRUE(level->isToolUsed(Sink::kSpray));

    // A stain's side strip lies outside its foam: the stains go, the foam stays. Each stain
    // is reached from the towel's home on a path clear of every foam spot.
    KVTouchableSprite* towel = tool(Sink::kTowel);
    const bool leftSide[] = {true, false, true};
    for (int i = 0; i < 3; ++i) {
        grab(towel);
        if (i == 0) {
            for (int n = 1; n <= 3; ++n) EXPECT_NE(level->getPrompt(n), nullptr) << n;
        }
        MLV_Element* s = level->getStain(i);
        Rect box = s->boundingBox();
        float x = leftSide[i] ? box.minX() + 0.5f : box.maxX() - 0.5f;
        moveAnchorThrough(towel, {s->getParent()->convertToWorldSpace({x, box.midY()})});
        lift();
        wait(0.35);
    }
    lift();
    wait(0.6);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(level->getStain(i)->getShow()) << i;
        EXPECT_TRUE(level->getFoam(i)->getShow()) << i;
    }
    EXPECT_FALSE(level->isToolUsed(Sink::kTowel));
    wipeAll();
    EXPECT_TRUE(level->isToolUsed(Sink::kTowel));
    EXPECT_FALSE(isGrey(tool(Sink::kGlove)));
}
