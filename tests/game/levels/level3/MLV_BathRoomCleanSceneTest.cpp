/*
 * Checks the bathroom scene step by step: spray, towel, plug, drill and paint can, where finishing
 * one step enables the next tool. The tests drag tools over points taken from the node tree, then
 * compare state just after a touch with state after a timed wait, because many steps end only when
 * a fade or flight does. A test of a later tool first plays the earlier steps through the fixture
 * helpers, or enables the tool by hand. Prompt slots 1 to 3 belong to the stains, 4 to 6 to the
 * screws and 7 to the drain.
 */
#include "game/app/GameSharedService.h"
#include "tests/game/levels/level3/Level3Fixture.h"

using namespace engine;

TEST_F(Level3Test, BathStartsWithOnlyTheSprayLitAndAGreyToolDoesNotMove) {
    ASSERT_NE(openBath(), nullptr);
    EXPECT_EQ(hostCalls("logFlurryEvent MLV_BathRoomCleanScene"), 1u);
    for (int i = 0; i < Bath::kToolCount; ++i) {
        KVTouchableSprite* t = bath->getTool(i);
        ASSERT_NE(t, nullptr) << i;
        EXPECT_EQ(t->isTouchEnabled(), i == Bath::kSpray) << i;
        EXPECT_EQ(isGrey(t), i != Bath::kSpray) << i;
        EXPECT_FLOAT_EQ(t->getScale(), 0.6f);
    }
    for (int slot = 1; slot < Bath::kPromptSlots; ++slot) EXPECT_EQ(bath->getPrompt(slot), nullptr);

    // Every later tool dragged over the targets stays home and changes nothing.
    for (int i = Bath::kTowel; i < Bath::kToolCount; ++i) {
        KVTouchableSprite* t = bath->getTool(i);
        Vec2 home = t->getPosition();
        dragAnchor(t, {boxCentre(bath->getStain(0)), boxCentre(bath->getDrain()),
                       boxCentre(bath->getCrack(1))});
        // The position is compared exactly and without a wait of its own, so a tool that followed
        // the finger and was still gliding back would fail here.
        EXPECT_EQ(t->getPosition(), home) << i;
        // The same pointer must come back, which shows that the drag did not replace the tool with
        // a new object.
        EXPECT_EQ(bath->getTool(i), t) << i;
    }
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(bath->getStain(i)->getShow());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bath->getCrack(i)->getOpacity(), 255);
    // Seating the plug moves it under the tub, so its parent tells whether the drag over the drain
    // had an effect.
    EXPECT_EQ(bath->getTool(Bath::kPlug)->getParent(), bath->getToolLayer());
    look("level3_bath_start");
}

TEST_F(Level3Test, SprayingAStainTwiceAddsOneFoamAndTheStepNeedsEveryStain) {
    ASSERT_NE(openBath(), nullptr);
    KVTouchableSprite* spray = bath->getTool(Bath::kSpray);
    grab(spray);
    EXPECT_FLOAT_EQ(spray->getScale(), 1.0f);
    for (int slot = 1; slot <= 3; ++slot) {
        ASSERT_NE(bath->getPrompt(slot), nullptr) << slot;
        EXPECT_EQ(bath->getPrompt(slot)->numberOfRunningActions(), 1u);  // one blink each
    }
    EXPECT_FLOAT_EQ(bath->getPrompt(2)->getRotation(), 100);
    wait(0.3);  // the arrows have faded in
    look("level3_bath_arrows");
    auto ref = [spray] { return anchorOf(spray); };
    Vec2 first = boxCentre(bath->getStain(0));
    // The path leaves the stain for a crack and comes back, so the stain is touched a second time
    // within one drag.
    moveRefThrough(ref, {first, boxCentre(bath->getCrack(3)), first});
    EXPECT_EQ(bath->getPrompt(1), nullptr);
    EXPECT_NE(bath->getFoam(0), nullptr);
    // getFoam(0) can return only one foam, so a second one would go unseen. Counting the tub's
    // children at the foam's z-order 12 finds it.
    int foams = 0;
    for (Node* child : bath->getTub()->getChildren()) foams += child->getZOrder() == 12;
    EXPECT_EQ(foams, 1);
    moveRefThrough(ref, {boxCentre(bath->getStain(1))});
    // Two of three stains are done here, which must not finish the step or light the towel.
    EXPECT_FALSE(bath->isToolUsed(Bath::kSpray));
    EXPECT_FALSE(bath->getTool(Bath::kTowel)->isTouchEnabled());

    moveRefThrough(ref, {boxCentre(bath->getStain(2))});
    // The step ends at the touch of the third stain, while the finger is still down, so this is
    // checked before lift.
    EXPECT_TRUE(bath->isToolUsed(Bath::kSpray));
    KVTouchableSprite* towel = bath->getTool(Bath::kTowel);
    EXPECT_TRUE(towel->isTouchEnabled());
    EXPECT_FALSE(isGrey(towel));
    lift();
    wait(0.4);
    MLV_Element* foam = bath->getFoam(2);
    EXPECT_EQ(foam->getOpacity(), 255);
    // The foam's scale is checked as a range from 0.6 to 0.84. The small extra at the upper end
    // allows for float rounding.
    EXPECT_GE(foam->getScale(), 0.6f);
    EXPECT_LE(foam->getScale(), 0.84f + 1e-4f);
    EXPECT_GT(towel->getScale(), 0.6f);  // pulsing

    // Picked up again, the spray shows no arrows but still mists and sounds.
    int sounds = plays("penwu.mp3");
    grab(spray);
    for (int slot = 1; slot <= 3; ++slot) EXPECT_EQ(bath->getPrompt(slot), nullptr);
    EXPECT_NE(bath->getMist(), nullptr);
    EXPECT_EQ(plays("penwu.mp3"), sounds + 1);
    lift();
}

TEST_F(Level3Test, ReleasingTheSprayStopsItsMistAndSoundAtOnce) {
    ASSERT_NE(openBath(), nullptr);
    KVTouchableSprite* spray = bath->getTool(Bath::kSpray);
    grab(spray);
    wait(1.05);
    EXPECT_EQ(plays("penwu.mp3"), 2);  // at the grab, then every second
    EXPECT_GE(mistsOnSpray(), 2);
    // The id has to be read before lift, because the release is expected to stop exactly this
    // newest sound.
    unsigned latest = audio().lastEffectId();
    int before = mistsOnSpray();
    lift();
    EXPECT_EQ(bath->getMist(), nullptr);
    EXPECT_EQ(mistsOnSpray(), before - 1);  // the newest goes, older ones finish by themselves
    EXPECT_EQ(audio().countCalls("stopEffect"), 1);
    // Looking at the last recorded call also shows that the release makes no other audio call
    // after the stop.
    EXPECT_EQ(audio().calls().back().id, latest);
    EXPECT_EQ(playing("penwu.mp3"), 1);  // the earlier one plays out
    // A repeat timer left running would add about three more sounds in this time, so a count that
    // stays at 2 shows that it stopped.
    wait(3);
    EXPECT_EQ(plays("penwu.mp3"), 2);
    EXPECT_EQ(mistsOnSpray() <= before - 1, true);
    wait(0.3);
    EXPECT_EQ(spray->getPosition(), Vec2(16, 72));
    EXPECT_FLOAT_EQ(spray->getScale(), 0.6f);
}

TEST_F(Level3Test, TheTowelStepWaitsForTheLastFoamSpot) {
    ASSERT_NE(openBath(), nullptr);
    sprayStains();
    ASSERT_TRUE(bath->isToolUsed(Bath::kSpray));
    // The foam of stain 3 sits on it: the towel touches stain 3 where its foam is not.
    MLV_Element* stain3 = bath->getStain(2);
    Rect foamBox = bath->getFoam(2)->boundingBox();
    Rect box = stain3->boundingBox();
    // Looks for a corner of the stain that its foam leaves free, one unit inside the box. For a
    // box at (100, 50) sized 40 by 30 the tries are (101, 51), (139, 51), (101, 79) and (139, 79).
    // The loop moves on only while the current corner lies under the foam, and the assert after it
    // catches the case where all four do.
    Vec2 aside = box.origin + Vec2(1, 1);
    for (Vec2 c : {Vec2(box.maxX() - 1, box.origin.y + 1), Vec2(box.origin.x + 1, box.maxY() - 1),
                   Vec2(box.maxX() - 1, box.maxY() - 1)})
        if (foamBox.containsPoint(aside)) aside = c;
    ASSERT_FALSE(foamBox.containsPoint(aside));
    // All three stains and the first two foams are on the path. Foam 2 is left out on purpose, so
    // one spot remains and must hold the step back.
    std::vector<Vec2> points{boxCentre(bath->getStain(0)), boxCentre(bath->getStain(1)),
                             onTub(aside), boxCentre(bath->getFoam(0)),
                             boxCentre(bath->getFoam(1))};
    KVTouchableSprite* towel = bath->getTool(Bath::kTowel);
    grab(towel);
    EXPECT_FLOAT_EQ(towel->getScale(), 0.8f);
    // One move a point, so the towel touches nothing on the way.
    moveRefThrough([towel] { return anchorOf(towel); }, points, 1);
    lift();
    wait(0.6);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(bath->getStain(i)->getShow()) << i;
    ASSERT_TRUE(bath->getFoam(2)->getShow());
    EXPECT_FALSE(bath->isToolUsed(Bath::kTowel));
    EXPECT_FALSE(bath->getTool(Bath::kPlug)->isTouchEnabled());

    dragAnchor(towel, {boxCentre(bath->getFoam(2))});
    EXPECT_FALSE(bath->isToolUsed(Bath::kTowel));  // only when its fade ends
    wait(0.5);
    EXPECT_TRUE(bath->isToolUsed(Bath::kTowel));
    EXPECT_TRUE(bath->getTool(Bath::kPlug)->isTouchEnabled());
    // A wiped foam is still returned by getFoam, at opacity 0, so a non-null pointer does not mean
    // that foam is visible.
    EXPECT_EQ(bath->getFoam(2)->getOpacity(), 0);
}

TEST_F(Level3Test, ThePlugSeatsOnlyInTheDrainAndBringsTheScrews) {
    ASSERT_NE(openBath(), nullptr);
    sprayStains();
    wipeAll();
    KVTouchableSprite* plug = bath->getTool(Bath::kPlug);
    ASSERT_TRUE(plug->isTouchEnabled());
    Vec2 home = plug->getPosition();
    grab(plug);
    ASSERT_NE(bath->getPrompt(7), nullptr);
    // A drop away from the drain must send the plug back to its place in the tool layer, and the
    // wait after it covers that glide.
    moveRefThrough([plug] { return anchorOf(plug); }, {boxCentre(bath->getCrack(3))});
    lift();
    wait(0.35);
    EXPECT_EQ(plug->getParent(), bath->getToolLayer());
    EXPECT_EQ(plug->getPosition(), home);

    seatPlug();
    EXPECT_EQ(plug->getParent(), bath->getTub());
    EXPECT_FALSE(plug->isTouchEnabled());
    EXPECT_EQ(bath->getPrompt(7), nullptr);
    // The plug is now a child of the tub, so this position is in tub coordinates and cannot be
    // compared with home, which was read in the tool layer.
    EXPECT_EQ(plug->getPosition(), Vec2(188, 246));
    EXPECT_FLOAT_EQ(plug->getScale(), 0.6f);
    EXPECT_NE(plug->textureFile().find("xyg_wt_sz.png"), std::string::npos);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(bath->getScrew(i), nullptr);
        // Screw i has its arrow in slot 4 + i, so drilling screw 1 later clears slot 5.
        EXPECT_NE(bath->getPrompt(4 + i), nullptr);
    }
    EXPECT_EQ(bath->getScrew(1)->getPosition(), Vec2(186.5f, 251));
    EXPECT_TRUE(bath->isToolUsed(Bath::kPlug));
    EXPECT_TRUE(bath->getTool(Bath::kDrill)->isTouchEnabled());

    // Seated, it cannot be dragged away.
    Vec2 seated = plug->getPosition();
    harness->drag({centreOf(plug), centreOf(plug) + Vec2(0, -80)});
    wait(0.4);
    EXPECT_EQ(plug->getPosition(), seated);
}

TEST_F(Level3Test, TheDrillDroppedOffAScrewGoesHomeAndDrillsOneScrewAtATime) {
    ASSERT_NE(openBath(), nullptr);
    sprayStains();
    wipeAll();
    seatPlug();
    look("level3_bath_screws");
    KVTouchableSprite* drill = bath->getTool(Bath::kDrill);
    grab(drill);
    moveRefThrough([this] { return bitPoint(); }, {boxCentre(bath->getCrack(0))});
    lift();
    // The tool is fetched again because a dropped drill may be a new object. The old pointer is
    // not used after this point.
    KVTouchableSprite* rebuilt = bath->getTool(Bath::kDrill);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->getPosition(), Vec2(192, 48));
    EXPECT_TRUE(rebuilt->isTouchEnabled());
    EXPECT_FALSE(isGrey(rebuilt));
    // One drill picture in the whole tree means that the dropped drill left no second copy behind.
    EXPECT_EQ(harness->findAllByTexture("xmt_tool_zt_1.png").size(), 1u);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(bath->getScrew(i)->getShow());

    // Drilling: the finger is still down when the drill goes; lifting it builds nothing.
    grab(rebuilt);
    moveRefThrough([this] { return bitPoint(); }, {boxCentre(bath->getScrew(1))});
    EXPECT_EQ(plays("drill.mp3"), 1);
    EXPECT_FALSE(bath->getScrew(1)->getShow());
    EXPECT_EQ(bath->getPrompt(5), nullptr);
    // While a screw is being drilled the tool entry is null and a separate drilling sprite stands
    // in for it.
    EXPECT_EQ(bath->getTool(Bath::kDrill), nullptr);
    ASSERT_NE(bath->getDrillingSprite(), nullptr);
    EXPECT_TRUE(bath->getScrew(0)->getShow());
    // The finger is moved directly here: bitPoint reads the tool drill, which is null at this
    // moment.
    harness->touchMove(centreOf(bath->getScrew(0)));
    lift();
    EXPECT_EQ(harness->findAllByTexture("xmt_tool_zt_1.png").size(), 0u);
    wait(1.05);
    EXPECT_EQ(bath->getDrillingSprite(), nullptr);
    EXPECT_EQ(harness->findAllByTexture("xmt_tool_zt_1.png").size(), 1u);
    ASSERT_NE(bath->getTool(Bath::kDrill), nullptr);
    EXPECT_EQ(bath->getTool(Bath::kDrill)->getPosition(), Vec2(192, 48));
    // 800 degrees is two full turns, 720, plus 80. The screw keeps this angle after it is hidden.
    EXPECT_FLOAT_EQ(bath->getScrew(1)->getRotation(), 800);
    EXPECT_FALSE(bath->isToolUsed(Bath::kDrill));

    drillScrew(0);
    EXPECT_FALSE(bath->isToolUsed(Bath::kDrill));
    drillScrew(2);
    EXPECT_EQ(plays("drill.mp3"), 3);
    EXPECT_TRUE(bath->isToolUsed(Bath::kDrill));
    EXPECT_TRUE(bath->getTool(Bath::kPaintCan)->isTouchEnabled());
}

TEST_F(Level3Test, TheLevelPassesWhenTheLastCrackHasFadedAndTheBalloonsHaveRisen) {
    ASSERT_NE(openBath(), nullptr);
    sprayStains();
    wipeAll();
    seatPlug();
    for (int i = 0; i < 3; ++i) drillScrew(i);
    ASSERT_TRUE(bath->isToolUsed(Bath::kDrill));
    KVTouchableSprite* can = bath->getTool(Bath::kPaintCan);
    grab(can);
    ASSERT_NE(bath->getPaintEffect(), nullptr);
    std::vector<Vec2> cracks;
    for (int i = 0; i < 4; ++i) cracks.push_back(boxCentre(bath->getCrack(i)));
    moveRefThrough([this] { return paintPoint(); }, cracks);
    lift();
    EXPECT_EQ(bath->getPaintEffect(), nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(bath->getCrack(i)->getShow()) << i;
    // A crack counts as hidden at the touch, but the level passes only once the last fade has
    // ended, so all four can be gone with the level still open.
    EXPECT_FALSE(bath->isPassed());
    EXPECT_EQ(plays("cheer.mp3"), 0);
    wait(0.5);
    EXPECT_TRUE(bath->isPassed());
    EXPECT_EQ(plays("cheer.mp3"), 1);
    EXPECT_FALSE(bath->isTouchEnabled());
    look("level3_bath_balloons");
    // The two waits bracket the scene change: the bath is still there after 1.9 s and has been
    // replaced by 2.2 s.
    wait(1.9);
    EXPECT_NE(harness->findByClass("MLV_BathRoomCleanScene"), nullptr);
    wait(0.3);
    EXPECT_EQ(GameSharedService::getGameInstance()->finishedScene, 3);
    EXPECT_NE(harness->findByClass("MLV_CleaningScene"), nullptr);
    EXPECT_EQ(harness->findByClass("MLV_BathRoomCleanScene"), nullptr);
    EXPECT_FALSE(store().getBoolForKey("LEVEL_3_PASSED", false));
}

TEST_F(Level3Test, ThePaintCanKeepsOneEffectAcrossDrags) {
    ASSERT_NE(openBath(), nullptr);
    KVTouchableSprite* can = bath->getTool(Bath::kPaintCan);
    can->setTouchEnabled(true);  // lit early, to look at the can alone
    // The second round would find two effects if the first release had left its own in the tree.
    for (int round = 0; round < 2; ++round) {
        grab(can);
        ASSERT_NE(bath->getPaintEffect(), nullptr);
        // The effect may show either of two pictures at this moment, so both are counted and the
        // sum must be one.
        EXPECT_EQ(harness->findAllByTexture("xmt_tool_pqg_2.png").size() +
                      harness->findAllByTexture("xmt_tool_pqg_3.png").size(),
                  1u);
        wait(0.25);
        EXPECT_EQ(harness->findByTexture("xmt_tool_pqg_3.png"), bath->getPaintEffect());
        lift();
        EXPECT_EQ(bath->getPaintEffect(), nullptr);
        EXPECT_EQ(playing("penwu.mp3"), 0);
        wait(0.4);
    }
}
