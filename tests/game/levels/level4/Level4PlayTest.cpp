/*
 * Plays one unbroken run of the level: the intro's button, three pages of tools, then the display
 * scene. Drags and taps aim at points read from live nodes, and after each step the checks read
 * the scene's own state, such as slice states, opacities and pixels. The steps build on each
 * other: the swab needs the red spots that the remover leaves, and the mask step needs the slice
 * still lying on the right eye. Sounds are counted over the whole run, so an extra page turn or
 * plucked hair changes the totals. A short second test covers the opening event, the back key and
 * the gift button.
 */
#include "engine/ui/MenuItem.h"
#include "game/app/GameSharedService.h"
#include "game/flow/MLV_DisplayScene.h"
#include "game/flow/MLV_SelectLevelTipLayer.h"
#include "tests/game/levels/level4/Level4Fixture.h"

using namespace engine;

// Level 4 from the intro's play button to the display scene, as a child plays it.
TEST_F(Level4Test, PlaysFromTheIntroThroughTheThreePagesToTheDisplayScene) {
    Director::instance().replaceScene(MLV_SelectLevelTipLayer::scene(4));
    harness->advanceFrames(1);
    auto* intro =
        dynamic_cast<MLV_SelectLevelTipLayer*>(harness->findByClass("MLV_SelectLevelTipLayer"));
    ASSERT_NE(intro, nullptr);
    // The button is reached by position, as the first child of the layer's first child, so
    // reordering those children breaks this lookup.
    Node* menu = intro->getRightTopLayer()->getChildren().at(0);
    ASSERT_TRUE(harness->tapNode(menu->getChildren().at(0)));
    wait(0.7);
    // This run does not go through openSpa(), so the fixture's pointer is set here; tool(),
    // onHead() and turnPage() all dereference it.
    spa = dynamic_cast<Spa*>(harness->findByClass("TPX_SpaScene"));
    ASSERT_NE(spa, nullptr);
    look("spa_page0");

    // Out of order: the next button is not there before the last page (and its action ends
    // nothing there); the tools of later pages wait off screen.
    EXPECT_FALSE(spa->getNextItem()->isVisible());
    EXPECT_FALSE(spa->getLeftItem()->isVisible());
    // The hidden button cannot be tapped, so its action is called directly, and two frames pass so
    // that a wrongly started scene change would show.
    spa->nextScene(nullptr);
    harness->advanceFrames(2);
    EXPECT_FALSE(store().getBoolForKey("LEVEL_4_PASSED", false));
    EXPECT_EQ(harness->findByClass("MLV_DisplayScene"), nullptr);
    for (int t : {Spa::kSteamer, Spa::kRemover, Spa::kTweezers, Spa::kStrip})
        EXPECT_GE(tool(t)->getPositionX(), 320) << t;
    // A slice tapped on the plate stays there and no circle fades.
    harness->tap(centreOf(tool(Spa::kCuke1)));
    // A fade started by mistake would have lowered the opacity by the end of this wait.
    wait(0.3);
    EXPECT_EQ(spa->getCukeState(0), Spa::kOnPlate);
    EXPECT_EQ(spa->getDarkCircle(0)->getOpacity(), 255);

    // Page 0: a slice on each eye (the second cannot share the first's), taps, the mask.
    dragAnchor(tool(Spa::kCuke1), {eyePoint(Spa::kLeftEye)});
    EXPECT_EQ(spa->getCukeEye(0), Spa::kLeftEye);
    // The path crosses the occupied left eye before it ends on the right one, so a slice that
    // ignored the first would report kLeftEye here.
    dragAnchor(tool(Spa::kCuke2), {eyePoint(Spa::kLeftEye), eyePoint(Spa::kRightEye)});
    EXPECT_EQ(spa->getCukeEye(1), Spa::kRightEye);
    look("spa_slices");
    // Only the first slice is tapped off; the second stays on the right eye for the mask step
    // below.
    harness->tap(centreOf(tool(Spa::kCuke1)));
    wait(1.5);
    EXPECT_TRUE(spa->isCircleFaded(Spa::kLeftEye));
    EXPECT_EQ(spa->getDarkCircle(Spa::kLeftEye)->getOpacity(), 0);
    EXPECT_EQ(spa->getCukeState(0), Spa::kOnPlate);

    Size head = spa->getHead()->getContentSize();
    dragAnchor(tool(Spa::kMaskTub), {onHead({head.width / 2, head.height / 2})});
    EXPECT_TRUE(spa->isMaskOn());
    ASSERT_NE(spa->getMask(), nullptr);
    EXPECT_FALSE(tool(Spa::kMaskTub)->isVisible());
    look("spa_mask");
    harness->tap(onHead({head.width / 2, 0.25f * head.height}));
    wait(1.5);
    EXPECT_FALSE(spa->isMaskOn());
    // The second slice was never tapped itself: the tap that ends the mask also fades the circle
    // under it and sends it back to the plate.
    EXPECT_TRUE(spa->isCircleFaded(Spa::kRightEye));
    EXPECT_EQ(spa->getCukeState(1), Spa::kOnPlate);
    EXPECT_TRUE(tool(Spa::kMaskTub)->isVisible());
    EXPECT_TRUE(tool(Spa::kMaskTub)->isTouchEnabled());

    // Page 1: the steamer, the pimple remover, the swab.
    turnPage(true);
    EXPECT_EQ(spa->getPage(), 1);
    EXPECT_TRUE(spa->getLeftItem()->isVisible());
    // Grab and lift are separate here because the steam exists only while the tool is held, and
    // dragAnchor lets go before it returns.
    grab(tool(Spa::kSteamer));
    EXPECT_NE(spa->getSteam(), nullptr);
    moveAnchorThrough(tool(Spa::kSteamer), {onToolLayer({160, 200})});
    look("spa_steam");
    lift();
    EXPECT_EQ(spa->getSteam(), nullptr);

    std::vector<Vec2> pimples;
    for (int i = 0; i < Spa::kPimpleCount; ++i) pimples.push_back(centreOf(spa->getPimple(i)));
    dragAnchor(tool(Spa::kRemover), pimples);
    // Each red spot appears once its pimple is cleared, and needs this time to reach full opacity.
    wait(0.9);
    std::vector<Vec2> spots;
    for (int i = 0; i < Spa::kPimpleCount; ++i) {
        EXPECT_FALSE(spa->getPimple(i)->getShow()) << i;
        ASSERT_NE(spa->getRedSpot(i), nullptr) << i;
        EXPECT_EQ(spa->getRedSpot(i)->getOpacity(), 255) << i;
        spots.push_back(centreOf(spa->getRedSpot(i)));
    }
    look("spa_red_spots");
    grab(tool(Spa::kSwab));
    moveAnchorThrough(tool(Spa::kSwab), spots);
    // The swab must stay down during the wait, since lifting it pauses the fade.
    wait(1.6);  // rubbing on
    lift();
    for (int i = 0; i < Spa::kPimpleCount; ++i) EXPECT_EQ(spa->getRedSpot(i)->getOpacity(), 0) << i;

    // Page 2: tweezers, curler, nose strip, powder puff.
    turnPage(true);
    EXPECT_EQ(spa->getPage(), 2);
    EXPECT_TRUE(spa->getNextItem()->isVisible());
    EXPECT_FALSE(spa->getRightItem()->isVisible());
    look("spa_page2");
    std::vector<Vec2> hairs;
    for (int i = 0; i < Spa::kHairCount; ++i) hairs.push_back(centreOf(spa->getHair(i)));
    dragAnchor(tool(Spa::kTweezers), hairs);
    wait(1.0);
    for (int i = 0; i < Spa::kHairCount; ++i) {
        EXPECT_FALSE(spa->getHair(i)->getShow()) << i;
        EXPECT_EQ(spa->getHair(i)->getOpacity(), 0) << i;
    }

    for (int eye : {Spa::kLeftEye, Spa::kRightEye}) {
        dragAnchor(tool(Spa::kCurler), {centreOf(spa->getEyelash(eye))});
        wait(2.0);
        EXPECT_TRUE(spa->isEyelashCurled(eye)) << eye;
        // The same curler serves both eyes, so it has to accept touches again before the next
        // pass.
        EXPECT_TRUE(tool(Spa::kCurler)->isTouchEnabled());
    }
    EXPECT_NE(harness->findByTexture("szt_wt_jm_2.png"), nullptr);
    EXPECT_NE(harness->findByTexture("szt_wt_jm_4.png"), nullptr);

    // The old pointer is kept only to be compared with the strip that replaces it.
    KVTouchableSprite* strip = tool(Spa::kStrip);
    dragAnchor(strip, {centreOf(spa->getBlackheads())});
    // Long enough for the blackheads to fade and for a fresh strip to reach its home position.
    wait(2.7);
    EXPECT_FALSE(spa->getBlackheads()->getShow());
    EXPECT_EQ(spa->getBlackheads()->getOpacity(), 0);
    ASSERT_NE(tool(Spa::kStrip), nullptr);
    EXPECT_NE(tool(Spa::kStrip), strip);
    EXPECT_NEAR(tool(Spa::kStrip)->getPositionX(), 268.8f, 1e-3);

    FreckleScan before = scanFreckles();
    ASSERT_GT(before.count, 0);
    std::vector<Vec2> sweep;
    Node* texture = spa->getFreckleTexture();
    float y = before.box.midY();
    // The extra 5 carries the sweep past the right edge whatever the width: from 100 to 152 the
    // last point is 155, where a plain limit would stop at 150.
    for (float x = before.box.minX(); x <= before.box.maxX() + 5; x += 5)
        sweep.push_back(texture->convertToWorldSpace({x, y}));
    dragAnchor(tool(Spa::kPuff), sweep);
    FreckleScan after = scanFreckles();
    // Alpha is summed rather than pixels counted because the puff's stamp is soft at its rim and
    // may leave faint pixels: a sum of 50000 must fall below 5000.
    EXPECT_LT(after.alphaSum, before.alphaSum / 10);
    look("spa_done");

    ASSERT_TRUE(harness->tapNode(spa->getNextItem()));
    harness->advanceFrames(2);
    EXPECT_TRUE(store().getBoolForKey("LEVEL_4_PASSED", false));
    // One more than the level just played.
    EXPECT_EQ(GameSharedService::getGameInstance()->finishedScene, 5);
    EXPECT_NE(harness->findByClass("SceneTransition"), nullptr);
    wait(0.4);
    EXPECT_EQ(harness->findByClass("SceneTransition"), nullptr);
    auto* display = dynamic_cast<MLV_DisplayScene*>(harness->findByClass("MLV_DisplayScene"));
    ASSERT_NE(display, nullptr);
    EXPECT_NE(harness->findByTexture("body_head.png"), nullptr);
    EXPECT_NE(harness->findByClass("RenderTexture"), nullptr);
    look("spa_display");

    const std::pair<const char*, int> sounds[] = {{"sub_button.wav", 2},
                                                  {"main_button.wav", 1},
                                                  {"jianzi.mp3", Spa::kHairCount},
                                                  {"tuizi.mp3", Spa::kPimpleCount}};
    // The loop names the file when a sound is short; the lines after it pin three of the counts
    // exactly, while main_button.wav keeps only its lower bound.
    for (const auto& [file, times] : sounds) EXPECT_GE(plays(file), times) << file;
    EXPECT_EQ(plays("sub_button.wav"), 2);
    EXPECT_EQ(plays("jianzi.mp3"), Spa::kHairCount);
    EXPECT_EQ(plays("tuizi.mp3"), Spa::kPimpleCount);
    EXPECT_EQ(harness->missingResources(), 0);
}

TEST_F(Level4Test, OpensWithItsEventAsksToQuitOnBackAndItsGiftButtonPushesTheHub) {
    ASSERT_NE(openSpa(), nullptr);
    EXPECT_EQ(hostCalls("logFlurryEvent TPX_SpaScene"), 1u);
    harness->pressBack();
    harness->advanceFrames(1);
    EXPECT_EQ(hostCalls("showExitConfirmDlg"), 1u);
    Node* item = harness->findByTexture("ui_gift.png");
    while (item && !dynamic_cast<MenuItem*>(item)) item = item->getParent();
    ASSERT_NE(item, nullptr);
    Node* strip = harness->findByTexture("ui_ad.png");
    ASSERT_NE(strip, nullptr);
    Size b = item->getContentSize();
    // Both nodes are compared in the strip's parent space, which keeps the expected numbers in
    // design points whatever the window scale.
    Vec2 inTop = strip->getParent()->convertToNodeSpace(centreOf(item));
    EXPECT_NEAR(inTop.x, 160, 0.01f);
    // With a strip 50 high and a button 40 high, the centre would be at 480 - 50 - 20 - 5 = 405.
    EXPECT_NEAR(inTop.y, 480 - strip->getContentSize().height - b.height / 2 - 5, 0.01f);
    wait(0.5);
    harness->tap(centreOf(item));
    harness->advanceFrames(2);
    EXPECT_NE(harness->findByClass("MiniGameMainPage"), nullptr);
}
