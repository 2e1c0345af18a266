/*
 * Checks the intro screen shown before a level, and what the back key does on three screens. The
 * intro tests show a scene for one level, reach its two buttons through the corner layers, and
 * step the clock around delayed actions. Host calls are counted, which reveals an action that ran
 * twice or too early. The back key test runs one sequence over a table of scene makers.
 */
#include <string>

#include "engine/render/TextureCache.h"
#include "game/flow/MLV_DisplayScene.h"
#include "game/flow/MLV_SelectLevelTipLayer.h"
#include "tests/game/flow/FlowFixture.h"

using engine::Vec2;

namespace {

// Gives an empty string for a null node or one that is not a sprite, so a wrong child fails the
// name comparison instead of crashing.
std::string baseName(const engine::Node* node) {
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    if (!sprite) return "";
    const std::string& f = sprite->textureFile();
    return f.substr(f.find_last_of('/') + 1);
}

class IntroTest : public FlowTest {
protected:
    MLV_SelectLevelTipLayer* intro() const {
        return dynamic_cast<MLV_SelectLevelTipLayer*>(
            harness->findByClass("MLV_SelectLevelTipLayer"));
    }
    // Relies on the layer's first child being the menu and the menu's first child being the
    // button; the cast does not check it.
    engine::MenuItem* button(engine::Layer* layer) const {
        engine::Node* menu = layer->getChildren().at(0);
        return static_cast<engine::MenuItem*>(menu->getChildren().at(0));
    }
};

TEST_F(IntroTest, ShowsTheLevelPictureAndTitleUnderTheBand) {
    show(MLV_SelectLevelTipLayer::scene(3));
    ASSERT_NE(intro(), nullptr);
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    ASSERT_EQ(scene->getChildrenCount(), 4u);
    EXPECT_STREQ(scene->getChildren()[0]->className(), "ZRBgLayer");
    EXPECT_EQ(scene->getChildren()[1], intro());
    EXPECT_EQ(scene->getChildren()[2], intro()->getLeftTopLayer());
    EXPECT_EQ(scene->getChildren()[3], intro()->getRightTopLayer());

    const auto& kids = intro()->getChildren();
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_EQ(baseName(kids[0]), "ui_tsjm_3.png");
    // The height is 42 percent of the 480 point screen, which is 201.6.
    EXPECT_EQ(kids[0]->getPosition(), Vec2(160, 480 * 0.42f));
    EXPECT_EQ(baseName(kids[1]), "ui_tsjm_bb.png");
    EXPECT_EQ(kids[1]->getAnchorPoint(), Vec2(0.5f, 1));
    EXPECT_FLOAT_EQ(kids[1]->getScaleX(),
                    engine::Director::instance().winSize().width / kids[1]->getContentSize().width);
    EXPECT_EQ(baseName(kids[2]), "ui_tsjm_9.png");
    EXPECT_FLOAT_EQ(kids[2]->getPositionY(), 480 - kids[1]->getContentSize().height * 0.45f);

    engine::MenuItem* play = button(intro()->getRightTopLayer());
    engine::Size p = play->getContentSize();
    // Half the button's size is taken off each side, so its edges meet the top right corner
    // whatever the picture's size.
    EXPECT_EQ(play->getPosition(), Vec2(320 - p.width / 2, 480 - p.height / 2));
    engine::MenuItem* back = button(intro()->getLeftTopLayer());
    engine::Size b = back->getContentSize();
    EXPECT_EQ(back->getPosition(), Vec2(b.width / 2, 480 - b.height / 2));
}

TEST_F(IntroTest, PlayTappedTwiceStartsTheLevelOnceAfterTheDelay) {
    show(MLV_SelectLevelTipLayer::scene(1));
    engine::MenuItem* play = button(intro()->getRightTopLayer());
    ASSERT_TRUE(harness->tapNode(play));
    EXPECT_FALSE(play->isEnabled());
    // The result is ignored on purpose, since the button is disabled by now and the tap may find
    // nothing.
    harness->tapNode(play);
    // The level starts between 0.5 and 0.65 seconds after the tap. The later full second gives a
    // second start time to show up in the count.
    wait(0.5);
    EXPECT_EQ(screen(), "MLV_SelectLevelTipLayer");
    wait(0.15);
    EXPECT_EQ(screen(), "MLV_StoolCleanScene");
    wait(1);
    EXPECT_EQ(hostCalls("logFlurryEvent MLV_StoolCleanScene"), 1u);  // built once
}

TEST_F(IntroTest, BackReturnsToTheMapAndTheOfferIsAskedOnce) {
    show(MLV_SelectLevelTipLayer::scene(2));
    // The offer is requested between 0.5 and 0.7 seconds after the screen appears, and another
    // second brings no repeat.
    wait(0.5);
    EXPECT_EQ(hostCalls("loadChartBoost"), 0u);
    wait(0.2);
    EXPECT_EQ(hostCalls("loadChartBoost"), 1u);
    wait(1);
    EXPECT_EQ(hostCalls("loadChartBoost"), 1u);
    int sounds = effects("sub_button.wav");
    ASSERT_TRUE(harness->tapNode(button(intro()->getLeftTopLayer())));
    EXPECT_EQ(effects("sub_button.wav"), sounds + 1);
    EXPECT_EQ(screen(), "MLV_SelectLevelScene");
}

}  // namespace

namespace {

class BackKeyTest : public FlowTest {};

// The back key on a flow screen only asks the host for its exit dialog.
TEST_F(BackKeyTest, BackKeyAsksForTheExitDialogAndStays) {
    struct Case {
        const char* screen;
        // A function pointer delays building each scene until its turn in the loop, after the car
        // index is stored.
        engine::Scene* (*make)();
    };
    const Case cases[] = {
        {"MLV_SelectLevelScene", [] { return MLV_SelectLevelScene::scene(); }},
        {"MLV_SelectLevelTipLayer", [] { return MLV_SelectLevelTipLayer::scene(2); }},
        {"MLV_DisplayScene", [] { return MLV_DisplayScene::scene(nullptr, nullptr, nullptr); }},
    };
    for (const Case& c : cases) {
        // Without this a new player's car would drive to house 1 and open the intro, changing the
        // screen under test.
        setInt(GameKeys::kLevelIndexCarIn, 1);  // the map's car stands still
        show(c.make());
        // Calls add up over the cases, so each one is compared with its own starting count.
        size_t before = hostCalls("showExitConfirmDlg");
        harness->pressBack();
        harness->advanceFrames(2);
        EXPECT_EQ(hostCalls("showExitConfirmDlg"), before + 1) << c.screen;
        EXPECT_EQ(screen(), c.screen);
    }
}

}  // namespace
