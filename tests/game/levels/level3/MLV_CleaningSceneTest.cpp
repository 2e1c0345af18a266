/*
 * Checks the shower scene from the first wash to the hand-over to the display scene. Tools are
 * dragged onto rectangles of the girl's pictures, and the step number rises only when a tool's
 * work is over, so the tests look both during and after each animation. Washing hair and face
 * comes first, then rinsing both parts, which brings in the dryer and towel, and the towel ends
 * the level. Several checks use raw touches instead of the fixture's drag, to control what happens
 * between two frames.
 */
#include "game/app/GameSharedService.h"
#include "game/flow/MLV_DisplayScene.h"
#include "tests/game/levels/level3/Level3Fixture.h"

using namespace engine;

TEST_F(Level3Test, ShowerStartsWithTheShampooDueAndTheDryerAndTowelParked) {
    ASSERT_NE(openShower(), nullptr);
    EXPECT_EQ(hostCalls("logFlurryEvent MLV_CleaningScene"), 1u);
    EXPECT_EQ(shower->getStep(), 1);
    for (int i = 0; i < Shower::kPictureCount; ++i) ASSERT_NE(shower->getPicture(i), nullptr) << i;
    // These pictures exist from the start at opacity 0. Later steps fade them in, such as the hair
    // foam after the shampoo.
    for (int i : {Shower::kFaceFoam, Shower::kHairFoam, Shower::kWetHair, Shower::kWetOverlay,
                  Shower::kDriedHair})
        EXPECT_EQ(shower->getPicture(i)->getOpacity(), 0) << i;
    EXPECT_EQ(shower->getPicture(Shower::kHair)->getOpacity(), 255);
    EXPECT_FLOAT_EQ(shower->getPicture(Shower::kHead)->getScale(), 0.66f);
    expectAt(shower->getPicture(Shower::kHead), Vec2(75, 406.5f));

    struct Expect {
        int tool;
        bool touch;
        bool grey;
        Vec2 at;
    };
    // The dryer can be touched from the start. Only its place at x = 640, past the right edge of
    // the 320 wide screen, keeps it out of reach, while the towel is also disabled and grey.
    const Expect cases[] = {
        {Shower::kShampoo, true, false, {44.8f, 100.8f}},
        {Shower::kFaceWash, false, true, {160, 4.8f}},
        {Shower::kShower, false, true, {230.4f, 57.6f}},
        {Shower::kDryer, true, false, {640, 57.6f}},
        {Shower::kTowel, false, true, {640, 57.6f}},
    };
    for (const Expect& e : cases) {
        KVTouchableSprite* t = shower->getTool(e.tool);
        ASSERT_NE(t, nullptr) << e.tool;
        EXPECT_EQ(t->isTouchEnabled(), e.touch) << e.tool;
        EXPECT_EQ(isGrey(t), e.grey) << e.tool;
        EXPECT_NEAR(t->getPosition().x, e.at.x, 1e-3) << e.tool;
        EXPECT_NEAR(t->getPosition().y, e.at.y, 1e-3) << e.tool;
    }
    // The grey face wash cannot be picked up yet.
    dragShowerTool(Shower::kFaceWash, {headPoint()});
    wait(0.5);
    expectAt(shower->getTool(Shower::kFaceWash), Vec2(160, 4.8f));
    EXPECT_EQ(shower->getPicture(Shower::kFaceFoam)->getOpacity(), 0);
    look("level3_shower_start");
}

TEST_F(Level3Test, TheShampooRubsOnlyInsideTheLiftedHairRectangleAndCannotBeGrabbedMeanwhile) {
    ASSERT_NE(openShower(), nullptr);
    KVTouchableSprite* shampoo = shower->getTool(Shower::kShampoo);
    // The hair target is taken as the picture's box raised by 0.23 of its height, so it spans 0.23
    // to 1.23. The point at 0.2 falls just below it, and the one at 1.2 used later falls inside
    // although it is above the picture.
    Vec2 low = onPicture(Shower::kHair, 0.5f, 0.2f);
    dragShowerTool(Shower::kShampoo, {low});
    wait(0.4);
    expectAt(shampoo, Vec2(44.8f, 100.8f));
    // No running action means that the foam has not even begun to fade in, which opacity alone
    // could not tell.
    EXPECT_EQ(shower->getPicture(Shower::kHairFoam)->numberOfRunningActions(), 0u);

    // Just above the picture's top edge is still inside: the rectangle is lifted.
    grabShowerTool(Shower::kShampoo);
    moveRefThrough([shampoo] { return anchorOf(shampoo); }, {onPicture(Shower::kHair, 0.5f, 1.2f)});
    EXPECT_FALSE(shampoo->isTouchEnabled());
    Vec2 placed = shampoo->getPosition();
    harness->touchMove(finger + Vec2(0, -100));  // the hand no longer moves it
    lift();
    harness->advanceFrames(1);
    EXPECT_NE(shampoo->getPosition(), placed);  // rubbing, not following the finger
    EXPECT_EQ(shower->getPicture(Shower::kHairFoam)->numberOfRunningActions(), 1u);

    // A second grab during the rub does nothing.
    Vec2 during = centreOf(shampoo);
    harness->touchDown(during);
    harness->advanceFrames(1);
    harness->touchUp(during);
    // The rub lasts 3 x 0.5 + 0.3 = 1.8 s. After about 1.5 s the step must still be 1, and the
    // further 0.35 s takes it past the end.
    wait(1.5);  // three moves of 0.5 s, then 0.3 s home
    EXPECT_EQ(shower->getStep(), 1);
    EXPECT_FALSE(shower->getTool(Shower::kFaceWash)->isTouchEnabled());
    wait(0.35);
    EXPECT_EQ(shower->getStep(), 2);
    expectAt(shampoo, Vec2(44.8f, 100.8f));
    EXPECT_EQ(shower->getPicture(Shower::kHairFoam)->getOpacity(), 255);
    KVTouchableSprite* wash = shower->getTool(Shower::kFaceWash);
    EXPECT_TRUE(wash->isTouchEnabled());
    // The shampoo can be touched again once it is home, so a finished tool is not locked.
    EXPECT_TRUE(shampoo->isTouchEnabled());
    EXPECT_FALSE(isGrey(wash));
    EXPECT_NE(harness->findByClass("ParticleSystem"), nullptr);
}

TEST_F(Level3Test, RinsingOnePartOnlyLeavesTheDryerParkedAndTheOverlayComesAfterTheDrag) {
    ASSERT_NE(openShower(), nullptr);
    washHair();
    washFace();
    ASSERT_EQ(shower->getStep(), 3);
    KVTouchableSprite* head = shower->getTool(Shower::kShower);
    ASSERT_TRUE(head->isTouchEnabled());

    auto particlesOn = [](Node* node) {
        int n = 0;
        for (Node* child : node->getChildren())
            n += std::string(child->className()) == "ParticleSystem";
        return n;
    };
    // Sparkles from the step before may still be on the shower head, so the water is counted as
    // one more than this number.
    int sparkles = particlesOn(head);  // the hand-over's, if it still glows
    // At 1.15 the point is inside the raised hair target, which ends at 1.23, and the next line
    // makes sure that it misses the head target.
    Vec2 hairOnly = onPicture(Shower::kHair, 0.5f, 1.15f);
    ASSERT_FALSE(inTarget(Shower::kHead, 0.1f, hairOnly));
    grabShowerTool(Shower::kShower);
    EXPECT_EQ(plays("shower.mp3"), 1);
    harness->advanceFrames(1);
    // Its water, with the head drawn again over it.
    EXPECT_EQ(particlesOn(head), sparkles + 1);
    EXPECT_EQ(harness->findAllByTexture("my_tool_pt_1.png").size(), 2u);
    // The single move keeps the shower head from sweeping over the face on its way, which would
    // rinse both parts.
    moveRefThrough([head] { return anchorOf(head); }, {hairOnly}, 1);
    EXPECT_TRUE(shower->isHairRinsed());
    EXPECT_FALSE(shower->isFaceRinsed());
    wait(2.1);
    EXPECT_EQ(shower->getPicture(Shower::kWetHair)->getOpacity(), 255);
    EXPECT_EQ(shower->getPicture(Shower::kHair)->getOpacity(), 0);
    // The wet overlay must wait for the release, even though the hair has already changed fully to
    // its wet picture.
    EXPECT_EQ(shower->getPicture(Shower::kWetOverlay)->getOpacity(), 0);
    lift();
    EXPECT_EQ(head->getChildrenCount(), 0u);
    EXPECT_EQ(playing("shower.mp3"), 0);
    wait(0.3);
    EXPECT_EQ(shower->getPicture(Shower::kWetOverlay)->getOpacity(), 255);
    expectAt(head, Vec2(230.4f, 57.6f));
    // One rinsed part is not enough: with the face still unrinsed the dryer and towel stay parked.
    expectAt(shower->getTool(Shower::kDryer), Vec2(640, 57.6f));
    expectAt(shower->getTool(Shower::kTowel), Vec2(640, 57.6f));

    // The face on a later drag, then released: the wash tools go, the dryer and towel come.
    Vec2 faceOnly = onPicture(Shower::kHead, 0.5f, 0.17f);
    ASSERT_FALSE(inTarget(Shower::kHair, 0.23f, faceOnly));
    grabShowerTool(Shower::kShower);
    moveRefThrough([head] { return anchorOf(head); }, {faceOnly}, 1);
    lift();
    EXPECT_TRUE(shower->isFaceRinsed());
    wait(0.35);
    expectAt(shower->getTool(Shower::kDryer), Vec2(64, 57.6f));
    expectAt(shower->getTool(Shower::kTowel), Vec2(224, 57.6f));
    for (int t : {Shower::kShampoo, Shower::kFaceWash, Shower::kShower})
        EXPECT_FLOAT_EQ(shower->getTool(t)->getPosition().x, -640) << t;
    EXPECT_EQ(shower->getPicture(Shower::kFaceFoam)->getOpacity(), 0);
    EXPECT_EQ(shower->getPicture(Shower::kWetOverlay)->numberOfRunningActions(), 0u);
}

TEST_F(Level3Test, ATapOnTheShowerHeadLeavesNoWaterOnIt) {
    ASSERT_NE(openShower(), nullptr);
    KVTouchableSprite* head = shower->getTool(Shower::kShower);
    head->setTouchEnabled(true);  // lit early, to look at the head alone
    Vec2 at = anchorOf(head);
    // Press and release come with no frame between them. The water is otherwise seen one frame
    // after the press, so the frames that follow show whether a finished touch can still add it.
    harness->touchDown(at);
    harness->touchUp(at);
    harness->advanceFrames(2);
    wait(0.4);
    EXPECT_EQ(head->getChildrenCount(), 0u);
    expectAt(head, Vec2(230.4f, 57.6f));
}

TEST_F(Level3Test, TheDryerRebuildsItsWindOnEveryMoveAndItsSoundFollowsTheHub) {
    ASSERT_NE(openShower(), nullptr);
    washHair();
    washFace();
    rinse();
    KVTouchableSprite* dryer = shower->getTool(Shower::kDryer);
    ASSERT_EQ(dryer->getPosition(), Vec2(64, 57.6f));
    grabShowerTool(Shower::kDryer);
    unsigned id = shower->getDryerSoundId();
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(audio().isEffectLooping(id));
    Node* wind = nullptr;
    for (int i = 0; i < 3; ++i) {
        // touchMove does not change finger, so the three moves go to 2, 4 and 6 units from the
        // same start. Adding 6 after the loop brings finger back in line with the real touch.
        harness->touchMove(finger + Vec2(2.0f * (i + 1), 0));
        harness->advanceFrames(1);
        // One child that differs from the last one means that the old wind was removed before the
        // new one was added.
        ASSERT_EQ(dryer->getChildrenCount(), 1u);
        EXPECT_NE(dryer->getChildren()[0], wind);
        wind = dryer->getChildren()[0];
        EXPECT_FLOAT_EQ(wind->getRotation(), -30);
    }
    finger = finger + Vec2(6, 0);

    // The gift button while the dryer blows: paused in the hub, resumed on return.
    shower->showMiniGames();
    harness->advanceFrames(2);
    EXPECT_TRUE(audio().isEffectPaused(id));
    Director::instance().popScene();
    harness->advanceFrames(2);
    EXPECT_FALSE(audio().isEffectPaused(id));
    EXPECT_EQ(playing("chuifeng.mp3"), 1);

    harness->touchUp(finger);
    harness->advanceFrames(1);
    // The dryer is grabbed again one frame after its release, and wind left over from the first
    // grab would show as a second child.
    grabShowerTool(Shower::kDryer);
    harness->touchMove(finger + Vec2(1, 0));
    harness->advanceFrames(1);
    EXPECT_EQ(dryer->getChildrenCount(), 1u);
    lift();
    EXPECT_EQ(dryer->getChildrenCount(), 0u);
    EXPECT_EQ(playing("chuifeng.mp3"), 0);
}

TEST_F(Level3Test, TheTowelFinishesTheHairStoresTheLevelAndShowsTheGirl) {
    ASSERT_NE(openShower(), nullptr);
    washHair();
    washFace();
    rinse();
    dry();
    ASSERT_EQ(shower->getStep(), 4);
    wait(1.7);  // the dried hair's 3 s fade
    EXPECT_EQ(shower->getPicture(Shower::kDriedHair)->getOpacity(), 255);
    EXPECT_EQ(playing("chuifeng.mp3"), 0);
    KVTouchableSprite* towel = shower->getTool(Shower::kTowel);
    ASSERT_TRUE(towel->isTouchEnabled());
    // Kept from before the scene change, to find the same layer again under the display scene.
    Layer* girl = shower->getGirlLayer();

    dragShowerTool(Shower::kTowel, {driedPoint()});
    // The touch itself finishes the towel, swaps the hair picture and plays the cheer. Storing the
    // level waits for the balloons, so the flag is still false here.
    EXPECT_TRUE(shower->isTowelDone());
    EXPECT_FALSE(towel->isVisible());
    EXPECT_NE(shower->getPicture(Shower::kDriedHair)->textureFile().find("body_hair_5.png"),
              std::string::npos);
    EXPECT_EQ(plays("cheer.mp3"), 1);
    EXPECT_FALSE(store().getBoolForKey("LEVEL_3_PASSED", false));
    wait(1.6);
    EXPECT_NE(harness->findByClass("MLV_CleaningScene"), nullptr);
    EXPECT_FALSE(store().getBoolForKey("LEVEL_3_PASSED", false));
    wait(0.15);  // balloon 3 is up 1.8 s after the touch
    EXPECT_TRUE(store().getBoolForKey("LEVEL_3_PASSED", false));
    EXPECT_EQ(GameSharedService::getGameInstance()->finishedScene, 4);
    EXPECT_EQ(plays("main_button.wav"), 1);
    harness->advanceFrames(2);
    EXPECT_EQ(harness->findByClass("MLV_CleaningScene"), nullptr);
    auto* display = dynamic_cast<MLV_DisplayScene*>(harness->findByClass("MLV_DisplayScene"));
    ASSERT_NE(display, nullptr);
    EXPECT_NE(harness->findByTexture("body_hair_5.png"), nullptr);
    // Climbs from the girl layer towards the root. Reaching the picture node shows that the layer
    // itself was handed over and not a copy, and if it hangs elsewhere the climb ends at null and
    // the check fails.
    Node* up = girl;
    while (up && up != display->getPictureNode()) up = up->getParent();
    EXPECT_EQ(up, display->getPictureNode());
    look("level3_display");
}
