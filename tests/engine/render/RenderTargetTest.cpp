/*
 * Draws into an offscreen RenderTarget and checks its pixels, both read back as an Image and shown
 * on screen as a texture. Both tests start from the same painted target, whose contents
 * expectPainted() verifies. One follows the vertical direction through drawing, reading and
 * display; the other destroys the GL context and compares a target with saved contents against one
 * without.
 */
#include <GLES2/gl2.h>

#include "engine/render/RenderTarget.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace engine;
using enginetest::GLTest;
using enginetest::makeQuad;
using enginetest::near;
using enginetest::pixelAt;
using enginetest::Rgba;

namespace {

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kGreen{0, 255, 0, 255};

class RenderTargetTest : public GLTest {
protected:
    // 16 x 16 pixels over 8 x 8 design points: red, a green square at the lower left.
    RenderTarget* paintedTarget() {
        // Two pixels per design point: the 4 x 4 quad covers 8 x 8 pixels, which are rows 8 to 15
        // counted from the top.
        RenderTarget* t = RenderTarget::create(16, 16, 8, 8);
        if (!t) return nullptr;
        t->beginWithClear({1, 0, 0, 1});
        Renderer::instance().drawQuad(makeQuad(0, 0, 4, 4, kGreen), nullptr, blend::kOver);
        t->end();
        return t;
    }
    static void expectPainted(Image* image) {
        // A fatal failure leaves only this helper; the calling test carries on.
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->premultiplied());
        EXPECT_TRUE(near(pixelAt(image, 2, 13), {0, 255, 0, 255}));  // lower left
        EXPECT_TRUE(near(pixelAt(image, 12, 2), {255, 0, 0, 255}));  // upper right
        // Pixel 9 has its centre at design x = 4.75, just past the green edge at 4.
        EXPECT_TRUE(near(pixelAt(image, 9, 13), {255, 0, 0, 255}));
    }
};

TEST_F(RenderTargetTest, DesignPointsLandFromTheLowerLeftAndReadBackTopDown) {
    RenderTarget* t = paintedTarget();
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->isDrawing());
    expectPainted(t->newImage());

    // Shown as a sprite (v flipped), the green square is at the lower left on screen too.
    t->texture()->setTexParameters(GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
    // v runs from 1 at the top to 0 at the bottom because row 0 of a rendered texture is its
    // lowest.
    Renderer::instance().drawQuad(makeQuad(0, 0, 16, 16, kWhite, 0, 1, 1, 0), t->texture(),
                                  blend::kOver);
    EXPECT_TRUE(near(probe(2, 2), {0, 255, 0, 255}));
    EXPECT_TRUE(near(probe(13, 13), {255, 0, 0, 255}));

    t->clear({0, 0, 0, 0});
    EXPECT_TRUE(near(pixelAt(t->newImage(), 2, 13), {0, 0, 0, 0}));
}

TEST_F(RenderTargetTest, SavedContentsSurviveALostContext) {
    RefPtr<RenderTarget> t = paintedTarget();
    RefPtr<RenderTarget> unsaved = paintedTarget();
    ASSERT_TRUE(t && unsaved);
    // Only this target is saved; the other shows what a reload gives without saved contents.
    ASSERT_TRUE(t->saveContents());

    surface().destroy();
    ASSERT_TRUE(surface().recreate());
    Renderer& r = Renderer::instance();
    r.reloadAfterContextLoss();
    // The surface has been recreated, so its framebuffer is fetched again before anything is drawn
    // to it.
    r.setDefaultFramebuffer(surface().framebuffer());
    ASSERT_TRUE(t->reload());
    ASSERT_TRUE(unsaved->reload());
    startFrame();

    expectPainted(t->newImage());
    EXPECT_TRUE(near(pixelAt(unsaved->newImage(), 2, 13), {0, 0, 0, 0}));
    // Still a working target: draw into it again.
    t->begin();
    Renderer::instance().drawQuad(makeQuad(6, 6, 2, 2, {0, 0, 255, 255}), nullptr, blend::kOver);
    t->end();
    EXPECT_TRUE(near(pixelAt(t->newImage(), 14, 1), {0, 0, 255, 255}));
}

}  // namespace
