/*
 * Paints into render textures and checks the resulting pixels, either by reading the texture back
 * or by looking at the screen after a frame. Drawing goes to a texture between begin or
 * beginWithClear and the matching end; the renderer keeps the open targets as a stack, so these
 * calls must pair up. Sizes and positions are in design points while the images read back are in
 * pixels, 1.5 to a point, so most expected coordinates are a point value times 1.5. Colours are
 * compared through near, which forgives small rounding differences.
 */
#include <cmath>

#include "engine/core/NotificationCenter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/stage/GraphicsReload.h"
#include "tests/engine/scene/RtexFixture.h"

using namespace engine;

namespace {

// Packed colours for making textures, with red in the top byte and alpha in the lowest. The Rgba
// values below are the same kind of colours in the form that pixel checks compare against.
constexpr uint32_t kWhite = 0xffffffff;
constexpr uint32_t kRed = 0xff0000ff;
constexpr uint32_t kBlue = 0x0000ffff;

const Rgba kClear{0, 0, 0, 0};
const Rgba kOpaqueWhite{255, 255, 255, 255};
const Rgba kOpaqueRed{255, 0, 0, 255};
const Rgba kOpaqueGreen{0, 255, 0, 255};
const Rgba kOpaqueBlue{0, 0, 255, 255};

// A sprite of a solid colour with its lower-left corner at p.
Sprite* block(const std::string& key, int w, int h, uint32_t rgba, Vec2 p) {
    // The sprite comes back without a parent. A test adds it to a scene or visits it directly
    // while a target is open, before the pool lets go of it.
    Sprite* s = Sprite::createWithTexture(solidTexture(key, w, h, rgba));
    s->setAnchorPoint({0, 0});
    s->setPosition(p);
    return s;
}

}  // namespace

// The same three sprites are painted with the texture in three different places, and the same
// pixels are expected each time: the texture's own position, parent and transform must not leak
// into what is drawn inside it.
TEST_F(RtexTest, NodesLandAtTheirDesignPointFromTheLowerLeftWhereverTheTextureSits) {
    Renderer& renderer = Renderer::instance();
    Scene* scene = Scene::create();
    harness->runScene(scene);
    Sprite* dot = block("dot", 4, 4, kWhite, {10, 10});  // design 10..14
    scene->addChild(dot);
    Sprite* strip = block("strip", 8, 2, kWhite, {0, 78});  // the top two points
    Sprite* loose = block("loose", 2, 2, kWhite, {30, 6});  // drawn with an explicit transform

    Layer* moved = Layer::create();
    moved->setPosition(50, 70);
    moved->setScale(0.5f);
    moved->setRotation(30);
    scene->addChild(moved);

    struct Case {
        const char* where;
        Node* parent;
        Vec2 position;
    } cases[] = {
        {"centred in the scene", scene, {160, 240}},
        {"in a moved, scaled, rotated layer", moved, {37, 400}},
        {"in no tree at all", nullptr, {300, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        RefPtr<RenderTexture> rt = RenderTexture::create(100, 80);
        ASSERT_TRUE(rt);
        rt->setPosition(c.position);
        if (c.parent) c.parent->addChild(rt);

        rt->beginWithClear(0, 0, 0, 0);
        dot->visit(renderer);
        strip->visit(renderer);
        // The explicit transform and full opacity stand in for what a parent would pass down, so
        // the sprite's own position (30, 6) is all that places it.
        loose->visit(renderer, Affine::identity(), 255);
        rt->end();

        Image* image = rt->newImage();
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->width(), 150);  // content scale 1.5
        ASSERT_EQ(image->height(), 120);
        // The dot covers pixels 15..20 both ways.
        EXPECT_TRUE(near(pixelFromBottom(image, 15, 15), kOpaqueWhite));
        // Points 10..14 become pixels 15 up to but not including 21, so 15 and 20 are the
        // outermost covered ones. The next three checks probe just outside, at 14 and 21, and
        // would catch a shift of a single pixel.
        EXPECT_TRUE(near(pixelFromBottom(image, 20, 20), kOpaqueWhite));
        EXPECT_TRUE(near(pixelFromBottom(image, 14, 17), kClear));
        EXPECT_TRUE(near(pixelFromBottom(image, 17, 14), kClear));
        EXPECT_TRUE(near(pixelFromBottom(image, 21, 17), kClear));
        // The loose sprite covers points 30..32 x 6..8, which is pixels 45..47 x 9..11.
        EXPECT_TRUE(near(pixelFromBottom(image, 46, 10), kOpaqueWhite));
        // Rows top-down: the strip at the top of the texture is the image's first row.
        EXPECT_TRUE(
            near(Rgba(image->data()[4], image->data()[5], image->data()[6], image->data()[7]),
                 kOpaqueWhite));
        // The same column in the bottom row is empty, so a picture stored upside down fails here
        // as well as in the check above.
        EXPECT_TRUE(near(pixelFromBottom(image, 1, 0), kClear));
        if (c.parent) rt->removeFromParent();
    }
    // Each begin was matched by its end; a leftover target would send later drawing to the wrong
    // place.
    EXPECT_EQ(renderer.targetDepth(), 0u);
}

TEST_F(RtexTest, ItsSpriteShowsThePictureCentredOnTheNodeWithColourAndOpacity) {
    Renderer& renderer = Renderer::instance();
    Scene* scene = Scene::create();
    harness->runScene(scene);

    RenderTexture* rt = RenderTexture::create(40, 30);
    ASSERT_NE(rt, nullptr);
    rt->beginWithClear(0, 0, 1, 1);
    block("red", 20, 15, kRed, {0, 0})->visit(renderer);  // the lower-left quarter
    rt->end();
    rt->setPosition(100, 200);  // covers 80..120 x 185..215
    EXPECT_EQ(rt->getContentSize(), Size(40, 30));
    EXPECT_EQ(rt->getSprite()->getContentSize(), Size(40, 30));

    // Moved to another parent after it was painted.
    Layer* holder = Layer::create();
    scene->addChild(holder);
    holder->addChild(rt);

    RenderTexture* tinted = RenderTexture::create(20, 20);
    RenderTexture* faded = RenderTexture::create(20, 20);
    ASSERT_TRUE(tinted && faded);
    // Clearing works without a surrounding begin and end.
    for (RenderTexture* t : {tinted, faded}) t->clear(1, 1, 1, 1);
    tinted->getSprite()->setColor({0, 255, 0});
    faded->getSprite()->setOpacity(128);
    tinted->setPosition(200, 100);
    faded->setPosition(260, 100);
    scene->addChild(tinted);
    scene->addChild(faded);
    // The frame is drawn after the textures were painted, tinted and placed, so the screen checks
    // below see the final state.
    harness->advanceFrames(1);
    // An aid for looking at the result by eye: the file is written when the variable is set, and
    // no check depends on it.
    if (const char* dir = std::getenv("SCREENSHOT_DIR"))
        harness->screenshot(std::string(dir) + "/render_texture.png");

    // The texture's lower-left corner is at (80, 185), so this is its point (3, 3). Red fills 20 x
    // 15 points, which puts (98, 198) just inside the red and (102, 198) just past it. The points
    // at 78, 122 and 217 lie outside the texture and show the black background.
    EXPECT_TRUE(near(Rgba(harness->pixelAt({83, 188})), kOpaqueRed));
    EXPECT_TRUE(near(Rgba(harness->pixelAt({98, 198})), kOpaqueRed));
    EXPECT_TRUE(near(Rgba(harness->pixelAt({102, 198})), kOpaqueBlue));
    EXPECT_TRUE(near(Rgba(harness->pixelAt({117, 212})), kOpaqueBlue));
    EXPECT_TRUE(near(Rgba(harness->pixelAt({83, 212})), kOpaqueBlue));
    EXPECT_TRUE(near(Rgba(harness->pixelAt({78, 200})), {0, 0, 0, 255}));
    EXPECT_TRUE(near(Rgba(harness->pixelAt({122, 200})), {0, 0, 0, 255}));
    EXPECT_TRUE(near(Rgba(harness->pixelAt({100, 217})), {0, 0, 0, 255}));
    EXPECT_TRUE(near(Rgba(harness->pixelAt({200, 100})), kOpaqueGreen));
    // White at opacity 128 over black gives 128 in each colour channel.
    EXPECT_TRUE(near(Rgba(harness->pixelAt({260, 100})), {128, 128, 128, 255}));
}

TEST_F(RtexTest, ClearsToTheColourGivenWhetherDrawingOrNot) {
    RefPtr<RenderTexture> rt = RenderTexture::create(10, 10);
    ASSERT_TRUE(rt);
    rt->beginWithClear(1, 0.5f, 0, 1);
    rt->end();
    // The texture is 15 pixels square, so (7, 7) is its middle. The 0.5 green comes out near 128.
    EXPECT_TRUE(near(pixelFromBottom(rt->newImage(), 7, 7), {255, 128, 0, 255}));
    rt->clear(0, 0, 0, 0);
    EXPECT_TRUE(near(pixelFromBottom(rt->newImage(), 7, 7), kClear));
    rt->begin();
    // A clear inside an open drawing must leave it open, as isDrawing confirms; the end below
    // still belongs to the begin above.
    rt->clear(0, 1, 0, 1);
    EXPECT_TRUE(rt->isDrawing());
    rt->end();
    EXPECT_TRUE(near(pixelFromBottom(rt->newImage(), 0, 14), kOpaqueGreen));
}

TEST_F(RtexTest, EraseBlendRemovesPixelsAndSilhouetteBlendKeepsTheClearColourWhereOpaque) {
    Renderer& renderer = Renderer::instance();
    RefPtr<RenderTexture> erased = RenderTexture::create(20, 20);
    RefPtr<RenderTexture> silhouette = RenderTexture::create(20, 20);
    ASSERT_TRUE(erased && silhouette);

    erased->beginWithClear(1, 1, 1, 1);
    // Points 7..13 are pixels 10.5 to 19.5, so the checks at 11 and 15 fall inside the erased
    // square and those at 3 and 25 outside. The sprite's colour does not matter for the result,
    // its opacity does.
    Sprite* eraser = block("eraser", 6, 6, kWhite, {7, 7});
    eraser->setBlendFunc(blend::kErase);
    eraser->visit(renderer);
    erased->end();
    Image* e = erased->newImage();
    EXPECT_TRUE(near(pixelFromBottom(e, 15, 15), kClear));
    EXPECT_TRUE(near(pixelFromBottom(e, 11, 11), kClear));
    EXPECT_TRUE(near(pixelFromBottom(e, 3, 3), kOpaqueWhite));
    EXPECT_TRUE(near(pixelFromBottom(e, 25, 15), kOpaqueWhite));

    // A red shape, opaque on its left half only, over a texture begun in blue.
    std::vector<uint8_t> px = solid(20, 20, 0);
    fill(px, 20, 0, 0, 10, 20, kRed);
    Texture* shape = TextureCache::instance().addImage(
        Image::createWithRawData(px.data(), 20, 20, false), "half shape");
    Sprite* cut = Sprite::createWithTexture(shape);
    cut->setPosition(10, 10);
    cut->setBlendFunc(blend::kSilhouette);
    silhouette->beginWithClear(0, 0, 1, 1);
    // The shape's red must not appear: its alpha decides where the blue underneath stays. The 20
    // points are 30 pixels wide, so the opaque half ends at pixel 15, with 5 and 12 on the blue
    // side and 20 and 28 on the cleared side.
    cut->visit(renderer);
    silhouette->end();
    Image* s = silhouette->newImage();
    EXPECT_TRUE(near(pixelFromBottom(s, 5, 15), kOpaqueBlue));
    EXPECT_TRUE(near(pixelFromBottom(s, 12, 28), kOpaqueBlue));
    EXPECT_TRUE(near(pixelFromBottom(s, 20, 15), kClear));
    EXPECT_TRUE(near(pixelFromBottom(s, 28, 2), kClear));
}

TEST_F(RtexTest, PixelsSurviveGoingToTheBackgroundAndALostContext) {
    Renderer& renderer = Renderer::instance();
    Scene* scene = Scene::create();
    harness->runScene(scene);
    NotificationCenter& center = NotificationCenter::instance();
    // Counted first, so the checks below measure the difference and do not depend on who else
    // observes the notification.
    size_t observersBefore = center.observerCount(kWillEnterBackgroundNotification);

    RenderTexture* shown = RenderTexture::create(40, 40);
    RefPtr<RenderTexture> offscreen = RenderTexture::create(10, 10);
    ASSERT_TRUE(shown && offscreen);
    shown->beginWithClear(0, 0, 1, 1);
    block("red", 20, 40, kRed, {0, 0})->visit(renderer);
    shown->end();
    shown->setPosition(160, 240);  // covers 140..180 x 220..260
    scene->addChild(shown);
    offscreen->clear(0, 1, 0, 1);
    {
        // One that is gone before the app goes away leaves no observer behind.
        RefPtr<RenderTexture> gone = RenderTexture::create(10, 10);
        EXPECT_EQ(center.observerCount(kWillEnterBackgroundNotification), observersBefore + 3);
    }
    harness->advanceFrames(1);  // the pool lets go of it
    EXPECT_EQ(center.observerCount(kWillEnterBackgroundNotification), observersBefore + 2);
    EXPECT_EQ(center.observerCount(kComeToForegroundNotification), observersBefore + 2);

    harness->toBackground();
    // Read just before the loss. The changed number proves that a new context really exists,
    // without which the pixel checks would pass trivially.
    unsigned generation = renderer.contextGeneration();
    ASSERT_TRUE(harness->loseContext());
    ASSERT_NE(renderer.contextGeneration(), generation);
    // The pixels are back by the time the app is in the foreground and one frame has run, for the
    // texture in the scene and for the one that has no parent.
    harness->toForeground();
    harness->advanceFrames(1);

    Image* kept = shown->newImage();
    ASSERT_NE(kept, nullptr);
    // The 40 points are 60 pixels wide and red fills the left 30, so x = 10 is red and x = 50
    // blue. On screen the same border lies at 160, between the points 150 and 170.
    EXPECT_TRUE(near(pixelFromBottom(kept, 10, 30), kOpaqueRed));
    EXPECT_TRUE(near(pixelFromBottom(kept, 50, 30), kOpaqueBlue));
    EXPECT_TRUE(near(pixelFromBottom(offscreen->newImage(), 7, 7), kOpaqueGreen));
    EXPECT_TRUE(near(Rgba(harness->pixelAt({150, 240})), kOpaqueRed));
    EXPECT_TRUE(near(Rgba(harness->pixelAt({170, 240})), kOpaqueBlue));

    // Still a working target in the new context.
    shown->begin();
    // Points 30..34 are pixels 45 to 50, so the check at 48 hits this square. It proves that the
    // texture can be drawn into again, not merely shown.
    block("white", 4, 4, kWhite, {30, 30})->visit(renderer);
    shown->end();
    EXPECT_TRUE(near(pixelFromBottom(shown->newImage(), 48, 48), kOpaqueWhite));

    // Back from the background with the same context: what was drawn meanwhile stays.
    harness->toBackground();
    shown->clear(1, 1, 1, 1);
    // The notification is posted directly, with no context lost. Putting back pixels kept at the
    // time of toBackground would overwrite the white with the old red and blue, so a restore has
    // to depend on the context having changed.
    center.post(kComeToForegroundNotification);
    EXPECT_TRUE(near(pixelFromBottom(shown->newImage(), 10, 30), kOpaqueWhite));
}

TEST_F(RtexTest, TargetsNestAndOneRenderTextureDrawsIntoAnother) {
    Renderer& renderer = Renderer::instance();
    RefPtr<RenderTexture> outer = RenderTexture::create(60, 60);
    RefPtr<RenderTexture> inner = RenderTexture::create(20, 20);
    ASSERT_TRUE(outer && inner);

    outer->beginWithClear(0, 0, 0, 0);
    block("red", 4, 4, kRed, {5, 5})->visit(renderer);
    // Opened while outer is still open. Drawing goes to the innermost target, and inner's end
    // hands it back to outer, which is why the white square painted afterwards lands in outer.
    inner->beginWithClear(0, 1, 0, 1);
    EXPECT_EQ(renderer.targetDepth(), 2u);
    block("blue", 4, 4, kBlue, {2, 2})->visit(renderer);
    inner->end();
    block("white", 4, 4, kWhite, {40, 40})->visit(renderer);
    outer->end();
    EXPECT_EQ(renderer.targetDepth(), 0u);

    Image* in = inner->newImage();
    EXPECT_TRUE(near(pixelFromBottom(in, 4, 4), kOpaqueBlue));
    EXPECT_TRUE(near(pixelFromBottom(in, 20, 20), kOpaqueGreen));
    Image* out = outer->newImage();
    // Red covers points 5..9 of outer, pixels 7.5 to 13.5; white covers 40..44, pixels 60 to 65.
    EXPECT_TRUE(near(pixelFromBottom(out, 9, 9), kOpaqueRed));
    EXPECT_TRUE(near(pixelFromBottom(out, 62, 62), kOpaqueWhite));
    EXPECT_TRUE(near(pixelFromBottom(out, 4, 4), kClear));  // inner's blue went to inner only
    EXPECT_TRUE(near(pixelFromBottom(out, 20, 20), kClear));

    // The inner texture as a node at (30, 10): it covers outer's 20..40 x 0..20.
    inner->setPosition(30, 10);
    // A plain begin keeps what is already in the texture, unlike beginWithClear. The red square
    // checked below was painted in the first round.
    outer->begin();
    inner->visit(renderer);
    outer->end();
    out = outer->newImage();
    // The inner picture covers pixels 30..59 x 0..29 of outer. Pixel (34, 4) is therefore inner's
    // own (4, 4), inside the blue square that spans 3 to 8.
    EXPECT_TRUE(near(pixelFromBottom(out, 52, 22), kOpaqueGreen));
    EXPECT_TRUE(near(pixelFromBottom(out, 34, 4), kOpaqueBlue));
    EXPECT_TRUE(near(pixelFromBottom(out, 9, 9), kOpaqueRed));

    // Drawing a texture into itself would read what it writes: its own picture is left out.
    outer->begin();
    outer->visit(renderer);
    outer->end();
    // The earlier picture is unchanged after the attempt.
    EXPECT_TRUE(near(pixelFromBottom(outer->newImage(), 52, 22), kOpaqueGreen));
}

TEST_F(RtexTest, SavesToTheWritableDirectoryWithOrWithoutAlpha) {
    RefPtr<RenderTexture> rt = RenderTexture::create(10, 10);
    ASSERT_TRUE(rt);
    rt->clear(0.5f, 0, 0, 0.5f);  // premultiplied half-transparent red
    // A bare name is placed in the writable directory, while the next line passes a full path,
    // which is used as it stands.
    ASSERT_TRUE(rt->saveToFile("shot.png", true));
    ASSERT_TRUE(rt->saveToFile(harness->writableDir() + "flat.png", false));

    Image* withAlpha = Image::createWithFile(harness->writableDir() + "shot.png");
    Image* flat = Image::createWithFile(harness->writableDir() + "flat.png");
    ASSERT_TRUE(withAlpha && flat);
    EXPECT_EQ(withAlpha->width(), 15);
    // Dividing the stored red 0.5 by the alpha 0.5 gives full red 255 with alpha 128. The flat
    // file keeps the premultiplied 128 and becomes opaque, the same as the picture laid over
    // black.
    EXPECT_TRUE(near(pixelFromBottom(withAlpha, 3, 3), {255, 0, 0, 128}));  // straight in files
    EXPECT_TRUE(near(pixelFromBottom(flat, 3, 3), {128, 0, 0, 255}));

    // Created after the successful saves, so the count covers just the two refusals, one line
    // each: an unsupported extension and an empty name.
    LogCapture log;
    EXPECT_FALSE(rt->saveToFile("shot.bmp", true));
    EXPECT_FALSE(rt->saveToFile("", true));
    EXPECT_EQ(log.count(), 2u) << log.all();
}

TEST_F(RtexTest, ABadSizeGivesNullAndOneLogLine) {
    // Zero, negative, not a number and far too large. NAN makes every ordered comparison false, so
    // a lone test for size <= 0 would let it through.
    const float sizes[][2] = {{0, 10}, {10, -1}, {NAN, 10}, {100000, 10}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s[0] << " x " << s[1]);
        // A new capture for each size keeps the count from adding up over the loop.
        LogCapture log;
        EXPECT_EQ(RenderTexture::create(s[0], s[1]), nullptr);
        EXPECT_EQ(log.count(), 1u) << log.all();
    }
}

TEST_F(RtexTest, AWindowSizedTextureHoldsTheScreenAtTheWindowsPixels) {
    Scene* scene = Scene::create();
    scene->addChild(block("red", 30, 20, kRed, {100, 300}));
    scene->addChild(block("blue", 10, 10, kBlue, {310, 523}));  // the top-right corner
    harness->runScene(scene);

    Size win = Director::instance().winSize();
    // The window is 320 x 533.33 points, and at 1.5 pixels to a point that has to round to exactly
    // 480 x 800. The fractional height makes this a good test of the rounding.
    RefPtr<RenderTexture> shot = RenderTexture::create(win.width, win.height);
    ASSERT_TRUE(shot);
    shot->setPosition(win.width / 2, win.height / 2);
    shot->beginWithClear(0, 0, 0, 1);
    scene->visit(Renderer::instance());
    shot->end();
    Image* image = shot->newImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 480);
    EXPECT_EQ(image->height(), 800);
    // Two points just inside opposite corners of the red block, one just left of it, one inside
    // the blue block and one just left of that. Each is compared with the real screen, not with a
    // fixed colour.
    for (Vec2 p : {Vec2(101, 301), Vec2(129, 319), Vec2(99, 310), Vec2(319, 532), Vec2(305, 532)}) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        Rgba onScreen(harness->pixelAt(p));
        EXPECT_TRUE(
            near(pixelFromBottom(image, static_cast<int>(p.x * 1.5f), static_cast<int>(p.y * 1.5f)),
                 onScreen));
    }
    // Fixed colours guard against both pictures being wrong in the same way. Red starts at pixel
    // (150, 450), and blue ends at x = 480 and y = 799.5, so both samples sit close to an edge.
    EXPECT_TRUE(near(pixelFromBottom(image, 152, 452), kOpaqueRed));
    EXPECT_TRUE(near(pixelFromBottom(image, 478, 798), kOpaqueBlue));
}
