#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/fx/ParticleSystem.h"
#include "engine/ui/MenuItem.h"
#include "game/app/GameKeys.h"
#include "game/app/GameSharedService.h"
#include "game/flow/MLV_DisplayScene.h"
#include "game/flow/MLV_SelectLevelTipLayer.h"
#include "tests/game/levels/level1/Level1Fixture.h"

using engine::Vec2;

namespace {

std::string screenOf(engine::Scene* s) {
    if (!s) return "";
    for (engine::Node* child : s->getChildren()) {
        std::string name = child->className();
        if (name != "ZRBgLayer" && name != "Layer") return name;
    }
    return "";
}

std::string runningScreen() {
    return screenOf(engine::Director::instance().getRunningScene());
}

}  // namespace

// The whole level as a child plays it, from the intro's play button to the display scene.
TEST_F(Level1Test, PlaysFromTheIntroToTheDisplaySceneWithTheToilet) {
    engine::Director::instance().replaceScene(MLV_SelectLevelTipLayer::scene(1));
    harness->advanceFrames(1);
    auto* intro =
        dynamic_cast<MLV_SelectLevelTipLayer*>(harness->findByClass("MLV_SelectLevelTipLayer"));
    ASSERT_NE(intro, nullptr);
    engine::Node* menu = intro->getRightTopLayer()->getChildren().at(0);
    ASSERT_TRUE(harness->tapNode(menu->getChildren().at(0)));
    wait(0.8);
    ASSERT_EQ(runningScreen(), "MLV_StoolCleanScene");
    level = dynamic_cast<MLV_StoolCleanScene*>(harness->findByClass("MLV_StoolCleanScene"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(hostCalls("logFlurryEvent MLV_StoolCleanScene"), 1u);
    look("level1_start");

    sprayStains();
    EXPECT_TRUE(level->isToolUsed(Tool::kSpray));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(level->getPrompt(i + 1), nullptr);
    look("level1_sprayed");
    scrubStains();
    EXPECT_TRUE(level->isToolUsed(Tool::kScrubBrush));
    EXPECT_FALSE(level->getBubbles().empty());
    look("level1_scrubbed");
    rinseBubbles();
    EXPECT_TRUE(level->isToolUsed(Tool::kShowerHead));
    EXPECT_EQ(level->getCurrentDrops().size(), 3u);
    wipeDrops();
    EXPECT_TRUE(level->isToolUsed(Tool::kPaperRoll));
    ASSERT_NE(level->getTouchPrompt(), nullptr);
    look("level1_paper_done");

    openSeat();
    EXPECT_TRUE(level->getOpenSeat()->isVisible());
    EXPECT_FALSE(level->getClosedSeat()->isVisible());
    EXPECT_EQ(level->getTool(Tool::kPaperRoll), nullptr);
    EXPECT_LT(anchorOf(tool(Tool::kSpray)).x, 0);
    ASSERT_NE(level->getPlungerPrompt(), nullptr);
    look("level1_seat_open");

    float waterY = level->getWater()->getPositionY();
    plunge();
    EXPECT_TRUE(level->isToolUsed(Tool::kPlunger));
    EXPECT_FLOAT_EQ(level->getWater()->getPositionY(), waterY - 15);
    EXPECT_FLOAT_EQ(level->getWater()->getScale(), 0.95f);
    squeezeCleaner();
    EXPECT_TRUE(level->isToolUsed(Tool::kCleaner));
    EXPECT_EQ(patchPoints().size(), 3u);
    look("level1_cleaner_done");
    brushBowl();
    EXPECT_TRUE(level->isToolUsed(Tool::kToiletBrush));
    EXPECT_EQ(level->getLimescale(), nullptr);
    ASSERT_NE(level->getPrompt(10), nullptr);
    EXPECT_EQ(level->getPrompt(10)->getTag(), 2030);

    pullHandle();
    wait(1.0);
    EXPECT_EQ(plays("flush.wav"), 1);
    EXPECT_FALSE(level->isPassed());  // the water still runs
    wait(2.2);
    EXPECT_TRUE(level->isPassed());
    EXPECT_EQ(plays("cheer.mp3"), 1);
    EXPECT_FALSE(store().getBoolForKey(GameKeys::kLevelPassed[0]));
    look("level1_balloons");
    wait(2.5);

    EXPECT_EQ(runningScreen(), "MLV_DisplayScene");
    EXPECT_TRUE(store().getBoolForKey(GameKeys::kLevelPassed[0]));
    EXPECT_EQ(GameSharedService::getGameInstance()->finishedScene, 1);
    auto* display = dynamic_cast<MLV_DisplayScene*>(harness->findByClass("MLV_DisplayScene"));
    ASSERT_NE(display, nullptr);
    engine::Node* toilet = harness->findByTexture("xmt_wt_mtd.png");
    ASSERT_NE(toilet, nullptr);
    // The toilet node hangs under the display's picture node in its content layer.
    EXPECT_EQ(toilet->getParent()->getParent()->getParent(), display->getContentLayer());
    look("level1_display");

    for (const char* sound : {"penwu.mp3", "shuaya.mp3", "shower.mp3", "flush.wav", "cheer.mp3"})
        EXPECT_GE(plays(sound), 1) << sound;
    EXPECT_EQ(harness->missingResources(), 0);
}

// A grey tool does not move, and the taps of later steps do nothing before their turn.
TEST_F(Level1Test, CannotBeFinishedOutOfOrder) {
    ASSERT_NE(openLevel(), nullptr);
    MLV_StoolCleanScene* l = level;
    for (int i : {Tool::kScrubBrush, Tool::kShowerHead}) {
        KVTouchableSprite* t = tool(i);
        EXPECT_FALSE(t->isTouchEnabled());
        EXPECT_EQ(t->getColor(), engine::Color3B(50, 50, 50));
        Vec2 before = t->getPosition();
        dragTool(t, {centreOf(l->getStain(2))});
        EXPECT_EQ(t->getPosition(), before) << i;
    }
    // The roll, the seat and the handle: this layer does not even take touches yet.
    harness->drag(pathFrom(centreOf(tool(Tool::kPaperRoll)), {centreOf(l->getStain(0))}));
    harness->tap(centreOf(l->getClosedSeat()));
    harness->tap(centreOf(l->getFlushHandle()));
    wait(0.5);
    EXPECT_EQ(l->getPaperSheet(), nullptr);
    EXPECT_EQ(harness->findByTexture("xmt_tool_wsz_5.png"), nullptr);
    EXPECT_TRUE(l->getClosedSeat()->isVisible());
    EXPECT_EQ(plays("flush.wav"), 0);

    // Done in order up to the paper step, the seat still waits for the paper, and the handle
    // for the toilet brush.
    sprayStains();
    scrubStains();
    rinseBubbles();
    ASSERT_TRUE(l->isToolUsed(Tool::kShowerHead));
    EXPECT_NE(tool(Tool::kPaperRoll)->getColor(), engine::Color3B(50, 50, 50));
    openSeat();
    EXPECT_TRUE(l->getClosedSeat()->isVisible());
    pullHandle();
    wait(1.5);
    EXPECT_EQ(plays("flush.wav"), 0);
    // The second set waits off screen, the cleaner and the toilet brush grey.
    EXPECT_GT(anchorOf(tool(Tool::kPlunger)).x, 320);
    for (int i : {Tool::kCleaner, Tool::kToiletBrush}) EXPECT_FALSE(tool(i)->isTouchEnabled());
}

TEST_F(Level1Test, ReleasingTheSprayStopsItsMistAndSoundAtOnce) {
    ASSERT_NE(openLevel(), nullptr);
    KVTouchableSprite* spray = tool(Tool::kSpray);
    holdTool(spray, {anchorOf(spray) + Vec2(60, 120)});  // over nothing
    EXPECT_EQ(plays("penwu.mp3"), 1);
    EXPECT_FLOAT_EQ(spray->getScale(), 1.0f);
    wait(1.05);
    EXPECT_EQ(plays("penwu.mp3"), 2);
    engine::RefPtr<engine::ParticleSystem> mist(level->getMist());  // held to look at it after
    ASSERT_NE(mist, nullptr);
    EXPECT_EQ(mist->getParent(), spray);
    size_t mists = harness->findAllByClass("ParticleSystem").size();
    EXPECT_GE(mists, 2u);  // a new one every 0.5 s
    unsigned lastSound = audio().lastEffectId();

    lift();
    EXPECT_EQ(level->getMist(), nullptr);
    EXPECT_EQ(mist->getParent(), nullptr);
    EXPECT_EQ(audio().countCalls("stopEffect"), 1);
    EXPECT_EQ(audio().calls().back().op, "stopEffect");
    auto stop = std::find_if(audio().calls().begin(), audio().calls().end(),
                             [](const auto& c) { return c.op == "stopEffect"; });
    EXPECT_EQ(stop->id, lastSound);
    // Earlier mists finish by themselves; no new mist or sound comes.
    EXPECT_EQ(harness->findAllByClass("ParticleSystem").size(), mists - 1);
    wait(2.5);
    EXPECT_EQ(plays("penwu.mp3"), 2);
    EXPECT_TRUE(harness->findAllByClass("ParticleSystem").empty());
    EXPECT_FLOAT_EQ(spray->getScale(), 0.6f);
    EXPECT_EQ(spray->getPosition(), Vec2(32, 72));
    EXPECT_FALSE(level->isToolUsed(Tool::kSpray));
}

// Stains already foamed take no second foam, and picking the spray up again shows no arrows.
TEST_F(Level1Test, SprayFoamsEachStainOnce) {
    ASSERT_NE(openLevel(), nullptr);
    MLV_Element* stain = level->getStain(1);
    dragTool(tool(Tool::kSpray), {centreOf(stain), centreOf(stain) + Vec2(2, 2)});
    wait(0.5);
    EXPECT_TRUE(stain->getHaveChild());
    EXPECT_EQ(level->getPrompt(2), nullptr);
    EXPECT_NE(level->getPrompt(1), nullptr);
    EXPECT_EQ(harness->findAllByClass("MLV_Element").size(), 7u);  // limescale, 5 stains, 1 foam
    dragTool(tool(Tool::kSpray), {centreOf(stain)});
    EXPECT_EQ(harness->findAllByClass("MLV_Element").size(), 7u);
    EXPECT_FALSE(level->isToolUsed(Tool::kSpray));
    EXPECT_FALSE(tool(Tool::kScrubBrush)->isTouchEnabled());
}

// The shower head rinses every bubble under it in one move, even where several overlap.
TEST_F(Level1Test, ShowerRinsesEveryOverlappingBubbleInOneMove) {
    ASSERT_NE(openLevel(), nullptr);
    sprayStains();
    scrubStains();
    ASSERT_TRUE(level->isToolUsed(Tool::kScrubBrush));
    const auto& bubbles = level->getBubbles();
    size_t before = bubbles.size();
    // The point covered by the most bubbles.
    Vec2 best;
    size_t most = 0;
    for (const auto& b : bubbles) {
        Vec2 p = b->getPosition();
        size_t n = std::count_if(bubbles.begin(), bubbles.end(),
                                 [p](const auto& o) { return o->boundingBox().containsPoint(p); });
        if (n > most) most = n, best = p;
    }
    ASSERT_GE(most, 3u);
    holdTool(tool(Tool::kShowerHead), {onToilet(best)});
    EXPECT_EQ(bubbles.size(), before - most);
    for (const auto& b : bubbles) EXPECT_FALSE(b->boundingBox().containsPoint(best));
    EXPECT_TRUE(playing("shower.mp3"));
    ASSERT_NE(level->getWaterEffect(), nullptr);
    lift();
    EXPECT_EQ(level->getWaterEffect(), nullptr);
    EXPECT_FALSE(playing("shower.mp3"));
    EXPECT_EQ(level->getCurrentDrops().size(), 3u);
    EXPECT_FALSE(level->isToolUsed(Tool::kShowerHead));
}

// Only the newest batch of drops counts for the paper, and the sheet goes when the finger lifts.
TEST_F(Level1Test, PaperWipesTheNewestDropsAndLetsGoOfItsSheet) {
    ASSERT_NE(openLevel(), nullptr);
    sprayStains();
    scrubStains();
    rinseBubbles();
    ASSERT_TRUE(level->isToolUsed(Tool::kShowerHead));

    // One drop wiped, then the finger lifts: the sheet falls and is gone.
    std::vector<engine::RefPtr<MLV_Element>> first = level->getCurrentDrops();
    harness->drag(pathFrom(centreOf(tool(Tool::kPaperRoll)), {boxCentreOnToilet(first[0].get())}));
    EXPECT_EQ(level->getPaperSheet(), nullptr);
    wait(0.4);
    EXPECT_EQ(harness->findByTexture("xmt_tool_wsz_5.png"), nullptr);
    EXPECT_EQ(first[0]->getParent(), nullptr);
    EXPECT_EQ(level->getCurrentDrops().size(), 2u);

    // The shower head again: the batch fades and leaves; its release makes the batch that counts.
    dragTool(tool(Tool::kShowerHead), {anchorOf(tool(Tool::kShowerHead)) + Vec2(0, 100)});
    wait(1.0);
    EXPECT_EQ(first[1]->getParent(), nullptr);
    EXPECT_EQ(first[2]->getParent(), nullptr);
    std::vector<engine::RefPtr<MLV_Element>> second = level->getCurrentDrops();
    ASSERT_EQ(second.size(), 3u);
    EXPECT_NE(second[0], first[0]);
    EXPECT_EQ(second[0]->getTag() % 10, 0);
    EXPECT_FALSE(level->isToolUsed(Tool::kPaperRoll));

    // A new touch on the roll pulls a new sheet, which follows the finger.
    harness->touchDown(centreOf(tool(Tool::kPaperRoll)));
    harness->advanceFrames(1);
    ASSERT_NE(level->getPaperSheet(), nullptr);
    for (const auto& d : second) {
        harness->touchMove(boxCentreOnToilet(d.get()));
        harness->advanceFrames(1);
    }
    EXPECT_EQ(level->getPaperSheet()->getPosition(),
              level->getToolLayer()->convertToNodeSpace(boxCentreOnToilet(second[2].get())));
    harness->touchUp(boxCentreOnToilet(second[2].get()));
    wait(0.5);
    EXPECT_TRUE(level->isToolUsed(Tool::kPaperRoll));
    ASSERT_NE(level->getTouchPrompt(), nullptr);
    // With the seat's arrow blinking, the roll pulls no sheet.
    harness->touchDown(centreOf(tool(Tool::kPaperRoll)));
    harness->advanceFrames(1);
    EXPECT_EQ(level->getPaperSheet(), nullptr);
    harness->touchUp(centreOf(tool(Tool::kPaperRoll)));
    harness->advanceFrames(1);
}

// Hundreds of shower releases make as many batches of drops: the old ones leave the picture,
// their tags never reach the stains' and arrows', and the paper step still completes.
TEST_F(Level1Test, ManyDropBatchesStayBoundedAndTheNewestStillCounts) {
    ASSERT_NE(openLevel(), nullptr);
    sprayStains();
    scrubStains();
    rinseBubbles();
    KVTouchableSprite* shower = tool(Tool::kShowerHead);
    Vec2 up = anchorOf(shower) + Vec2(0, 80);
    for (int i = 0; i < 205; ++i) harness->drag({anchorOf(shower), up});
    wait(1.0);
    EXPECT_LE(harness->findAllByTexture("xmt_wt_sz_1.png").size(), 3u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(level->getStain(i)->getTag(), 2011 + i);
    for (const auto& d : level->getCurrentDrops()) EXPECT_LT(d->getTag(), 2000);
    wipeDrops();
    EXPECT_TRUE(level->isToolUsed(Tool::kPaperRoll));
}

// The second set: one squeeze per arrow, the limescale after the three patches with its fade
// paused on release, the brushing sound heard, and one flush.
TEST_F(Level1Test, SecondToolSetFollowsItsOrder) {
    ASSERT_NE(openLevel(), nullptr);
    sprayStains();
    scrubStains();
    rinseBubbles();
    wipeDrops();
    openSeat();
    ASSERT_NE(level->getPlungerPrompt(), nullptr);
    EXPECT_TRUE(tool(Tool::kPlunger)->isTouchEnabled());
    EXPECT_EQ(anchorOf(tool(Tool::kPlunger)), Vec2(64, 9.6f));
    // A second tap on the open seat changes nothing.
    openSeat();
    EXPECT_NE(level->getPlungerPrompt(), nullptr);
    // The cleaner and the toilet brush are grey and stay put until their turn.
    for (int i : {Tool::kCleaner, Tool::kToiletBrush}) {
        Vec2 before = tool(i)->getPosition();
        dragTool(tool(i), {bowlPoint()});
        EXPECT_EQ(tool(i)->getPosition(), before) << i;
        EXPECT_EQ(tool(i)->getColor(), engine::Color3B(50, 50, 50));
    }

    plunge();
    ASSERT_TRUE(level->isToolUsed(Tool::kPlunger));
    EXPECT_EQ(tool(Tool::kPlunger)->getParent(), level->getToolLayer());
    EXPECT_TRUE(tool(Tool::kPlunger)->isTouchEnabled());
    EXPECT_LT((anchorOf(tool(Tool::kPlunger)) - Vec2(38.4f, 9.6f)).length(), 0.01f);
    float waterY = level->getWater()->getPositionY();
    plunge();  // no arrow any more: the water stays where it sank
    EXPECT_FLOAT_EQ(level->getWater()->getPositionY(), waterY);
    // Dragged, and sent home.
    EXPECT_LT((anchorOf(tool(Tool::kPlunger)) - Vec2(64, 9.6f)).length(), 0.01f);

    // The first squeeze: drops fall one after another, the patch grows after the third.
    KVTouchableSprite* cleaner = tool(Tool::kCleaner);
    ASSERT_TRUE(cleaner->isTouchEnabled());
    dragTool(cleaner, {boxCentreOnToilet(level->getPrompt(7))});
    EXPECT_EQ(level->getPrompt(7), nullptr);
    EXPECT_EQ(cleaner->getParent(), level->getToilet());
    EXPECT_FLOAT_EQ(cleaner->getRotation(), 180);
    EXPECT_FALSE(cleaner->isTouchEnabled());
    wait(1.2);
    EXPECT_EQ(level->getToilet()->getChildByTag(2051), nullptr);
    wait(0.4);
    ASSERT_NE(level->getToilet()->getChildByTag(2051), nullptr);
    EXPECT_EQ(cleaner->getParent(), level->getToolLayer());
    EXPECT_TRUE(cleaner->isTouchEnabled());
    EXPECT_FLOAT_EQ(cleaner->getRotation(), 0);
    // Squeezing where arrow 7 was does nothing more.
    dragTool(cleaner, {boxCentreOnToilet(level->getToilet()->getChildByTag(2051))});
    wait(1.8);
    EXPECT_EQ(cleaner->getParent(), level->getToolLayer());
    EXPECT_EQ(harness->findAllByTexture("xmt_tool_jcj_2.png").size(), 1u);
    for (int slot : {8, 9}) {
        dragTool(cleaner, {boxCentreOnToilet(level->getPrompt(slot))});
        wait(1.8);
    }
    ASSERT_TRUE(level->isToolUsed(Tool::kCleaner));
    KVTouchableSprite* brush = tool(Tool::kToiletBrush);
    ASSERT_TRUE(brush->isTouchEnabled());

    // The limescale does not react before the three patches are brushed.
    MLV_Element* limescale = level->getLimescale();
    std::vector<Vec2> patches = patchPoints();
    int scrubbed = plays("shuaya.mp3");  // the scrubbing brush's
    holdTool(brush, {boxCentreOnToilet(limescale), patches[0]});
    EXPECT_TRUE(limescale->getShow());
    // The hit starts the brushing sound; the other patches, missed in the same pass, do not
    // stop it, and it goes on while the brush stays on the patch.
    int brushing = plays("shuaya.mp3");
    EXPECT_EQ(brushing, scrubbed + 1);
    EXPECT_TRUE(playing("shuaya.mp3"));
    harness->touchMove(finger + Vec2(1, 0));
    harness->advanceFrames(1);
    EXPECT_TRUE(playing("shuaya.mp3"));
    harness->touchMove(boxCentreOnToilet(limescale));
    harness->advanceFrames(1);
    EXPECT_FALSE(playing("shuaya.mp3"));  // on no patch
    finger = boxCentreOnToilet(limescale);
    lift();
    holdTool(brush, {patches[1], patches[2], boxCentreOnToilet(limescale)});
    EXPECT_EQ(plays("shuaya.mp3"), brushing + 2);
    EXPECT_FALSE(limescale->getShow());
    wait(1.0);
    lift();
    uint8_t paused = limescale->getOpacity();
    EXPECT_GT(paused, 0);
    EXPECT_LT(paused, 255);
    wait(1.5);
    EXPECT_EQ(limescale->getOpacity(), paused);
    EXPECT_FALSE(level->isToolUsed(Tool::kToiletBrush));
    holdTool(brush, {boxCentreOnToilet(limescale)});
    wait(1.2);
    lift();
    EXPECT_EQ(level->getLimescale(), nullptr);
    ASSERT_TRUE(level->isToolUsed(Tool::kToiletBrush));

    // The handle works once.
    pullHandle();
    wait(0.3);
    pullHandle();
    wait(3.5);
    EXPECT_EQ(plays("flush.wav"), 1);
    EXPECT_TRUE(level->isPassed());
}

TEST_F(Level1Test, GiftButtonSitsBelowTheStripAndPushesTheHub) {
    ASSERT_NE(openLevel(), nullptr);
    wait(0.5);  // the button pops up from small
    engine::Node* picture = harness->findByTexture("ui_gift.png");
    ASSERT_NE(picture, nullptr);
    engine::Node* gift = picture->getParent();  // the item, in its menu on the top layer
    engine::Node* top = gift->getParent()->getParent();
    Vec2 centre = top->convertToNodeSpace(centreOf(gift));
    engine::Size g = gift->getContentSize();
    EXPECT_NEAR(centre.x, 320 - g.width / 2, 0.01);
    EXPECT_NEAR(centre.y, 480 - 40 - 60 - g.height / 2, 0.01);
    harness->tapNode(gift);
    harness->advanceFrames(2);
    EXPECT_NE(runningScreen(), "MLV_StoolCleanScene");
    EXPECT_EQ(hostCalls("logFlurryEvent MiniGamesFromGame"), 1u);
}

// Damaged pictures and particle files only log: the level is built without them and what is
// left of it still plays.
class Level1BrokenArtTest : public Level1Test {
protected:
    void SetUp() override {
        overlay =
            std::filesystem::temp_directory_path() / ("level1-art-" + std::to_string(::getpid()));
        std::filesystem::create_directories(overlay);
        for (const char* f :
             {"xmt_wt_mtd.png", "xmt_tool_mts_01.png", "xmt_wt_wz_3.png", "penwu.plist"})
            std::ofstream(overlay / f) << "not what it claims to be";
        gameResetForNewProcess();
        auto services = std::make_unique<RecordingHostServices>();
        host = services.get();
        HostServices::install(std::move(services));
        engine::Harness::Options options;
        options.resourcePaths = {overlay.string(), CAREKIDS_PACK_DIR};
        options.nativeInit = [](int w, int h) { gameNativeInit(w, h); };
        harness = std::make_unique<engine::Harness>(options);
        ASSERT_TRUE(harness->ok());
        harness->advanceFrames(1);
        srand48(11);
    }
    void TearDown() override {
        GameTest::TearDown();
        std::filesystem::remove_all(overlay);
    }
    std::filesystem::path overlay;
};

TEST_F(Level1BrokenArtTest, BuildsWithoutTheDamagedFilesAndStillPlays) {
    ASSERT_NE(openLevel(), nullptr);
    EXPECT_EQ(tool(Tool::kScrubBrush), nullptr);
    EXPECT_EQ(level->getStain(2), nullptr);
    // An empty stand-in of the frame's size still holds the parts on screen.
    ASSERT_NE(level->getToilet(), nullptr);
    EXPECT_EQ(level->getToilet()->getContentSize(), engine::Size(320, 480));
    EXPECT_NE(level->getStain(0), nullptr);
    EXPECT_EQ(level->getPrompt(3), nullptr);

    std::vector<Vec2> stains;
    for (int i : {0, 1, 3, 4}) stains.push_back(centreOf(level->getStain(i)));
    holdTool(tool(Tool::kSpray), stains);
    EXPECT_EQ(level->getMist(), nullptr);
    EXPECT_EQ(plays("penwu.mp3"), 1);
    lift();
    wait(0.5);
    EXPECT_TRUE(level->isToolUsed(Tool::kSpray));  // the brush it hands over to is missing
    EXPECT_NE(tool(Tool::kShowerHead)->getColor(), engine::Color3B(255, 255, 255));
}

// On a window wider than the reference shape the level's layers are scaled down; every hit
// test still lands where the child drags.
class Level1WideTest : public Level1Test {
protected:
    void SetUp() override {
        start(600, 800);
        srand48(11);
    }
};

TEST_F(Level1WideTest, PlaysThroughWithScaledLayers) {
    ASSERT_NE(openLevel(), nullptr);
    ASSERT_LT(level->getToolLayer()->getScale(), 0.95f);
    sprayStains();
    scrubStains();
    rinseBubbles();
    wipeDrops();
    openSeat();
    plunge();
    squeezeCleaner();
    brushBowl();
    pullHandle();
    wait(6.0);
    EXPECT_EQ(runningScreen(), "MLV_DisplayScene");
    EXPECT_TRUE(store().getBoolForKey(GameKeys::kLevelPassed[0]));
}
