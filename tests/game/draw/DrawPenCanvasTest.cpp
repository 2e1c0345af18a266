/*
 * Draws on the canvas by touches and direct calls, and checks which pixels and stamps come out. A
 * brush given to the canvas is turned into sprites, which are stamped along the segments between
 * touch samples. Pens with a second line keep it on an overlay until the touch ends or is
 * cancelled, when it is merged into the main layer. Where spacing or rotation matters, a recording
 * sprite takes the place of the brush's own and notes the stamps instead of painting. The tests
 * also cover the eraser, bad brushes, the canvas's lifetime and a lost graphics context.
 */
#include <cstdlib>
#include <functional>
#include <set>

#include "tests/game/draw/DrawFixture.h"

using engine::Color3B;
using engine::Vec2;
using namespace QuilloDraw;

namespace {

// A brush sprite that only remembers where and how it was stamped.
class RecordingSprite : public engine::Sprite {
public:
    // A copy taken at the moment of drawing, because the canvas moves one and the same sprite from
    // stamp to stamp.
    struct Stamp {
        Vec2 position;
        float rotation;
    };
    // Has a size and a scale but no picture; the chalk's spacing is worked out from these two
    // alone.
    static RecordingSprite* create(float width, float scale) {
        RecordingSprite* s = engine::createAutoreleased<RecordingSprite>();
        s->setContentSize({width, width});
        s->setScale(scale);
        return s;
    }
    // Paints nothing, so the tests using this sprite read the list, which is in the order of
    // drawing.
    void draw(engine::Renderer&, const engine::Affine&) override {
        stamps.push_back({getPosition(), getRotation()});
    }
    std::vector<Stamp> stamps;
};

// The pen is autoreleased: it must be handed to the canvas, or held by a RefPtr, before frames run
// and the pool lets go of it.
Brush* normalPen(Color3B c, float scale) {
    NormalPen* pen = NormalPen::create();
    pen->setColor(c);
    pen->setScale(scale);
    return pen;
}

// The outside colour is the wide band in the main layer, the inside colour the narrower line kept
// on the overlay during a touch.
Brush* doublePen(Color3B outside, Color3B inside, float scale) {
    DoubleColorPen* pen = DoubleColorPen::create();
    pen->setOutsideColor(outside);
    pen->setInsideColor(inside);
    pen->setScale(scale);
    return pen;
}

}  // namespace

TEST_F(DrawCanvasTest, EveryPenKindPaintsWhereTheFingerWentAndNowhereElse) {
    const auto& used = catalogue().getUsedColors();
    const auto& pairs = catalogue().getDoubleColors();
    struct Case {
        const char* name;
        std::function<Brush*()> make;
        // Checks a pixel on the stroke's centre line.
        std::function<bool(const Rgba&)> onLine;
    } cases[] = {
        {"pencil", [&] { return normalPen(used[3], 1.0f); },
         [&](const Rgba& c) { return near(c, used[3]); }},
        {"highlighter",
         [&] {
             LightPen* pen = LightPen::create();
             pen->setMainColor(used[6]);
             pen->setShadowColor(used[6]);
             pen->setCenterColor(Color3B::white());
             pen->setScale(0.5f);
             return pen;
         },
         // The white centre line lies over the core once merged.
         [&](const Rgba& c) { return near(c, Color3B::white()); }},
        {"two-colour pen",
         [&] { return doublePen(pairs[3].outsideColor, pairs[3].insideColor, 1); },
         [&](const Rgba& c) { return near(c, pairs[3].insideColor); }},
        {"chalk",
         [&] {
             // Chalk leaves a grainy, partly transparent line, so its check asks only for an alpha
             // above 100. In a premultiplied pixel pure red equals the alpha, so at alpha 180 the
             // red must be at least 172, with green and blue near 0.
             ChalkPen* pen = ChalkPen::create();
             pen->setColor(used[18]);  // red
             return pen;
         },
         [&](const Rgba& c) { return c.a > 100 && c.r >= c.a - 8 && c.g < 8 && c.b < 8; }},
        {"random-colour pen", [&] { return RandomColorPen::create(); },
         // Hue-wheel colours are fully saturated.
         [&](const Rgba& c) {
             // The pen's colour is random, so the check looks at the spread between the strongest
             // and weakest channel: a grey has none, a saturated hue close to 255.
             return c.a > 230 && std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 150;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the stroke of the pen before, which could otherwise pass for this one's.
        canvas->getRenderTexture()->clear(0, 0, 0, 0);
        // The brush is made only when its turn comes, because the frames run by an earlier drag
        // would have released it from the pool.
        canvas->setBrush(c.make());
        harness->drag(line(at(0.15f, 0.5f), at(0.85f, 0.5f)));

        // These points lie inside the stroke, which runs from 0.15 to 0.85 of the width.
        for (float fx : {0.2f, 0.35f, 0.5f, 0.65f, 0.8f}) {
            Rgba got = mainAt(at(fx, 0.5f));
            EXPECT_TRUE(c.onLine(got)) << "at x " << fx << ": " << got;
        }
        // Two points lie a tenth of the height above and below the line, two a tenth of the width
        // beyond its ends.
        for (Vec2 away : {at(0.5f, 0.6f), at(0.5f, 0.4f), at(0.05f, 0.5f), at(0.95f, 0.5f)})
            EXPECT_EQ(mainAt(away).a, 0) << away.x << ", " << away.y;
        EXPECT_EQ(overlayAt(at(0.5f, 0.5f)).a, 0) << "the overlay is empty between strokes";
        // The point (0, 0) stands for no stored sample, so the next stroke is not joined to this
        // one.
        EXPECT_EQ(canvas->getLastPoint(), Vec2(0, 0));
    }
}

TEST_F(DrawCanvasTest, TheTwoColourPensBandIsTwiceAsWideAsItsInsideLine) {
    const auto& pair = catalogue().getDoubleColors()[3];
    canvas->setBrush(doublePen(pair.outsideColor, pair.insideColor, 1.0f));
    harness->drag(line(at(0.2f, 0.5f), at(0.8f, 0.5f)));
    Vec2 centre = at(0.5f, 0.5f);
    EXPECT_TRUE(near(mainAt(centre), pair.insideColor)) << mainAt(centre);
    // The inside picture reaches 8 points from the centre, the doubled outside one 16.
    for (float dy : {-11.0f, 11.0f}) {
        // 11 points from the centre is past the inside line's 8 and well within the band's 16,
        // away from the soft edges of both.
        Rgba band = mainAt({centre.x, centre.y + dy});
        EXPECT_TRUE(near(band, pair.outsideColor)) << dy << ": " << band;
    }
    // At 20 points the band, which ends at 16, must be over.
    EXPECT_EQ(mainAt({centre.x, centre.y + 20}).a, 0);
}

TEST_F(DrawCanvasTest, TheOverlayLineIsMergedAboveTheBandWhenTheTouchEndsOrIsCancelled) {
    const auto& pair = catalogue().getDoubleColors()[3];
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "lifted");
        // Both rounds tap the same point, and the first leaves the inside colour there; without
        // clearing, the second could not see the band alone.
        canvas->getRenderTexture()->clear(0, 0, 0, 0);
        canvas->setBrush(doublePen(pair.outsideColor, pair.insideColor, 1.0f));
        Vec2 p = at(0.4f, 0.3f);
        harness->touchDown(p);
        harness->advanceFrames(1);
        // A tap stamps each sprite once: the band into the main layer, the line on the overlay.
        EXPECT_TRUE(near(mainAt(p), pair.outsideColor)) << mainAt(p);
        EXPECT_TRUE(near(overlayAt(p), pair.insideColor)) << overlayAt(p);
        // While the finger is down the canvas remembers its place for the next segment.
        EXPECT_NE(canvas->getLastPoint(), Vec2(0, 0));

        if (cancel)
            harness->touchCancel(p);
        else
            harness->touchUp(p);
        harness->advanceFrames(1);
        // The same pixel showed the outside colour before the touch ended, so the line was laid
        // over the band and not under it.
        EXPECT_TRUE(near(mainAt(p), pair.insideColor)) << mainAt(p);
        EXPECT_EQ(overlayAt(p).a, 0);
        EXPECT_EQ(canvas->getLastPoint(), Vec2(0, 0));
    }
}

TEST_F(DrawCanvasTest, TheEraserClearsStrokesAndPrepaintedContentButNothingBeside) {
    const Color3B green{0, 200, 0};
    engine::RenderTexture* earlier = engine::RenderTexture::create(canvas->getContentSize().width,
                                                                   canvas->getContentSize().height);
    ASSERT_NE(earlier, nullptr);
    // The clear colour runs from 0 to 1, so 200 of 255 matches the green above.
    earlier->clear(0, 200 / 255.0f, 0, 1);
    canvas->setStartNode(nullptr);  // ignored
    canvas->setStartNode(earlier);
    // The earlier picture is placed by its centre, which puts it over the whole canvas; the two
    // pixels near opposite corners confirm that.
    EXPECT_EQ(earlier->getPosition(), at(0.5f, 0.5f));
    EXPECT_TRUE(near(mainAt(at(0.1f, 0.1f)), green));
    EXPECT_TRUE(near(mainAt(at(0.9f, 0.9f)), green));

    const Color3B red = catalogue().getUsedColors()[18];
    canvas->setBrush(normalPen(red, 1.0f));
    harness->drag(line(at(0.1f, 0.3f), at(0.9f, 0.3f)));
    EXPECT_TRUE(near(mainAt(at(0.5f, 0.3f)), red));

    Eraser* eraser = Eraser::create();
    eraser->setScale(3.0f);
    canvas->setBrush(eraser);
    // Runs from bottom to top through the middle, crossing the red stroke at y 0.3 and plain green
    // elsewhere.
    harness->drag(line(at(0.5f, 0.1f), at(0.5f, 0.9f)));

    // A rest of alpha below 8 still counts as erased.
    for (float fy : {0.2f, 0.3f, 0.5f, 0.7f})
        EXPECT_LT(mainAt(at(0.5f, fy)).a, 8) << "erased at y " << fy;
    // At x 0.2 the pixel is 0.3 of the width, about 96 points, away from the eraser's path.
    EXPECT_TRUE(near(mainAt(at(0.2f, 0.3f)), red)) << "the stroke beside the eraser stays";
    EXPECT_TRUE(near(mainAt(at(0.2f, 0.7f)), green)) << "the picture beside the eraser stays";
    EXPECT_EQ(overlayAt(at(0.5f, 0.5f)).a, 0);
}

TEST_F(DrawCanvasTest, AStampLandsCentredOnTheTouchOncePerTouch) {
    Stamp* stamp = Stamp::create();
    stamp->setFileName(catalogue().getStampFiles()[15].fileName);  // the round one
    canvas->setBrush(stamp);
    // A sprite exists only if the stamp's name was found among the loaded frames.
    ASSERT_NE(canvas->getBrushSprite1(), nullptr);
    Vec2 p = at(0.3f, 0.3f);
    // The finger travels on to the far corner, so a second stamp during the move would stretch the
    // box measured below.
    harness->drag(line(p, at(0.8f, 0.8f)));

    engine::RenderTexture* layer = canvas->getRenderTexture();
    engine::Image* image = layer->newImage();
    ASSERT_NE(image, nullptr);
    float scale = image->width() / layer->getContentSize().width;
    // The box starts inside out, the minimum at the far side and the maximum at -1, so a maxX
    // still at -1 means that no pixel was painted.
    int minX = image->width(), maxX = -1, minY = image->height(), maxY = -1;
    for (int row = 0; row < image->height(); ++row)
        for (int x = 0; x < image->width(); ++x) {
            // Pixels less than half opaque are left out, so soft edges do not widen the box.
            if (image->data()[(row * image->width() + x) * 4 + 3] < 128) continue;
            int y = image->height() - 1 - row;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    ASSERT_GE(maxX, 0) << "nothing stamped";
    // The 1 is added because the last pixel belongs to the box: pixels 10 to 19 have their centre
    // at 15. Dividing by the scale turns pixels into points.
    float cx = (minX + maxX + 1) * 0.5f / scale, cy = (minY + maxY + 1) * 0.5f / scale;
    EXPECT_NEAR(cx, p.x, 2.0f);
    EXPECT_NEAR(cy, p.y, 2.0f);
    // The stamp is round, so its width serves as the expected height too; 6 points allow for a
    // clear margin in the picture.
    float width = canvas->getBrushSprite1()->getContentSize().width;
    EXPECT_NEAR((maxX - minX + 1) / scale, width, 6.0f) << "one stamp, at scale 1";
    EXPECT_NEAR((maxY - minY + 1) / scale, width, 6.0f);
}

TEST_F(DrawCanvasTest, ASegmentIsStampedEveryStepUpToButNotAtItsEnd) {
    struct Case {
        Vec2 from, to;
        int step;
        std::vector<Vec2> want;
    } cases[] = {
        {{10, 10}, {10.5f, 10.2f}, 1, {{10, 10}}},  // closer than a point: one stamp
        {{10, 10}, {10, 10}, 1, {{10, 10}}},
        {{0, 0}, {5, 0}, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {{0, 0}, {3, 4}, 1, {{0, 0}, {0.6f, 0.8f}, {1.2f, 1.6f}, {1.8f, 2.4f}, {2.4f, 3.2f}}},
        {{0, 0}, {7.5f, 0}, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}},
        {{100, 50}, {80, 50}, 6, {{100, 50}, {94, 50}, {88, 50}, {82, 50}}},
    };
    // Stamps start at the first point and follow the segment's direction. From (0, 0) to (3, 4)
    // the length is 5, so a step of 1 moves by (0.6, 0.8) and gives 5 stamps. A length of 7.5
    // counts as 7, and 20 points at step 6 give stamps at 0, 6, 12 and 18.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << " -> " << c.to.x << ","
                                        << c.to.y << " step " << c.step);
        RecordingSprite* sprite = RecordingSprite::create(16, 1);
        canvas->drawLine(c.from, c.to, sprite, c.step, false);
        // Stops on a wrong count, since the loop reads the recorded stamps by the indexes of the
        // wanted ones.
        ASSERT_EQ(sprite->stamps.size(), c.want.size());
        for (size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_NEAR(sprite->stamps[i].position.x, c.want[i].x, 1e-3f) << i;
            EXPECT_NEAR(sprite->stamps[i].position.y, c.want[i].y, 1e-3f) << i;
            EXPECT_EQ(sprite->stamps[i].rotation, 0.0f);
        }
    }
}

TEST_F(DrawCanvasTest, ChalkStampsAreSpacedByFortyPercentOfTheScaledWidthAndRandomlyTurned) {
    struct Case {
        float width, scale;
        // The expected step is 0.4 * width * scale cut down to a whole number, and at least 1.
        int step;
    } cases[] = {
        {16, 1.0f, 6},  // 6.4
        {16, 0.5f, 3},  // 3.2
        {16, 2.5f, 16},
        {4, 0.5f, 1},  // 0.8, raised to one point
    };
    // A fixed seed for the C library's random numbers makes the angles drawn from them repeat from
    // run to run.
    srand48(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.scale);
        ChalkPen* chalk = ChalkPen::create();
        chalk->setScale(c.scale);
        canvas->setBrush(chalk);
        RecordingSprite* sprite = RecordingSprite::create(c.width, c.scale);
        // Put in after setBrush, which prepares the chalk's own sprite and would replace this one.
        canvas->setBrushSprite1(sprite);
        canvas->touchMovedAtPoint({20, 40}, {68, 40});
        // The segment is 48 points long, so the count is 48 divided by the step, rounded up: 8
        // stamps at step 6, 16 at 3, 3 at 16 and 48 at 1.
        ASSERT_EQ(sprite->stamps.size(), static_cast<size_t>((48 + c.step - 1) / c.step));
        std::set<float> angles;
        for (size_t i = 0; i < sprite->stamps.size(); ++i) {
            EXPECT_FLOAT_EQ(sprite->stamps[i].position.x, 20.0f + i * c.step);
            float r = sprite->stamps[i].rotation;
            EXPECT_TRUE(r >= 0 && r < 360) << r;
            angles.insert(r);
        }
        // Chance may repeat an angle, so more than half being different is enough; of 3 stamps at
        // least 2 must differ.
        EXPECT_GT(angles.size(), sprite->stamps.size() / 2) << "each stamp turned afresh";
        // The end of the segment gets no stamp here but is stored, and the next segment starts
        // with it.
        EXPECT_EQ(canvas->getLastPoint(), Vec2(68, 40));
    }
}

TEST_F(DrawCanvasTest, AMoveWithNoStoredSampleStartsAtTheTouchsPreviousLocation) {
    engine::Event moved(engine::TouchPhase::Moved);
    struct Case {
        const char* name;
        bool stored;
        Vec2 firstStamp;
    } cases[] = {
        {"no stored sample", false, {30, 30}},
        {"stored sample", true, {10, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::TouchSet none;
        // Ending a touch clears the stored sample even with an empty touch set, so both cases
        // begin alike.
        canvas->touchesEnded(none, nullptr);  // no sample stored
        RecordingSprite* sprite = RecordingSprite::create(16, 1);
        canvas->setBrushSprite1(sprite);
        if (c.stored) canvas->touchBeganAtPoint({10, 20});
        // The touch's beginning leaves a stamp of its own; dropping it makes the front of the list
        // the first stamp of the move.
        sprite->stamps.clear();

        engine::Touch* touch = engine::Touch::create(0, {0, 0}, {30, 30});
        // Moving the touch makes (30, 30) its previous location and (40, 30) the current one.
        touch->moveTo({0, 0}, {40, 30});
        engine::TouchSet set;
        set.add(touch);
        canvas->touchesMoved(set, &moved);
        ASSERT_FALSE(sprite->stamps.empty());
        // A stored sample wins over the touch's previous location, so the line has no gap when the
        // two differ.
        EXPECT_EQ(sprite->stamps.front().position, c.firstStamp);
        EXPECT_EQ(canvas->getLastPoint(), Vec2(40, 30));
    }
}

TEST_F(DrawCanvasTest, TheRandomColourPenTakesAFreshColourAtEveryTouchEvent) {
    canvas->setBrush(RandomColorPen::create());
    const auto& palette = catalogue().getRandomColors();
    auto inPalette = [&](Color3B c) {
        return std::find(palette.begin(), palette.end(), c) != palette.end();
    };
    std::vector<Vec2> path = line(at(0.2f, 0.5f), at(0.8f, 0.5f), 20);
    // The touches are sent one at a time, not as a drag, so that the colour can be read after each
    // event.
    harness->touchDown(path[0]);
    harness->advanceFrames(1);
    Color3B previous = canvas->getBrushSprite1()->getColor();
    EXPECT_TRUE(inPalette(previous));
    for (size_t i = 1; i < path.size(); ++i) {
        harness->touchMove(path[i]);
        harness->advanceFrames(1);
        Color3B now = canvas->getBrushSprite1()->getColor();
        EXPECT_TRUE(inPalette(now));
        // Being in the palette is not enough: two events in a row must not share a colour.
        EXPECT_NE(now, previous) << "move " << i;
        // The whole segment of one move event is in that event's colour.
        Vec2 mid{(path[i - 1].x + path[i].x) / 2, path[i].y};
        // Read before the next move, whose first stamps could reach back over this segment in
        // another colour.
        EXPECT_TRUE(near(mainAt(mid), now, 40)) << "move " << i << ": " << mainAt(mid);
        previous = now;
    }
    harness->touchUp(path.back());
    harness->advanceFrames(1);
}

TEST_F(DrawCanvasTest, BrushesArePreparedOnceAndBadOnesDrawNothing) {
    // A new canvas already has a brush, a grey normal pen at scale 1, so it can be drawn on before
    // one is chosen.
    Brush* first = canvas->getBrush();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getBrushType(), Brush::kNormalPen);
    EXPECT_EQ(static_cast<NormalPen*>(first)->getColor(), Color3B(166, 166, 166));
    EXPECT_EQ(first->getScale(), 1.0f);
    engine::Sprite* sprite = canvas->getBrushSprite1();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getColor(), Color3B(166, 166, 166));

    canvas->setBrush(first);  // the same brush again prepares nothing
    // The same sprite address shows that nothing was rebuilt.
    EXPECT_EQ(canvas->getBrushSprite1(), sprite);
    canvas->setBrush(nullptr);
    // A null brush is ignored and the current one stays in use.
    EXPECT_EQ(canvas->getBrush(), first);

    Stamp* unknown = Stamp::create();
    unknown->setFileName("no_such_stamp.png");
    canvas->setBrush(unknown);
    // An unknown name leaves no sprite at all, not the one of the brush before, so the strokes
    // that follow paint nothing.
    EXPECT_EQ(canvas->getBrushSprite1(), nullptr);
    harness->drag(line(at(0.2f, 0.5f), at(0.4f, 0.5f)));
    EXPECT_EQ(mainAt(at(0.2f, 0.5f)).a, 0);
}

TEST_F(DrawCanvasTest, ACanvasThatIsGoneIsNoLongerATouchHandler) {
    // Not added to a scene, so only the autorelease pool holds this canvas.
    QuilloDraw::DrawPenCanvas* loose = QuilloDraw::DrawPenCanvas::create(64, 64);
    ASSERT_NE(loose, nullptr);
    engine::TouchDispatcher::instance().addStandardDelegate(loose, 0);
    EXPECT_TRUE(engine::TouchDispatcher::instance().isRegistered(loose));
    harness->advanceFrames(1);  // the pool lets go of the only reference
    // The dispatcher did not keep the canvas alive, and the entry went when the canvas did. The
    // pointer is used here only as an address to look for.
    EXPECT_FALSE(engine::TouchDispatcher::instance().isRegistered(loose));
    harness->tap(at(0.5f, 0.5f));  // would reach a freed handler
    // A canvas without width cannot be created and comes back as null.
    EXPECT_EQ(QuilloDraw::DrawPenCanvas::create(0, 10), nullptr);
}

TEST_F(DrawCanvasTest, TheDrawingSurvivesALostContextWhileInTheBackground) {
    const Color3B red = catalogue().getUsedColors()[18];
    canvas->setBrush(normalPen(red, 1.0f));
    harness->drag(line(at(0.2f, 0.4f), at(0.8f, 0.4f)));
    ASSERT_TRUE(near(mainAt(at(0.5f, 0.4f)), red));

    harness->toBackground();
    // The context goes while the game is in the background, so the drawing has to come back from a
    // copy that does not depend on it.
    ASSERT_TRUE(harness->loseContext());
    harness->toForeground();
    harness->advanceFrames(1);
    EXPECT_TRUE(near(mainAt(at(0.5f, 0.4f)), red)) << mainAt(at(0.5f, 0.4f));
    // The empty part must come back empty, not filled with leftover pixels.
    EXPECT_EQ(mainAt(at(0.5f, 0.6f)).a, 0);
    // And it can still be drawn on.
    harness->drag(line(at(0.2f, 0.6f), at(0.8f, 0.6f)));
    EXPECT_TRUE(near(mainAt(at(0.5f, 0.6f)), red));
}

TEST_F(DrawCanvasTest, EveryStampNameIsAFrameOfTheStampList) {
    // A name missing from the frame list would give a stamp that paints nothing, as the test of
    // bad brushes shows.
    for (const StampFile& f : catalogue().getStampFiles())
        EXPECT_NE(engine::SpriteFrameCache::instance().spriteFrameByName(f.fileName), nullptr)
            << f.fileName;
}

// A stroke of every pen kind, a row of stamps and an eraser stroke through all of them, on a
// white sheet; SCREENSHOT_DIR keeps the picture for looking at.
TEST_F(DrawCanvasTest, AScreenWithAStrokeOfEveryPenKind) {
    engine::ColorLayer* sheet = engine::ColorLayer::create({255, 255, 255, 255});
    // At order -1 the sheet lies behind the canvas and does not become part of the drawing, so the
    // eraser leaves it alone.
    canvas->getParent()->addChild(sheet, -1);
    const auto& used = catalogue().getUsedColors();
    const auto& pairs = catalogue().getDoubleColors();

    LightPen* light = LightPen::create();
    light->setMainColor(used[6]);
    light->setShadowColor(used[6]);
    light->setCenterColor(Color3B::white());
    light->setScale(0.5f);
    ChalkPen* chalk = ChalkPen::create();
    chalk->setColor(used[9]);
    // Held: the brushes must outlive the frames of the strokes before theirs.
    std::vector<std::pair<float, engine::RefPtr<Brush>>> rows = {
        {0.85f, normalPen(used[3], 1.0f)},
        {0.75f, light},
        {0.65f, doublePen(pairs[3].outsideColor, pairs[3].insideColor, 0.5f)},
        {0.55f, doublePen(pairs[12].outsideColor, pairs[12].insideColor, 1.0f)},
        {0.45f, chalk},
        {0.35f, RandomColorPen::create()},
    };
    for (auto& [fy, brush] : rows) {
        canvas->setBrush(brush);
        // A wave, so that strokes run in every direction.
        std::vector<Vec2> path;
        for (int i = 0; i <= 14; ++i) {
            // Spreads 15 points from 0.1 to 0.9 of the width. The sine is 0 at the first, so the
            // stroke starts exactly at the row's height, where a pixel is read below.
            float fx = 0.1f + 0.8f * i / 14;
            path.push_back(at(fx, fy + 0.03f * std::sin(i * 1.4f)));
        }
        harness->drag(path);
    }
    for (int k = 0; k < 4; ++k) {
        Stamp* stamp = Stamp::create();
        // Takes the stamps 0, 5, 10 and 15 of the list; they are placed at 0.17, 0.39, 0.61 and
        // 0.83 of the width.
        stamp->setFileName(catalogue().getStampFiles()[k * 5].fileName);
        canvas->setBrush(stamp);
        harness->tap(at(0.17f + 0.22f * k, 0.15f));
    }
    Eraser* eraser = Eraser::create();
    eraser->setScale(3.0f);
    canvas->setBrush(eraser);
    // Drawn last and from top to bottom at x 0.7, so it crosses the six strokes already there.
    harness->drag(line(at(0.7f, 0.95f), at(0.7f, 0.05f)));
    harness->advanceFrames(1);
    look("draw_canvas_every_pen_kind");

    // These pixels come from the drawing layer, where an erased place is transparent; the screen
    // is checked separately afterwards.
    for (auto& [fy, brush] : rows) {
        SCOPED_TRACE(fy);
        EXPECT_GT(mainAt(at(0.1f, fy)).a, 100) << "the stroke starts where the finger went down";
        EXPECT_EQ(mainAt(at(0.7f, fy)).a, 0) << "the eraser went through";
    }
    // On screen the erased band shows the sheet, the strokes their colours.
    EXPECT_EQ(harness->pixelAt(at(0.7f, 0.85f)), 0xffffffffu);
    // The same height but at the start of the pencil stroke, so the screen shows its colour in
    // place of the white sheet.
    EXPECT_NE(harness->pixelAt(at(0.1f, 0.85f)), 0xffffffffu);
}
