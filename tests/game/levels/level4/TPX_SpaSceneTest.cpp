#include <cmath>

#include "engine/fx/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/MenuItem.h"
#include "tests/game/levels/level4/Level4Fixture.h"

using namespace engine;

// Steam and powder puffs may end and remove themselves while their tool is still held; the
// release then finds nothing to remove, and the next pick-up makes one fresh puff.
TEST_F(Level4Test, SteamAndPowderThatEndedWhileHeldAreNotRemovedAgain) {
    ASSERT_NE(openSpa(), nullptr);
    turnPage(true);
    struct Case {
        int tool;
        bool nextPage;
        Node* (Spa::*puff)() const;
    } cases[] = {{Spa::kSteamer, true, &Spa::getSteam}, {Spa::kPuff, false, &Spa::getPowder}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        KVTouchableSprite* t = tool(c.tool);
        grab(t);
        auto* puff = dynamic_cast<ParticleSystem*>((spa->*c.puff)());
        ASSERT_NE(puff, nullptr);
        EXPECT_TRUE(puff->isAutoRemoveOnFinish());
        puff->stopSystem();
        wait(3);  // every particle has died; the system has removed itself
        EXPECT_EQ((spa->*c.puff)(), nullptr);
        lift();
        EXPECT_EQ((spa->*c.puff)(), nullptr);

        // Held again: one fresh puff, gone with the release.
        grab(t);
        int puffs = 0;
        for (Node* child : t->getChildren())
            puffs += dynamic_cast<ParticleSystem*>(child) != nullptr;
        EXPECT_EQ(puffs, 1);
        lift();
        EXPECT_EQ((spa->*c.puff)(), nullptr);
        wait(0.4);
        if (c.nextPage) turnPage(true);
    }
}

// The swab fades a red spot only while it is on it: lifted, the fade stops half way; back on
// the spot, it goes on from there.
TEST_F(Level4Test, RedSpotFadePausesWhenTheSwabIsLiftedAndResumesWhenItReturns) {
    ASSERT_NE(openSpa(), nullptr);
    turnPage(true);
    dragAnchor(tool(Spa::kRemover), {centreOf(spa->getPimple(0))});
    wait(0.9);
    MLV_Element* spot = spa->getRedSpot(0);
    ASSERT_NE(spot, nullptr);
    ASSERT_EQ(spot->getOpacity(), 255);
    // The other spots do not exist yet.
    EXPECT_EQ(spa->getRedSpot(1), nullptr);

    grab(tool(Spa::kSwab));
    moveAnchorThrough(tool(Spa::kSwab), {centreOf(spot)});
    wait(0.5);
    lift();
    int half = spot->getOpacity();
    EXPECT_GT(half, 100);
    EXPECT_LT(half, 220);
    EXPECT_FALSE(spot->getShow());
    wait(2);  // nothing moves while the swab is away
    EXPECT_EQ(spot->getOpacity(), half);
    // Nor after a visit to the hub, which takes the scene off screen and back.
    Node* gift = harness->findByTexture("ui_gift.png");
    while (gift && !dynamic_cast<MenuItem*>(gift)) gift = gift->getParent();
    ASSERT_NE(gift, nullptr);
    harness->tap(centreOf(gift));
    harness->advanceFrames(2);
    ASSERT_NE(harness->findByClass("MiniGameMainPage"), nullptr);
    Director::instance().popScene();
    wait(1);
    EXPECT_EQ(spot->getOpacity(), half);

    grab(tool(Spa::kSwab));
    moveAnchorThrough(tool(Spa::kSwab), {centreOf(spot)});
    wait(0.3);
    EXPECT_LT(spot->getOpacity(), half);
    wait(1.0);
    EXPECT_EQ(spot->getOpacity(), 0);
    lift();
}

// The puff erases freckle pixels of the shown render texture under its path, and only there.
TEST_F(Level4Test, PowderPuffClearsFrecklePixelsUnderItsPathOnly) {
    ASSERT_NE(openSpa(), nullptr);
    turnPage(true);
    turnPage(true);
    FreckleScan freckles = scanFreckles(200);
    ASSERT_GT(freckles.count, 0);
    RenderTexture* texture = spa->getFreckleTexture();
    // The left and the right freckle, on their middle row.
    Vec2 left(freckles.box.minX() + 12, freckles.box.midY());
    Vec2 right(freckles.box.maxX() - 12, freckles.box.midY());
    RefPtr<Image> before = texture->newImage();  // held across the frames of the drag
    ASSERT_GT(freckleAlpha(before.get(), left), 200);
    ASSERT_GT(freckleAlpha(before.get(), right), 200);
    uint32_t onScreenBefore = harness->pixelAt(texture->convertToWorldSpace(left));

    dragAnchor(tool(Spa::kPuff), {texture->convertToWorldSpace(left)});
    harness->advanceFrames(1);
    Image* after = texture->newImage();
    EXPECT_LE(freckleAlpha(after, left), 3);  // the stamp is soft at its rim only
    EXPECT_EQ(freckleAlpha(after, right), freckleAlpha(before.get(), right));
    EXPECT_NE(harness->pixelAt(texture->convertToWorldSpace(left)), onScreenBefore);
    // Puffed and let go: picture back, powder gone.
    EXPECT_EQ(tool(Spa::kPuff)->getTexture(),
              TextureCache::instance().addImage("szt_xzl_fp_1.png"));
    EXPECT_EQ(spa->getPowder(), nullptr);
}

// Leaving page 0 takes the mask off without its peel and sends the slices on the eyes away
// without fading the circles; back on page 0 both eyes are free and the slices on the plate.
TEST_F(Level4Test, LeavingTheFirstPageTakesOffTheMaskAndTheSlicesWithoutFading) {
    ASSERT_NE(openSpa(), nullptr);
    dragAnchor(tool(Spa::kCuke1), {eyePoint(Spa::kLeftEye)});
    ASSERT_EQ(spa->getCukeEye(0), Spa::kLeftEye);
    Size head = spa->getHead()->getContentSize();
    dragAnchor(tool(Spa::kMaskTub), {onHead({head.width / 2, head.height / 2})});
    ASSERT_TRUE(spa->isMaskOn());

    turnPage(true);
    EXPECT_FALSE(spa->isMaskOn());
    EXPECT_EQ(spa->getMask()->getPosition(), Vec2(736, 43.2f));
    EXPECT_GE(tool(Spa::kCuke1)->getPositionX(), 320);
    EXPECT_FALSE(spa->isCircleFaded(Spa::kLeftEye));

    turnPage(false);
    EXPECT_EQ(spa->getCukeState(0), Spa::kOnPlate);
    EXPECT_FALSE(spa->isEyeCovered(Spa::kLeftEye));
    EXPECT_EQ(spa->getDarkCircle(Spa::kLeftEye)->getOpacity(), 255);
    EXPECT_TRUE(tool(Spa::kMaskTub)->isVisible());
    EXPECT_TRUE(tool(Spa::kMaskTub)->isTouchEnabled());
    EXPECT_NEAR(tool(Spa::kCuke1)->getScaleY(), 0.3f, 1e-4);

    // A circle fades once: a slice laid on it again and tapped off leaves it faded, unmoved.
    dragAnchor(tool(Spa::kCuke1), {eyePoint(Spa::kLeftEye)});
    harness->tap(centreOf(tool(Spa::kCuke1)));
    wait(1.5);
    ASSERT_TRUE(spa->isCircleFaded(Spa::kLeftEye));
    dragAnchor(tool(Spa::kCuke1), {eyePoint(Spa::kLeftEye)});
    ASSERT_EQ(spa->getCukeEye(0), Spa::kLeftEye);
    harness->tap(centreOf(tool(Spa::kCuke1)));
    harness->advanceFrames(1);
    EXPECT_EQ(spa->getDarkCircle(Spa::kLeftEye)->getOpacity(), 0);
    EXPECT_FALSE(spa->isCircleFaded(Spa::kRightEye));
}

// Each strip is used once; the blackheads fade with the first, and a fresh strip comes home on
// the strip page.
TEST_F(Level4Test, EachNoseStripIsSingleAndTheNextComesHome) {
    ASSERT_NE(openSpa(), nullptr);
    turnPage(true);
    turnPage(true);
    for (int use = 0; use < 2; ++use) {
        SCOPED_TRACE(use);
        KVTouchableSprite* strip = tool(Spa::kStrip);
        dragAnchor(strip, {centreOf(spa->getBlackheads())});
        EXPECT_FALSE(strip->isTouchEnabled());
        wait(0.4);
        EXPECT_FALSE(spa->getBlackheads()->getShow());
        wait(2.3);
        KVTouchableSprite* fresh = tool(Spa::kStrip);
        ASSERT_NE(fresh, nullptr);
        EXPECT_NE(fresh, strip);
        EXPECT_EQ(fresh->getPosition(), Vec2(268.8f, 38.4f));
        EXPECT_TRUE(fresh->isTouchEnabled());
        EXPECT_EQ(harness->findAllByTexture("szt_tool_bt_1.png").size(), 1u);
    }
    EXPECT_EQ(spa->getBlackheads()->getOpacity(), 0);
}

// Stray hairs lie in five pairs mirrored about the face's middle, pair i i x dx further out,
// dx in 15..19, raised by dy in -10..9; each tweezers pick plucks only the hair it reaches.
TEST_F(Level4Test, StrayHairsLieInMirroredPairsAndArePluckedOneByOne) {
    ASSERT_NE(openSpa(), nullptr);
    Size s = spa->getHead()->getContentSize();
    for (int i = 0; i < Spa::kHairCount / 2; ++i) {
        SCOPED_TRACE(i);
        Vec2 l = spa->getHair(2 * i)->getPosition(), r = spa->getHair(2 * i + 1)->getPosition();
        EXPECT_FLOAT_EQ(l.y, r.y);
        float dy = l.y - 0.46f * s.height;
        EXPECT_GE(dy, -10.01f);
        EXPECT_LE(dy, 9.01f);
        EXPECT_NEAR(std::round(dy), dy, 1e-3);
        EXPECT_NEAR(0.42f * s.width - l.x, r.x - 0.58f * s.width, 1e-3);
        if (i > 0) {
            float dx = (r.x - 0.58f * s.width) / i;
            EXPECT_GE(dx, 14.99f);
            EXPECT_LE(dx, 19.01f);
        }
    }
    turnPage(true);
    turnPage(true);
    dragAnchor(tool(Spa::kTweezers), {centreOf(spa->getHair(8))});
    int plucked = 0;
    for (int i = 0; i < Spa::kHairCount; ++i) plucked += !spa->getHair(i)->getShow();
    EXPECT_EQ(plucked, 1);
    EXPECT_FALSE(spa->getHair(8)->getShow());
}

// On a window wider than the reference shape the girl and tool layers are scaled down
// together: a slice still snaps onto an eye and the puff still erases what it passes over.
TEST_F(Level4Test, ToolsMeetTheirTargetsOnAWideWindowWhereTheLayersAreScaledDown) {
    stop();
    start(800, 800);
    srand48(4);
    ASSERT_NE(openSpa(), nullptr);
    ASSERT_LT(spa->getGirlLayer()->getScale(), 0.9f);
    dragAnchor(tool(Spa::kCuke1), {eyePoint(Spa::kRightEye)});
    EXPECT_EQ(spa->getCukeEye(0), Spa::kRightEye);

    turnPage(true);
    turnPage(true);
    FreckleScan freckles = scanFreckles(200);
    ASSERT_GT(freckles.count, 0);
    RenderTexture* texture = spa->getFreckleTexture();
    Vec2 left(freckles.box.minX() + 12, freckles.box.midY());
    RefPtr<Image> before = texture->newImage();
    ASSERT_GT(freckleAlpha(before.get(), left), 200);
    dragAnchor(tool(Spa::kPuff), {texture->convertToWorldSpace(left)});
    EXPECT_LE(freckleAlpha(texture->newImage(), left), 3);
}

// The tweezers snip once for each hair they pluck and the remover pushes once for each pimple
// it clears: going over a treated spot again, or holding the tool on it, plays nothing more.
TEST_F(Level4Test, TweezersAndRemoverSoundOncePerHairAndPimple) {
    ASSERT_NE(openSpa(), nullptr);
    turnPage(true);
    std::vector<Vec2> pimples;
    for (int i = 0; i < Spa::kPimpleCount; ++i) pimples.push_back(centreOf(spa->getPimple(i)));
    grab(tool(Spa::kRemover));
    moveAnchorThrough(tool(Spa::kRemover), {pimples[0]});
    EXPECT_EQ(plays("tuizi.mp3"), 1);
    wait(0.5);  // held on the cleared pimple
    moveAnchorThrough(tool(Spa::kRemover), {pimples[1], pimples[2], pimples[0], pimples[1]});
    lift();
    EXPECT_EQ(plays("tuizi.mp3"), Spa::kPimpleCount);
    wait(0.9);
    std::vector<Vec2> spots;
    for (int i = 0; i < Spa::kPimpleCount; ++i) spots.push_back(centreOf(spa->getRedSpot(i)));
    dragAnchor(tool(Spa::kSwab), spots);
    EXPECT_EQ(plays("tuizi.mp3"), Spa::kPimpleCount) << "the swab is not the remover";

    turnPage(true);
    std::vector<Vec2> hairs;
    for (int i = 0; i < Spa::kHairCount; ++i) hairs.push_back(centreOf(spa->getHair(i)));
    dragAnchor(tool(Spa::kTweezers), {hairs[3]});
    EXPECT_EQ(plays("jianzi.mp3"), 1);
    wait(1.0);
    dragAnchor(tool(Spa::kTweezers), hairs);
    dragAnchor(tool(Spa::kTweezers), hairs);
    EXPECT_EQ(plays("jianzi.mp3"), Spa::kHairCount);
    dragAnchor(tool(Spa::kCurler), {centreOf(spa->getEyelash(Spa::kLeftEye))});
    wait(2.0);
    dragAnchor(tool(Spa::kStrip), {centreOf(spa->getBlackheads())});
    wait(2.7);
    EXPECT_EQ(plays("jianzi.mp3"), Spa::kHairCount) << "only the tweezers snip";
    EXPECT_EQ(plays("tuizi.mp3"), Spa::kPimpleCount);
}
