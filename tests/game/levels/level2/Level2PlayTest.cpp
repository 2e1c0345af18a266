#include "engine/render/TextureCache.h"
#include "engine/ui/MenuItem.h"
#include "game/app/GameKeys.h"
#include "game/app/GameSharedService.h"
#include "game/flow/MLV_DisplayScene.h"
#include "game/flow/MLV_SelectLevelTipLayer.h"
#include "tests/game/levels/level2/Level2Fixture.h"

using namespace engine;

// Level 2 from the intro's play button to the display scene, as a child plays it.
TEST_F(Level2Test, PlaysFromTheIntroToTheDisplaySceneWithTheSink) {
    Director::instance().replaceScene(MLV_SelectLevelTipLayer::scene(2));
    harness->advanceFrames(1);
    auto* intro =
        dynamic_cast<MLV_SelectLevelTipLayer*>(harness->findByClass("MLV_SelectLevelTipLayer"));
    ASSERT_NE(intro, nullptr);
    Node* menu = intro->getRightTopLayer()->getChildren().at(0);
    ASSERT_TRUE(harness->tapNode(menu->getChildren().at(0)));
    wait(0.8);
    level = dynamic_cast<Sink*>(harness->findByClass("MLV_HandWashPoolScene"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(hostCalls("logFlurryEvent MLV_HandWashPoolScene"), 1u);
    ASSERT_EQ(level->getBugs().size(), 3u);
    look("level2_start");

    // Out of order first: the insect spray is grey and stays home, the bugs run on.
    KVTouchableSprite* can = tool(Sink::kInsectSpray);
    Vec2 canHome = can->getPosition();
    grab(can);
    for (const auto& bug : level->getBugs()) moveAnchorThrough(can, {centreOf(bug.get())});
    lift();
    EXPECT_EQ(can->getPosition(), canHome);
    EXPECT_TRUE(isGrey(can));
    for (const auto& bug : level->getBugs()) EXPECT_TRUE(bug->getShow());

    sprayStains();
    EXPECT_TRUE(level->isToolUsed(Sink::kSpray));
    for (int i = 0; i < 3; ++i) EXPECT_NE(level->getFoam(i), nullptr) << i;
    look("level2_sprayed");
    wipeAll();
    EXPECT_TRUE(level->isToolUsed(Sink::kTowel));
    EXPECT_FALSE(isGrey(tool(Sink::kGlove)));

    binBall(0);
    EXPECT_FALSE(level->isToolUsed(Sink::kGlove));
    EXPECT_EQ(level->getPaperBall(0), nullptr);
    look("level2_first_ball");
    // Picked up again, the glove points only at the ball still on the sink.
    grab(tool(Sink::kGlove));
    EXPECT_EQ(level->getPaperPrompt(0), nullptr);
    ASSERT_NE(level->getPaperPrompt(1), nullptr);
    EXPECT_EQ(level->getPaperPrompt(1)->getTag(), 3047);
    lift();
    wait(0.35);
    binBall(1);
    EXPECT_TRUE(level->isToolUsed(Sink::kGlove));
    EXPECT_EQ(level->getPaperBall(1), nullptr);
    ASSERT_NE(level->getPrompt(4), nullptr);  // the arrow on the tap handle
    EXPECT_EQ(level->getPrompt(4)->getTag(), 3044);

    EXPECT_GE(plays("shower.mp3"), 2);  // every 4 s while the water runs
    turnTap();
    int waterSounds = plays("shower.mp3");
    EXPECT_TRUE(level->isToolUsed(Sink::kSpanner));
    EXPECT_EQ(level->getWater(), nullptr);
    EXPECT_EQ(level->getPrompt(4), nullptr);
    look("level2_tap_closed");

    sprayBugs();
    for (const auto& bug : level->getBugs()) EXPECT_FALSE(bug->getShow());
    wait(0.35);
    EXPECT_EQ(level->getKilledBugs().size(), 3u);
    EXPECT_FALSE(level->isPassed());  // the dead bugs still fade
    wait(0.7);
    EXPECT_TRUE(level->isPassed());
    EXPECT_EQ(plays("cheer.mp3"), 1);
    EXPECT_FALSE(store().getBoolForKey(GameKeys::kLevelPassed[1]));
    look("level2_balloons");
    wait(2.2);

    EXPECT_TRUE(store().getBoolForKey(GameKeys::kLevelPassed[1]));
    EXPECT_EQ(GameSharedService::getGameInstance()->finishedScene, 2);
    auto* display = dynamic_cast<MLV_DisplayScene*>(harness->findByClass("MLV_DisplayScene"));
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(harness->findByClass("MLV_HandWashPoolScene"), nullptr);
    Node* sink = harness->findByTexture("ui_bg_3.png");
    ASSERT_NE(sink, nullptr);
    // The sink picture hangs in the pool layer under the display's picture node.
    EXPECT_EQ(sink->getParent()->getParent(), display->getPictureNode());
    EXPECT_EQ(display->getBackgroundLayer()->getBackgroundTexture(),
              TextureCache::instance().addImage("ui_bgd.jpg"));
    look("level2_display");

    EXPECT_GE(plays("penwu.mp3"), 2);  // the spray and the insect spray
    EXPECT_TRUE(lastPlayStopped("shower.mp3"));
    wait(4.5);
    EXPECT_EQ(plays("shower.mp3"), waterSounds);  // stopped for good at the tap
    EXPECT_EQ(harness->missingResources(), 0);
}

// A grey tool does not move and its targets stay as they are, whatever the child drags.
TEST_F(Level2Test, CannotBeFinishedOutOfOrder) {
    ASSERT_NE(openLevel(), nullptr);
    struct Case {
        int tool;
        Point target;
    };
    const Case cases[] = {
        {Sink::kTowel, [this] { return boxCentre(level->getStain(0)); }},
        {Sink::kGlove, [this] { return boxCentre(level->getPaperBall(0)); }},
        {Sink::kSpanner, [this] { return boxCentre(level->getTapBody()); }},
    };
    for (const Case& c : cases) {
        KVTouchableSprite* t = tool(c.tool);
        EXPECT_FALSE(t->isTouchEnabled()) << c.tool;
        EXPECT_TRUE(isGrey(t)) << c.tool;
        Vec2 before = t->getPosition();
        dragAnchor(t, {c.target()});
        EXPECT_EQ(t->getPosition(), before) << c.tool;
    }
    wait(0.5);
    EXPECT_TRUE(level->getStain(0)->getShow());
    EXPECT_FALSE(level->isCarrying());
    EXPECT_EQ(level->getBin(), nullptr);
    ASSERT_NE(level->getWater(), nullptr);
    EXPECT_TRUE(level->getWater()->getShow());

    // In order up to the towel, the spanner and the insect spray still wait for the glove.
    sprayStains();
    wipeAll();
    ASSERT_TRUE(level->isToolUsed(Sink::kTowel));
    for (int i : {Sink::kSpanner, Sink::kInsectSpray}) {
        EXPECT_FALSE(tool(i)->isTouchEnabled()) << i;
        EXPECT_TRUE(isGrey(tool(i))) << i;
    }
    Vec2 before = tool(Sink::kSpanner)->getPosition();
    dragAnchor(tool(Sink::kSpanner), {boxCentre(level->getTapHandle())});
    EXPECT_EQ(tool(Sink::kSpanner)->getPosition(), before);
    EXPECT_NE(level->getWater(), nullptr);
}

TEST_F(Level2Test, TheGiftButtonPushesTheHub) {
    ASSERT_NE(openLevel(), nullptr);
    Node* item = harness->findByTexture("ui_gift.png");
    while (item && !dynamic_cast<MenuItem*>(item)) item = item->getParent();
    ASSERT_NE(item, nullptr);
    Node* strip = harness->findByTexture("ui_ad.png");
    ASSERT_NE(strip, nullptr);
    // At the right edge, one button slot below the strip.
    Size b = item->getContentSize();
    float slot = Sprite::create("ui_next_1.png")->getContentSize().height;
    Vec2 inTop = strip->getParent()->convertToNodeSpace(centreOf(item));
    EXPECT_NEAR(inTop.x, 320 - b.width / 2, 0.01f);
    EXPECT_NEAR(inTop.y, 480 - strip->getContentSize().height - slot - b.height / 2, 0.01f);
    wait(0.5);
    harness->tap(centreOf(item));
    harness->advanceFrames(2);
    EXPECT_NE(harness->findByClass("MiniGameMainPage"), nullptr);
    Director::instance().popScene();
    harness->advanceFrames(2);
    EXPECT_NE(harness->findByClass("MLV_HandWashPoolScene"), nullptr);
}

// On a window wider than the reference shape the tool layer is scaled down while the sink is
// stretched to the window; every hit test still lands where the child drags.
class Level2WideTest : public Level2Test {
protected:
    void SetUp() override {
        start(600, 800);
        srand48(7);
    }
};

TEST_F(Level2WideTest, PlaysThroughWithAStretchedSink) {
    ASSERT_NE(openLevel(), nullptr);
    ASSERT_LT(level->getToolLayer()->getScale(), 0.95f);
    Size win = Director::instance().winSize();
    EXPECT_FLOAT_EQ(level->getPoolLayer()->getScaleX(), win.width / 320);
    EXPECT_FLOAT_EQ(level->getPoolLayer()->getScaleY(), win.height / 480);
    sprayStains();
    wipeAll();
    binBall(0);
    binBall(1);
    turnTap();
    sprayBugs();
    wait(1.1);
    for (int i = 0; i < Sink::kToolCount; ++i) EXPECT_TRUE(level->isToolUsed(i)) << i;
    EXPECT_TRUE(level->isPassed());
    look("level2_wide_balloons");
    wait(2.2);
    EXPECT_NE(harness->findByClass("MLV_DisplayScene"), nullptr);
    EXPECT_TRUE(store().getBoolForKey(GameKeys::kLevelPassed[1]));
}
