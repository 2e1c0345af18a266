/*
 * Plays level 3 from end to end with taps and drags, then checks where the gift button of both
 * scenes sits and leads. In the long play the game changes scenes by itself, so the test looks
 * each new scene up by class and stores it in the fixture's bath or shower pointer, which the step
 * helpers read. The bath steps must run in order, because finishing one makes the next tool
 * usable. The passed flag is expected only after the shower, not after the bath.
 */
#include "engine/ui/MenuItem.h"
#include "game/app/GameSharedService.h"
#include "game/flow/MLV_DisplayScene.h"
#include "game/flow/MLV_SelectLevelTipLayer.h"
#include "tests/game/levels/level3/Level3Fixture.h"

using namespace engine;

// Level 3 from the intro's play button to the display scene, as a child plays it.
TEST_F(Level3Test, PlaysFromTheIntroThroughTheBathAndTheShowerToTheDisplayScene) {
    Director::instance().replaceScene(MLV_SelectLevelTipLayer::scene(3));
    harness->advanceFrames(1);
    auto* intro =
        dynamic_cast<MLV_SelectLevelTipLayer*>(harness->findByClass("MLV_SelectLevelTipLayer"));
    ASSERT_NE(intro, nullptr);
    Node* menu = intro->getRightTopLayer()->getChildren().at(0);
    ASSERT_TRUE(harness->tapNode(menu->getChildren().at(0)));
    wait(0.7);
    bath = dynamic_cast<Bath*>(harness->findByClass("MLV_BathRoomCleanScene"));
    ASSERT_NE(bath, nullptr);

    // Out of order first: the paint can is grey and stays home over a crack.
    KVTouchableSprite* can = bath->getTool(Bath::kPaintCan);
    Vec2 canHome = can->getPosition();
    dragAnchor(can, {boxCentre(bath->getCrack(0))});
    EXPECT_EQ(can->getPosition(), canHome);
    EXPECT_TRUE(bath->getCrack(0)->getShow());

    sprayStains();
    EXPECT_TRUE(bath->isToolUsed(Bath::kSpray));
    wipeAll();
    EXPECT_TRUE(bath->isToolUsed(Bath::kTowel));
    seatPlug();
    EXPECT_TRUE(bath->isToolUsed(Bath::kPlug));
    for (int i = 0; i < 3; ++i) drillScrew(i);
    EXPECT_TRUE(bath->isToolUsed(Bath::kDrill));
    paintCracks();
    // paintCracks does not wait at its end, unlike the steps before it, so the last crack needs
    // this time to fade before the bath counts as passed.
    wait(0.55);
    EXPECT_TRUE(bath->isPassed());
    wait(2.2);
    EXPECT_EQ(GameSharedService::getGameInstance()->finishedScene, 3);
    EXPECT_FALSE(store().getBoolForKey("LEVEL_3_PASSED", false));

    shower = dynamic_cast<Shower*>(harness->findByClass("MLV_CleaningScene"));
    ASSERT_NE(shower, nullptr);
    // The towel is not due yet: parked off screen and grey.
    EXPECT_FALSE(shower->getTool(Shower::kTowel)->isTouchEnabled());
    washHair();
    washFace();
    rinse();
    dry();
    // dry has already waited 1.4 s, so 1.7 s more makes 3.1 s, just past the 3 s fade of the dried
    // hair.
    wait(1.7);
    dragShowerTool(Shower::kTowel, {driedPoint()});
    wait(2.0);

    EXPECT_TRUE(store().getBoolForKey("LEVEL_3_PASSED", false));
    EXPECT_EQ(GameSharedService::getGameInstance()->finishedScene, 4);
    EXPECT_NE(harness->findByClass("MLV_DisplayScene"), nullptr);
    EXPECT_NE(harness->findByTexture("body_hair_5.png"), nullptr);

    const std::pair<const char*, int> sounds[] = {
        {"penwu.mp3", 1},  {"drill.mp3", 3},    {"cheer.mp3", 2},
        {"shower.mp3", 1}, {"chuifeng.mp3", 1}, {"main_button.wav", 1},
    };
    for (const auto& [file, atLeast] : sounds) EXPECT_GE(plays(file), atLeast) << file;
    // The loop gives lower bounds only. These counts are exact: one drill sound for each of the
    // three screws and one cheer for each of the two scenes.
    EXPECT_EQ(plays("drill.mp3"), 3);
    EXPECT_EQ(plays("cheer.mp3"), 2);
    EXPECT_EQ(playing("chuifeng.mp3"), 0);
    EXPECT_EQ(playing("shower.mp3"), 0);
    EXPECT_EQ(harness->missingResources(), 0);
}

TEST_F(Level3Test, EachLevelScenesGiftButtonPushesTheHub) {
    for (int which = 0; which < 2; ++which) {
        if (which == 0) {
            ASSERT_NE(openBath(), nullptr);
        } else {
            ASSERT_NE(openShower(), nullptr);
        }
        Node* item = harness->findByTexture("ui_gift.png");
        while (item && !dynamic_cast<MenuItem*>(item)) item = item->getParent();
        ASSERT_NE(item, nullptr) << which;
        Node* strip = harness->findByTexture("ui_ad.png");
        // Made only to measure its height. It stays null in the shower round, where the choice
        // below never reads it.
        Node* next = which == 0 ? Sprite::create("ui_next_1.png") : nullptr;
        ASSERT_NE(strip, nullptr);
        // Right edge one slot under the strip in the bath; top-left under the strip in the
        // shower.
        Size b = item->getContentSize();
        float stripH = strip->getContentSize().height;
        // With a strip 50 high, a next button 40 high and a gift button 40 by 40, the bath centre
        // is (300, 370) and the shower centre (20, 405).
        Vec2 want = which == 0 ? Vec2(320 - b.width / 2,
                                      480 - stripH - next->getContentSize().height - b.height / 2)
                               : Vec2(b.width / 2, 480 - stripH - b.height / 2 - 5);
        Vec2 centre = centreOf(item);
        Vec2 inTop = strip->getParent()->convertToNodeSpace(centre);
        EXPECT_NEAR(inTop.x, want.x, 0.01f) << which;
        EXPECT_NEAR(inTop.y, want.y, 0.01f) << which;
        wait(0.5);  // the button has popped up to full size
        harness->tap(centre);
        harness->advanceFrames(2);
        EXPECT_NE(harness->findByClass("MiniGameMainPage"), nullptr) << which;
        Director::instance().popScene();
        harness->advanceFrames(2);
    }
}
