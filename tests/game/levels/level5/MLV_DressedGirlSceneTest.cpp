/*
 * Taps through the dress-up level and checks its garments, layout, sounds and hand-over to the
 * display scene. The helpers work on the scene held in `level`, so a test must set it first,
 * through openLevel() or by looking it up after the intro. Choosing an item goes from a category
 * button to its picker to a cell, with a wait after each tap because the picker takes time to grow
 * and to close. A garment counts as worn when its sprite shows the same cached texture as the
 * item's picture, and item 0 stands for the undressed state.
 */
#include <cstdlib>
#include <string>

#include "engine/fx/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/Director.h"
#include "engine/stage/SceneTransition.h"
#include "engine/ui/MenuItem.h"
#include "game/app/GameSharedService.h"
#include "game/flow/MLV_DisplayScene.h"
#include "game/flow/MLV_SelectLevelTipLayer.h"
#include "game/levels/MLV_DressedGirlScene.h"
#include "tests/game/support/GameFixture.h"

using namespace engine;

namespace {

using Dress = MLV_DressedGirlScene;

// The dress-up level on the pack, played as a child would: every point comes from the node
// tree.
class DressTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Seeded after the base set-up, so the drand48 sequence starts at the same place for each
        // test.
        srand48(5);
    }
    Dress* openLevel() {
        Director::instance().replaceScene(Dress::scene());
        harness->advanceFrames(1);
        // Null if the scene did not come up, which is why callers assert on the result.
        level = dynamic_cast<Dress*>(harness->findByClass("MLV_DressedGirlScene"));
        return level;
    }
    void wait(double seconds) { harness->advanceSeconds(seconds); }
    // Opens the picker of a category and lets it grow.
    ZRScrollView* openPicker(int category) {
        // Null tells the caller that the tap missed; a picker that failed to open gives null from
        // getPicker() instead.
        if (!harness->tapNode(level->getToolButton(category))) return nullptr;
        wait(0.35);
        return level->getPicker();
    }
    // Opens the category's picker, taps item n (1-12) and lets the picker close.
    bool choose(int category, int item) {
        ZRScrollView* picker = openPicker(category);
        if (!picker) return false;
        // Items count from 1 and cells from 0, so item 12 is cell 11. Item 0 is not a valid
        // argument: it would turn into a huge index.
        MenuItem* cell = picker->getCells().at(static_cast<size_t>(item - 1));
        if (!cell || !harness->tapNode(cell)) return false;
        wait(0.35);
        return true;
    }
    static void expectNear(Vec2 got, Vec2 want) {
        EXPECT_NEAR(got.x, want.x, 1e-3);
        EXPECT_NEAR(got.y, want.y, 1e-3);
    }
    // The cache hands back one texture object per file, and wears() relies on that when it
    // compares pointers rather than pixels.
    Texture* picture(const std::string& file) { return TextureCache::instance().addImage(file); }
    bool wears(int category, int item) {
        Sprite* garment = level->getGarment(category);
        return garment && garment->getTexture() == picture(Dress::wornPicture(category, item));
    }
    bool undressed() {
        for (int c = 1; c <= Dress::kCategoryCount; ++c)
            if (!wears(c, 0)) return false;
        return true;
    }

    // Not owned: the running scene keeps it alive, so it must not be used once the display scene
    // has taken over.
    Dress* level = nullptr;
};

TEST_F(DressTest, PlaysFromTheIntroThroughEveryKindToTheDisplayScene) {
    Director::instance().replaceScene(MLV_SelectLevelTipLayer::scene(5));
    harness->advanceFrames(1);
    auto* intro =
        dynamic_cast<MLV_SelectLevelTipLayer*>(harness->findByClass("MLV_SelectLevelTipLayer"));
    ASSERT_NE(intro, nullptr);
    Node* menu = intro->getRightTopLayer()->getChildren().at(0);
    ASSERT_TRUE(harness->tapNode(menu->getChildren().at(0)));
    wait(0.7);
    level = dynamic_cast<Dress*>(harness->findByClass("MLV_DressedGirlScene"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(hostCalls("logFlurryEvent MLV_DressedGirlScene"), 1u);
    EXPECT_TRUE(undressed());
    EXPECT_FALSE(level->getUndoButton()->isVisible());

    // Every kind once; the first tap on a freshly opened picker chooses.
    const int items[Dress::kCategoryCount + 1] = {0, 3, 7, 12, 1, 9};
    // Entry 0 of the table is a filler because categories start at 1: category 1 takes item 3 and
    // category 5 takes item 9.
    for (int c = 1; c <= Dress::kCategoryCount; ++c) {
        ASSERT_TRUE(choose(c, items[c])) << c;
        EXPECT_TRUE(wears(c, items[c])) << c;
        EXPECT_EQ(harness->findByClass("ZRPopLayer"), nullptr) << c;
    }
    EXPECT_TRUE(level->getUndoButton()->isVisible());
    look("level5_dressed");

    // One tap takes off all five kinds together, not just the last one chosen.
    ASSERT_TRUE(harness->tapNode(level->getUndoButton()));
    EXPECT_TRUE(undressed());
    EXPECT_FALSE(level->getUndoButton()->isVisible());

    // Only two kinds are put on again, so the hand-over below is checked for worn garments and for
    // a kind left at its undressed picture.
    ASSERT_TRUE(choose(2, 5));
    ASSERT_TRUE(choose(3, 8));
    // The sound may have played earlier in the run, so the checks compare against this count
    // instead of a fixed number.
    int buttonSounds = audio().playCount("main_button.wav");
    EXPECT_FALSE(store().getBoolForKey("LEVEL_5_PASSED", false));
    ASSERT_TRUE(harness->tapNode(level->getNextButton()));
    EXPECT_TRUE(store().getBoolForKey("LEVEL_5_PASSED", false));
    EXPECT_EQ(GameSharedService::getGameInstance()->finishedScene, 6);
    EXPECT_EQ(audio().playCount("main_button.wav"), buttonSounds + 1);
    // A second tap while the scene is already changing must not trigger the button again. Its
    // result is ignored, since the tap need not reach anything.
    harness->tapNode(level->getNextButton());
    EXPECT_EQ(audio().playCount("main_button.wav"), buttonSounds + 1);
    // A 0.2 s fade into the display scene.
    EXPECT_NE(dynamic_cast<SceneTransition*>(harness->runningScene()), nullptr);
    wait(0.3);
    auto* display = dynamic_cast<MLV_DisplayScene*>(harness->findByClass("MLV_DisplayScene"));
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(dynamic_cast<SceneTransition*>(harness->runningScene()), nullptr);
    // The girl is handed over with what she wears.
    Node* top = harness->findByTexture(Dress::wornPicture(2, 5));
    Node* skirt = harness->findByTexture(Dress::wornPicture(3, 8));
    ASSERT_NE(top, nullptr);
    ASSERT_NE(skirt, nullptr);
    // Being found in the tree is not enough; the garment must also be live in the scene now on
    // show.
    EXPECT_TRUE(top->isRunning());
    EXPECT_NE(harness->findByTexture(Dress::wornPicture(1, 0)), nullptr);
    EXPECT_EQ(harness->findByTexture("ui_gys_yj_1.png"), nullptr);
    look("level5_display");
    EXPECT_EQ(harness->missingResources(), 0);
}

TEST_F(DressTest, LaysOutTheColumnTheGirlAndTheButtons) {
    ASSERT_NE(openLevel(), nullptr);
    // Top to bottom: 2, 3, 4, 5, 1, 1 point apart.
    const int order[] = {2, 3, 4, 5, 1};
    for (int i = 0; i < 5; ++i) {
        MenuItem* b = level->getToolButton(order[i]);
        ASSERT_NE(b, nullptr);
        // Tags follow the category and not the place in the column: category 1, at the bottom, has
        // 6000 and category 5 has 6004.
        EXPECT_EQ(b->getTag(), 5999 + order[i]);
        if (i > 0) {
            MenuItem* above = level->getToolButton(order[i - 1]);
            // y grows upwards, so the button above has the larger value: buttons 50 high would sit
            // 51 apart.
            EXPECT_NEAR(above->getPosition().y - b->getPosition().y, b->getContentSize().height + 1,
                        1e-3);
        }
    }
    expectNear(level->getToolButton(1)->getParent()->getPosition(), {44.8f, 240});
    expectNear(level->getUndoButton()->getPosition(), {57.6f, 28.8f});
    expectNear(level->getNextButton()->getPosition(), {275.2f, 393.6f});

    struct Part {
        int category;
        Vec2 topLeft;
        int z;
    };
    // The z values fall from 6 for category 1 to 2 for category 5, so where garments overlap the
    // lower category number is drawn on top.
    const Part parts[] = {{1, {137, 397}, 6},
                          {2, {100, 372}, 5},
                          {3, {92, 297}, 4},
                          {4, {132, 125}, 3},
                          {5, {113, 270}, 2}};
    for (const Part& p : parts) {
        Sprite* g = level->getGarment(p.category);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->getParent(), level->getGirlLayer());
        // With this anchor the position is the garment's upper left corner; any other anchor would
        // shift the picture while the coordinates stayed the same.
        EXPECT_EQ(g->getAnchorPoint(), Vec2(0, 1));
        EXPECT_EQ(g->getPosition(), p.topLeft) << p.category;
        EXPECT_EQ(g->getZOrder(), p.z) << p.category;
    }
    EXPECT_FLOAT_EQ(level->getHead()->getScaleX(), 0.18f);
    EXPECT_EQ(level->getHead()->getPosition(), Vec2(135, 423.5f));
    look("level5_start");
}

TEST_F(DressTest, AGarmentReplacesTheOneBeforeWithASparkleThatGoesByItself) {
    ASSERT_NE(openLevel(), nullptr);
    ZRScrollView* picker = openPicker(4);
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(picker->isScrollEnabled());
    ASSERT_EQ(picker->getCells().count(), 12u);
    for (size_t i = 0; i < 12; ++i) {
        MenuItem* cell = picker->getCells().at(i);
        // The tag packs category and item as category x 10000 + item, giving 40001 to 40012 here.
        EXPECT_EQ(cell->getTag(), 40000 + static_cast<int>(i) + 1);
        // The thumbnail, above the item's own pictures, at its centre.
        Sprite* thumb = nullptr;
        // The thumbnail is told apart by its z order of 0 alone, so another child added at 0 could
        // be picked up in its place.
        for (Node* child : cell->getChildren())
            if (child->getZOrder() == 0) thumb = dynamic_cast<Sprite*>(child);
        ASSERT_NE(thumb, nullptr);
        EXPECT_EQ(thumb->getTexture(),
                  picture(Dress::thumbnailPicture(4, static_cast<int>(i) + 1)));
        Size s = cell->getContentSize();
        expectNear(thumb->getPosition(), {s.width / 2, s.height / 2});
    }
    look("level5_picker");
    // Cell 1 is item 2, the one checked as worn below.
    ASSERT_TRUE(harness->tapNode(picker->getCells().at(1)));
    // The level drops its picker at the tap, before the closing time has passed.
    EXPECT_EQ(level->getPicker(), nullptr);
    // Looked up straight after the tap, because the sparkle removes itself when it ends.
    auto* sparkle = dynamic_cast<ParticleSystem*>(harness->findByClass("ParticleSystem"));
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->getParent(), level->getGirlLayer());
    EXPECT_EQ(sparkle->getZOrder(), Dress::kSparkleZ);
    expectNear(sparkle->getPosition(), {160, 192});
    wait(0.35);
    EXPECT_TRUE(wears(4, 2));

    ASSERT_TRUE(choose(4, 11));
    EXPECT_TRUE(wears(4, 11));
    EXPECT_EQ(level->getWorn(4), 11);
    for (int c : {1, 2, 3, 5}) EXPECT_TRUE(wears(c, 0)) << c;
    // Outlasts the sparkle of the second garment as well, so none may be left over.
    wait(5);
    EXPECT_EQ(harness->findByClass("ParticleSystem"), nullptr);
}

// Every worn picture of a kind swaps onto one sprite, so all must be the size of its "_0"
// picture: a larger one would show cropped, a smaller one stretched.
TEST_F(DressTest, EveryWornPictureOfAKindIsTheSizeOfItsSprite) {
    ASSERT_NE(openLevel(), nullptr);
    for (int c = 1; c <= Dress::kCategoryCount; ++c) {
        // Nothing has been chosen yet, so this is the size of the undressed picture.
        Size slot = level->getGarment(c)->getContentSize();
        for (int n = 1; n <= Dress::kItemCount; ++n) {
            Texture* t = picture(Dress::wornPicture(c, n));
            ASSERT_NE(t, nullptr) << c << " " << n;
            EXPECT_EQ(t->contentSize(), slot) << Dress::wornPicture(c, n);
        }
    }
    // The loop compares only picture sizes; this real swap shows that the sprite's texture
    // rectangle fits the new picture and that its corner stays put.
    ASSERT_TRUE(choose(5, 6));
    Sprite* socks = level->getGarment(5);
    EXPECT_EQ(socks->getTextureRect().size, picture(Dress::wornPicture(5, 6))->contentSize());
    EXPECT_EQ(socks->getPosition(), Vec2(113, 270));
}

TEST_F(DressTest, CancelLeavesTheGirlAsSheWasAndAnotherKindCanBeOpened) {
    ASSERT_NE(openLevel(), nullptr);
    ASSERT_TRUE(choose(1, 4));
    ZRScrollView* picker = openPicker(2);
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(harness->tapNode(picker->getCancelItem()));
    EXPECT_EQ(audio().playCount("sub_button.wav"), 1);
    // Has to come before the wait: the cells can be reached only while the picker is still
    // closing, and afterwards its layer is gone.
    harness->tapNode(picker->getCells().at(0));  // during the close: nothing
    wait(0.35);
    EXPECT_EQ(harness->findByClass("ZRPopLayer"), nullptr);
    EXPECT_TRUE(wears(1, 4));
    EXPECT_TRUE(wears(2, 0));
    // Opens the cancelled kind once more, which fails if the cancel left the level believing a
    // picker was still open.
    ASSERT_TRUE(choose(2, 12));
    EXPECT_TRUE(wears(2, 12));
}

TEST_F(DressTest, TheHubOpensOverTheLevelAndLeavesItAsItWas) {
    ASSERT_NE(openLevel(), nullptr);
    ASSERT_TRUE(choose(3, 2));
    Node* gift = harness->findByTexture("ui_gift.png");
    while (gift && !dynamic_cast<MenuItem*>(gift)) gift = gift->getParent();
    ASSERT_NE(gift, nullptr);
    // The gift button shares its x with the next button.
    EXPECT_NEAR(Harness::worldCenter(gift).x, 275.2f, 0.01f);
    wait(0.5);
    ASSERT_TRUE(harness->tapNode(gift));
    harness->advanceFrames(2);
    EXPECT_NE(harness->findByClass("MiniGameMainPage"), nullptr);
    Director::instance().popScene();
    harness->advanceFrames(2);
    // The same address means the level was kept under the hub and not built anew, so the checks
    // through `level` below still hold.
    ASSERT_EQ(harness->findByClass("MLV_DressedGirlScene"), level);
    EXPECT_TRUE(wears(3, 2));
    EXPECT_TRUE(level->getUndoButton()->isVisible());
}

}  // namespace
