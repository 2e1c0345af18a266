/*
 * Drives the drawing studio with simulated taps, strokes and back-key presses, then compares what
 * the bar, menus, brush and canvas hold. A test begins from a display scene, opens the studio over
 * it and works through the fixture's helpers. Closing a menu takes several frames, so a test that
 * needs it gone advances kMenuFrames first. Menus, brushes and icons are looked up again after
 * such steps instead of being kept. The later tests also follow the picture and doodle as they
 * pass between the studio and the display scene.
 */
#include <string>

#include "game/app/ZRLanguages.h"
#include "game/draw/DrawPenIcon.h"
#include "tests/game/draw/StudioFixture.h"

using engine::Vec2;
using QuilloDraw::Brush;

namespace {

// The pen icon on the pen button's normal background.
QuilloDraw::DrawPenIcon* penIconOf(QuilloDraw::DrawTopBar* bar) {
    // The icon is a child of the button's Normal-state background sprite, so it is found by its
    // type among that sprite's children. The result is null when there is none, and callers fetch
    // it again after a pick.
    engine::NineSliceSprite* bg =
        bar->getPenButton()->getBackgroundSpriteForState(engine::ControlState::Normal);
    for (engine::Node* child : bg->getChildren())
        if (auto* icon = dynamic_cast<QuilloDraw::DrawPenIcon*>(child)) return icon;
    return nullptr;
}

// Expected titles go through the same language table by key, so the tests do not depend on which
// language is current. Keys that differ only in case are separate lookups.
const std::string& text(const char* key) {
    return ZRSupports::ZRLanguages::curLanguages()->valueForString(key);
}

}  // namespace

using DrawSceneTest = StudioTest;

TEST_F(DrawSceneTest, PenButtonFollowsTheMenuAtOnceAndTheBrushOnlyOnClose) {
    ASSERT_TRUE(openStudio());
    const auto& used = catalogue().getUsedColors();
    EXPECT_EQ(studio()->getDrawPenCanvas()->getBrush()->getBrushType(), Brush::kNormalPen);
    EXPECT_EQ(bar()->getSelectedButtonType(), QuilloDraw::DrawTopBar::kPens);

    openPens();
    pickType(3);  // chalk, in its stored colour (index 1)
    QuilloDraw::DrawPenIcon* icon = penIconOf(bar());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getPenType(), 3);
    // The tint is the stored colour of the type just picked, though no colour has been tapped yet.
    EXPECT_EQ(icon->spritesTinted(QuilloDraw::DrawPenIcon::kMain).at(0)->getColor(), used[1]);
    EXPECT_EQ(studio()->getDrawPenCanvas()->getBrush()->getBrushType(), Brush::kNormalPen)
        << "the brush waits for the menu to close";
    EXPECT_EQ(pensMenu()->getTitleLabel()->getString(), text("Chalk"));

    pickColour(20);  // reports the change, then closes
    icon = penIconOf(bar());
    EXPECT_EQ(icon->spritesTinted(QuilloDraw::DrawPenIcon::kMain).at(0)->getColor(), used[20]);
    auto* chalk = dynamic_cast<QuilloDraw::ChalkPen*>(studio()->getDrawPenCanvas()->getBrush());
    ASSERT_NE(chalk, nullptr);
    EXPECT_EQ(chalk->getColor(), used[20]);
    // The slider was not moved, so the chalk comes with a scale of 1.
    EXPECT_FLOAT_EQ(chalk->getScale(), 1.0f);
}

TEST_F(DrawSceneTest, PensMenuKeepsEachTypesColourAndWidth) {
    ASSERT_TRUE(openStudio());
    openPens();
    QuilloDraw::DrawPensMenu* menu = pensMenu();
    // Chalk in colour 5, widened; then the pencil and back: the chalk's cell and width return.
    pickType(3);
    slideWidthTo(1.0f);
    tap(menu->getPensListLayer()->getAllButtons().at(5));  // reports, then closes
    // The close has to run out before openPens(), and the menu pointer taken before it is replaced
    // below.
    harness->advanceFrames(kMenuFrames);
    openPens();
    menu = pensMenu();
    EXPECT_EQ(menu->getPensListLayer()->getSelectedIndex(), 5);
    EXPECT_NEAR(menu->getPenWidthSlider()->getValue(), 1.0f, 1e-4);
    pickType(0);
    // The pencil shows its own cell 3 and width 0.25, so the chalk's 5 and 1.0 did not leak into
    // it.
    EXPECT_EQ(menu->getPensListLayer()->getSelectedIndex(), 3);
    EXPECT_NEAR(menu->getPenWidthSlider()->getValue(), 0.25f, 1e-4);
    pickType(3);
    EXPECT_EQ(menu->getPensListLayer()->getSelectedIndex(), 5);
    // The selected cell is the disabled one, which is how the list keeps a second tap on it from
    // reporting.
    EXPECT_FALSE(menu->getPensListLayer()->getAllButtons().at(5)->isEnabled());
    EXPECT_NEAR(menu->getPenWidthSlider()->getValue(), 1.0f, 1e-4);
    // Both width pairs in this test fit 0.5 + 2 x slider: 1.0 gives 2.5 here, and 0.25 gives 1.0
    // for the highlighter.
    EXPECT_FLOAT_EQ(menu->getPenWidthIndicator()->getScale(), 2.5f);

    // The highlighter's stored 0.5 is the slider at 0.25 and the indicator at 1.0.
    pickType(1);
    EXPECT_NEAR(menu->getPenWidthSlider()->getValue(), 0.25f, 1e-4);
    EXPECT_FLOAT_EQ(menu->getPenWidthIndicator()->getScale(), 1.0f);

    // The random pen: one cell, selected already, so only close or back leave.
    pickType(4);
    ASSERT_EQ(menu->getPensListLayer()->getAllButtons().count(), 1u);
    EXPECT_FALSE(menu->getPensListLayer()->getAllButtons().at(0)->isEnabled());
    tap(menu->getPensListLayer()->getAllButtons().at(0));
    EXPECT_NE(pensMenu(), nullptr);
    EXPECT_EQ(menu->getTitleLabel()->getString(), text("Color Pen"));

    // Switching to the two-colour pen in the menu titles it "Two-color Pen"; opening the menu
    // on it, "Two-color pen".
    pickType(2);
    EXPECT_EQ(menu->getTitleLabel()->getString(), text("Two-color Pen"));
    // No colour was tapped for this type, so this shows that the close button alone also hands the
    // brush over.
    tap(menu->getCloseButton());
    harness->advanceFrames(kMenuFrames);
    EXPECT_EQ(studio()->getDrawPenCanvas()->getBrush()->getBrushType(), Brush::kDoubleColorPen);
    openPens();
    EXPECT_EQ(pensMenu()->getTitleLabel()->getString(), text("Two-color pen"));
}

TEST_F(DrawSceneTest, StampsMenuMarksTheCurrentStampAndPicksAnother) {
    ASSERT_TRUE(openStudio());
    openStamps();
    QuilloDraw::DrawStampsListLayer* list = stampsMenu()->getStampsListLayer();
    const auto& cells = list->getAllButtons();
    ASSERT_EQ(cells.count(), 24u);
    EXPECT_FALSE(cells.at(0)->isEnabled());
    // World y grows upwards, so the first cell lies left of the last and has the larger y.
    Vec2 first = engine::Harness::worldCenter(cells.at(0));
    Vec2 last = engine::Harness::worldCenter(cells.at(23));
    EXPECT_LT(first.x, last.x);
    EXPECT_GT(first.y, last.y);  // top-left and bottom-right
    // Opening the menu marks stamp 0 but leaves the pencil as the brush until a stamp is picked.
    EXPECT_EQ(studio()->getDrawPenCanvas()->getBrush()->getBrushType(), Brush::kNormalPen);

    tap(cells.at(6));
    EXPECT_EQ(bar()->getStampSelectedIndex(), 6) << "the stamp button follows at once";
    harness->advanceFrames(kMenuFrames);
    EXPECT_EQ(stampsMenu(), nullptr);
    auto* stamp = dynamic_cast<QuilloDraw::Stamp*>(studio()->getDrawPenCanvas()->getBrush());
    ASSERT_NE(stamp, nullptr);
    // Cells count from 0 and the file names from 1, so cell 6 gives stamp_7.png.
    EXPECT_EQ(stamp->getFileName(), "stamp_7.png");

    openStamps();
    EXPECT_FALSE(stampsMenu()->getStampsListLayer()->getAllButtons().at(6)->isEnabled());
    tap(stampsMenu()->getStampsListLayer()->getAllButtons().at(6));  // the marked one: nothing
    EXPECT_NE(stampsMenu(), nullptr);
}

TEST_F(DrawSceneTest, EraserChosenTwiceKeepsItsScale) {
    ASSERT_TRUE(openStudio());
    // The second pass chooses the eraser while it is already chosen; a scale applied on top of the
    // old one would no longer read 3.
    for (int i = 0; i < 2; ++i) {
        tap(bar()->getEraserButton());
        auto* eraser = dynamic_cast<QuilloDraw::Eraser*>(studio()->getDrawPenCanvas()->getBrush());
        ASSERT_NE(eraser, nullptr);
        EXPECT_FLOAT_EQ(eraser->getScale(), 3.0f);
        EXPECT_EQ(bar()->getSelectedButtonType(), QuilloDraw::DrawTopBar::kEraser);
        EXPECT_TRUE(bar()->getEraserButton()->isSelected());
        EXPECT_FALSE(bar()->getPenButton()->isSelected());
    }
}

TEST_F(DrawSceneTest, BackKeyClosesAnOpenMenuAndOnlyThenLeaves) {
    ASSERT_TRUE(openStudio());
    openPens();
    harness->pressBack();
    harness->advanceFrames(kMenuFrames);
    EXPECT_EQ(pensMenu(), nullptr);
    ASSERT_NE(studio(), nullptr);
    // Two scenes are the display scene and the studio above it, so the first back press closed the
    // menu alone.
    EXPECT_EQ(engine::Director::instance().sceneCount(), 2u);
    EXPECT_EQ(hostCalls("showExitConfirmDlg"), 0u);

    // Gives the studio a doodle to hand back, which the checks on the display scene's doodle node
    // rely on.
    stroke({60, 200}, {200, 200});
    harness->pressBack();
    harness->advanceFrames(1);
    EXPECT_EQ(studio(), nullptr);
    EXPECT_EQ(engine::Director::instance().sceneCount(), 1u);
    EXPECT_EQ(hostCalls("showExitConfirmDlg"), 0u);
    // The picture is back under the display scene's content, the doodle over it.
    EXPECT_EQ(display->getPictureNode()->getParent(), display->getContentLayer());
    // The background hangs on the running scene itself, unlike the picture and the doodle, which
    // belong to the content layer.
    EXPECT_EQ(display->getBackgroundLayer()->getParent(),
              engine::Director::instance().getRunningScene());
    ASSERT_NE(dynamic_cast<engine::RenderTexture*>(display->getDoodleNode()), nullptr);
    EXPECT_EQ(display->getDoodleNode()->getParent(), display->getContentLayer());
}

TEST_F(DrawSceneTest, TouchesOutsideAnOpenMenuReachNothing) {
    ASSERT_TRUE(openStudio());
    openPens();
    QuilloDraw::DrawPenCanvas* canvas = studio()->getDrawPenCanvas();
    // The probe lies on the path of the stroke below, which runs from x 5 to 40 at y 20, so paint
    // getting through would show in its alpha.
    Rgba before = layerAt(canvas->getRenderTexture(), {20, 20});
    stroke({5, 20}, {40, 20});  // below the panel
    tap(bar()->getEraserButton());
    // The tool is still the pens, so the tap on the eraser did not reach the bar.
    EXPECT_EQ(studio()->getTool(), QuilloDraw::DrawScene::kPens);
    EXPECT_EQ(layerAt(canvas->getRenderTexture(), {20, 20}).a, before.a);
    EXPECT_NE(pensMenu(), nullptr);
}

TEST_F(DrawSceneTest, DoodleSurvivesALostContext) {
    const engine::Color3B red = catalogue().getUsedColors()[18];
    ASSERT_TRUE(openStudio());
    openPens();
    pickColour(18);
    stroke({60, 200}, {260, 200});
    harness->toBackground();
    ASSERT_TRUE(harness->loseContext());
    harness->toForeground();
    harness->advanceFrames(2);
    engine::RefPtr<engine::Image> shown(harness->capture());
    // x 160 is the middle of the stroke from 60 to 260, well away from its ends.
    EXPECT_TRUE(close(at(shown.get(), {160, 200}), red)) << at(shown.get(), {160, 200});

    // The second loss comes after the studio is left, so it tests the doodle held by the display
    // scene, this time through the saved file.
    tap(bar()->getBackButton());
    harness->toBackground();
    ASSERT_TRUE(harness->loseContext());
    harness->toForeground();
    harness->advanceFrames(2);
    display->screenshotsClickCallBack(nullptr);
    engine::RefPtr<engine::Image> saved(
        engine::Image::createWithFile(harness->writableDir() + "0.png"));
    ASSERT_TRUE(saved);
    // Maps the studio's stroke point onto the display scene. The picture's point (160, 240)
    // matches studio height (H - 57) / 2; with H = 480 that is 211.5, so y 200 lies 11.5 below it,
    // scaled by the content layer. The x needs no shift, as both are 160.
    Vec2 onDisplay = display->getPictureNode()->convertToWorldSpace({160, 240}) +
                     Vec2(0, 200 - (engine::Director::instance().winSize().height - 57) / 2) *
                         display->getContentLayer()->getScale();
    EXPECT_TRUE(close(at(saved.get(), onDisplay), red)) << at(saved.get(), onDisplay);
}

TEST_F(DrawSceneTest, FirstVisitStartsTransparentAndLogsItsTimedEvent) {
    ASSERT_TRUE(openStudio());
    QuilloDraw::DrawPenCanvas* canvas = studio()->getDrawPenCanvas();
    for (Vec2 p : {Vec2(20, 20), Vec2(160, 240), Vec2(300, 460)})
        EXPECT_EQ(layerAt(canvas->getRenderTexture(), p).a, 0);
    EXPECT_EQ(hostCalls("logFlurryTimedEvent DrawScene"), 1u);
    EXPECT_EQ(hostCalls("showLoadingIndicator"), 1u);
    // One show and one hide: the busy indicator is not left up after a normal opening.
    EXPECT_EQ(hostCalls("hideLoadingIndicator"), 1u);
}

// A design area too low for the canvas under the bar: no studio, the busy indicator goes away
// and the display scene keeps its picture. The game shows a wide window upright between bars,
// so the low area is made by laying the design over the whole 480 x 60 window.
TEST_F(DrawSceneTest, StudioThatCannotBeBuiltHidesTheIndicatorAndLendsNothing) {
    stop();
    start(480, 60);
    engine::Director::instance().setDesignResolutionSize(320, 0);
    GameSharedService::getGameInstance()->finishedScene = 1;
    // The display scene is built after the design size changes, and display must point at this new
    // one before it is used again.
    engine::Director::instance().replaceScene(MLV_DisplayScene::scene(nullptr, nullptr, nullptr));
    harness->advanceFrames(1);
    display = dynamic_cast<MLV_DisplayScene*>(harness->findByClass("MLV_DisplayScene"));
    ASSERT_NE(display, nullptr);
    // Calls the factory directly because the null result itself is what is checked.
    EXPECT_EQ(QuilloDraw::DrawScene::scene(display), nullptr);
    EXPECT_EQ(hostCalls("showLoadingIndicator"), 1u);
    EXPECT_EQ(hostCalls("hideLoadingIndicator"), 1u);
    // The picture was not moved to a studio that does not exist, and no second scene was pushed.
    EXPECT_EQ(display->getPictureNode()->getParent(), display->getContentLayer());
    EXPECT_EQ(engine::Director::instance().sceneCount(), 1u);
}
