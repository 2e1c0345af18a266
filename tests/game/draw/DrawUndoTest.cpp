#include <string>
#include <vector>

#include "engine/scene/RenderTexture.h"
#include "tests/game/draw/StudioFixture.h"

using engine::Vec2;
using QuilloDraw::Brush;

namespace {

// Every pixel of a layer, for exact comparison.
std::vector<uint8_t> pixelsOf(engine::RenderTexture* layer) {
    engine::RefPtr<engine::Image> image(layer->newImage());
    if (!image) return {};
    return std::vector<uint8_t>(image->data(), image->data() + image->dataSize());
}

Brush* brushOfType(int type) {
    switch (type) {
        case Brush::kLightPen: {
            auto* pen = QuilloDraw::LightPen::create();
            pen->setMainColor({40, 200, 90});
            pen->setShadowColor({40, 200, 90});
            pen->setCenterColor({255, 255, 255});
            return pen;
        }
        case Brush::kDoubleColorPen: {
            auto* pen = QuilloDraw::DoubleColorPen::create();
            pen->setOutsideColor({250, 60, 60});
            pen->setInsideColor({255, 240, 120});
            return pen;
        }
        case Brush::kChalkPen: {
            auto* pen = QuilloDraw::ChalkPen::create();
            pen->setColor({90, 90, 250});
            return pen;
        }
        case Brush::kRandomColorPen:
            return QuilloDraw::RandomColorPen::create();
        case Brush::kStamp: {
            auto* stamp = QuilloDraw::Stamp::create();
            stamp->setFileName(QuilloDraw::QNSingleton<QuilloDraw::ResourcesLoader>::instance()
                                   ->getStampFiles()
                                   .at(2)
                                   .fileName);
            return stamp;
        }
        case Brush::kEraser: {
            auto* eraser = QuilloDraw::Eraser::create();
            eraser->setScale(3.0f);
            return eraser;
        }
        default: {
            auto* pen = QuilloDraw::NormalPen::create();
            pen->setColor({250, 120, 20});
            pen->setScale(2.0f);
            return pen;
        }
    }
}

}  // namespace

class DrawUndoCanvasTest : public DrawCanvasTest {
protected:
    void draw(float y) {
        harness->drag(line(at(0.1f, y), at(0.9f, y - 0.1f)));
        harness->advanceFrames(1);
    }
    std::vector<uint8_t> main() const { return pixelsOf(canvas->getRenderTexture()); }
};

// Over a canvas with a first stroke on it, a stroke of each brush and then undo gives back the
// pixels from before that stroke, exactly; the overlay is empty again.
TEST_F(DrawUndoCanvasTest, UndoOfAStrokeOfEachBrushGivesBackTheFormerPixels) {
    draw(0.5f);  // so that the eraser has something to take away
    ASSERT_TRUE(canvas->canUndo());
    for (int type = Brush::kNormalPen; type <= Brush::kEraser; ++type) {
        SCOPED_TRACE(type);
        canvas->setBrush(brushOfType(type));
        std::vector<uint8_t> before = main();
        size_t steps = canvas->getUndoHistory().stepCount();
        draw(0.55f);
        ASSERT_NE(main(), before) << "the stroke shows";
        EXPECT_EQ(canvas->getUndoHistory().stepCount(), steps + 1);
        ASSERT_TRUE(canvas->undo());
        EXPECT_EQ(main(), before);
        EXPECT_EQ(overlayAt(at(0.5f, 0.5f)).a, 0);
        EXPECT_EQ(canvas->getUndoHistory().stepCount(), steps);
    }
}

TEST_F(DrawUndoCanvasTest, ThreeStrokesAndTwoUndosLeaveTheFirst) {
    std::vector<uint8_t> empty = main();
    draw(0.3f);
    std::vector<uint8_t> first = main();
    draw(0.5f);
    canvas->setBrush(brushOfType(Brush::kStamp));
    harness->tap(at(0.5f, 0.8f));  // a stamp is a step too
    harness->advanceFrames(1);
    EXPECT_EQ(canvas->getUndoHistory().stepCount(), 3u);
    ASSERT_TRUE(canvas->undo());
    ASSERT_TRUE(canvas->undo());
    EXPECT_EQ(main(), first);
    // Drawing goes on from there, and its undo comes back to the first stroke again.
    canvas->setBrush(brushOfType(Brush::kNormalPen));
    draw(0.7f);
    ASSERT_TRUE(canvas->undo());
    EXPECT_EQ(main(), first);
    ASSERT_TRUE(canvas->undo());
    EXPECT_EQ(main(), empty);
    EXPECT_FALSE(canvas->canUndo());
    EXPECT_FALSE(canvas->undo());
    EXPECT_EQ(main(), empty);
}

// Eleven strokes: the first one can no longer be taken back; ten undos leave it alone.
TEST_F(DrawUndoCanvasTest, AtTheBoundTheOldestStepIsDropped) {
    const size_t bound = QuilloDraw::DrawUndoHistory::kDefaultMaxSteps;
    draw(0.05f);
    std::vector<uint8_t> first = main();
    for (size_t i = 0; i < bound; ++i) draw(0.12f + 0.08f * static_cast<float>(i));
    EXPECT_EQ(canvas->getUndoHistory().stepCount(), bound);
    for (size_t i = 0; i < bound; ++i) EXPECT_TRUE(canvas->undo()) << i;
    EXPECT_FALSE(canvas->canUndo());
    EXPECT_EQ(main(), first);
}

// What the canvas was started with stays; a stroke that changes nothing is no step; a stroke
// under way is not cut by an undo.
TEST_F(DrawUndoCanvasTest, UndoStopsAtTheStartNodeAndSkipsStrokesThatChangeNothing) {
    engine::RefPtr<engine::Sprite> start(
        engine::Sprite::create("DrawResources/brush/pen_brush_1.png"));
    ASSERT_TRUE(start);
    start->setScale(8);
    draw(0.3f);
    canvas->setStartNode(start.get());
    EXPECT_FALSE(canvas->canUndo()) << "painting the start node begins the history";
    std::vector<uint8_t> opened = main();

    canvas->setBrush(brushOfType(Brush::kEraser));
    harness->drag(line(at(0.1f, 0.95f), at(0.9f, 0.95f)));  // over bare canvas
    harness->advanceFrames(1);
    EXPECT_FALSE(canvas->canUndo());

    harness->drag(line(at(0.2f, 0.5f), at(0.8f, 0.5f)));  // through the start node
    harness->advanceFrames(1);
    ASSERT_TRUE(canvas->canUndo());
    canvas->setBrush(brushOfType(Brush::kNormalPen));
    harness->touchDown(at(0.3f, 0.2f));
    harness->advanceFrames(1);
    EXPECT_FALSE(canvas->canUndo());
    EXPECT_FALSE(canvas->undo()) << "not while a finger is drawing";
    harness->touchUp(at(0.3f, 0.2f));
    harness->advanceFrames(1);
    ASSERT_TRUE(canvas->undo());
    ASSERT_TRUE(canvas->undo());
    EXPECT_FALSE(canvas->undo());
    EXPECT_EQ(main(), opened);
}

// The steps outlive a lost GL context: after it the undo still gives back exact pixels, and
// what is drawn afterwards is a step like any other.
TEST_F(DrawUndoCanvasTest, StepsSurviveALostContext) {
    draw(0.3f);
    std::vector<uint8_t> first = main();
    draw(0.6f);
    harness->toBackground();
    ASSERT_TRUE(harness->loseContext());
    harness->toForeground();
    harness->advanceFrames(1);
    ASSERT_TRUE(canvas->undo());
    EXPECT_EQ(main(), first);
    draw(0.8f);
    ASSERT_TRUE(canvas->undo());
    EXPECT_EQ(main(), first);
}

class DrawUndoStudioTest : public StudioTest {
protected:
    engine::ControlButton* undoButton() const { return bar()->getUndoButton(); }
    std::vector<uint8_t> main() const {
        return pixelsOf(studio()->getDrawPenCanvas()->getRenderTexture());
    }
    // Leaves the studio; the doodle the display scene was handed back.
    std::vector<uint8_t> leave() {
        tap(bar()->getBackButton());
        harness->advanceFrames(1);
        auto* doodle = dynamic_cast<engine::RenderTexture*>(display->getDoodleNode());
        EXPECT_NE(doodle, nullptr);
        return doodle ? pixelsOf(doodle) : std::vector<uint8_t>();
    }
    // A new display scene with a new studio over it, nothing drawn yet.
    void reopen() {
        srand48(11);
        engine::Director::instance().replaceScene(
            MLV_DisplayScene::scene(nullptr, nullptr, nullptr));
        harness->advanceFrames(1);
        display = dynamic_cast<MLV_DisplayScene*>(harness->findByClass("MLV_DisplayScene"));
        ASSERT_NE(display, nullptr);
        ASSERT_TRUE(openStudio());
    }
};

TEST_F(DrawUndoStudioTest, UndoButtonIsEnabledOnlyWhileThereIsSomethingToTakeBack) {
    ASSERT_TRUE(openStudio());
    ASSERT_NE(undoButton(), nullptr);
    EXPECT_FALSE(undoButton()->isEnabled());
    EXPECT_EQ(undoButton()->getBackgroundSprite(),
              undoButton()->getBackgroundSpriteForState(engine::ControlState::Disabled))
        << "greyed";
    std::vector<uint8_t> opened = main();

    stroke({40, 400}, {280, 380});
    EXPECT_TRUE(undoButton()->isEnabled());
    stroke({40, 200}, {280, 260});
    tap(undoButton());
    EXPECT_TRUE(undoButton()->isEnabled());
    tap(undoButton());
    EXPECT_FALSE(undoButton()->isEnabled());
    EXPECT_EQ(main(), opened);
    tap(undoButton());  // a disabled button does nothing
    EXPECT_EQ(main(), opened);

    // Under an open menu the button takes no tap.
    stroke({40, 300}, {280, 300});
    openPens();
    harness->tap(engine::Harness::worldCenter(undoButton()));
    harness->advanceFrames(1);
    EXPECT_EQ(studio()->getDrawPenCanvas()->getUndoHistory().stepCount(), 1u);
}

// The doodle handed back after a stroke that was undone is the doodle of never drawing it; on
// the next visit undo cannot take away what was drawn before.
TEST_F(DrawUndoStudioTest, DoodleHandedBackIsWhatIsShownAfterTheUndos) {
    ASSERT_TRUE(openStudio());
    stroke({40, 400}, {280, 380});
    std::vector<uint8_t> firstOnly = leave();
    ASSERT_FALSE(firstOnly.empty());

    reopen();
    stroke({40, 400}, {280, 380});
    stroke({40, 200}, {280, 260});
    std::vector<uint8_t> both = main();
    tap(undoButton());
    EXPECT_NE(main(), both) << "the second stroke showed, and went";
    std::vector<uint8_t> undone = leave();
    EXPECT_EQ(undone, firstOnly);

    ASSERT_TRUE(openStudio());  // the same display scene: the doodle is lent again
    EXPECT_FALSE(undoButton()->isEnabled());
    std::vector<uint8_t> lent = main();
    stroke({40, 300}, {280, 300});
    tap(undoButton());
    EXPECT_EQ(main(), lent);
    EXPECT_FALSE(undoButton()->isEnabled());
}

// The undo button sits in the bar at the far end, clear of the other four, in a phone, a
// tablet and a landscape window.
TEST_F(DrawUndoStudioTest, UndoButtonFitsBesideTheOtherFourInEveryWindow) {
    const struct { int w, h; } windows[] = {{480, 800}, {768, 1024}, {800, 480}};
    for (const auto& window : windows) {
        SCOPED_TRACE(testing::Message() << window.w << " x " << window.h);
        stop();
        start(window.w, window.h);
        reopen();
        engine::Size screen = engine::Director::instance().winSize();
        auto box = [](const engine::Node* n) {
            return n->getParent()->nodeToWorldTransform().applyRect(n->boundingBox());
        };
        engine::Rect undo = box(undoButton());
        EXPECT_GE(undo.origin.x, 0);
        EXPECT_LE(undo.origin.x + undo.size.width, screen.width);
        EXPECT_LE(undo.origin.y + undo.size.height, screen.height);
        EXPECT_GE(undo.origin.y, screen.height - QuilloDraw::DrawScene::kTopBarHeight);
        for (const engine::Node* other : std::initializer_list<const engine::Node*>{
                 bar()->getBackButton(), bar()->getPenButton(), bar()->getStampButton(),
                 bar()->getEraserButton()})
            EXPECT_FALSE(undo.intersectsRect(box(other)));
        stroke({60, 60}, {200, 80});
        look("studio-undo-" + std::to_string(window.w) + "x" + std::to_string(window.h));
        EXPECT_TRUE(harness->tapNode(undoButton()));
        harness->advanceFrames(1);
        EXPECT_FALSE(undoButton()->isEnabled()) << "the tap reached it";
    }
}
