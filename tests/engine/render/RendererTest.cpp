/*
 * Draws quads through Renderer and checks the resulting pixels: tinting, blending, nested targets,
 * batching, state caching and texture wrapping. Tests share the one Renderer instance and its GL
 * context, while GLTest starts a cleared frame for each, where a design point equals a pixel.
 * Expected colours are premultiplied, as are the vertex colours. Draws are queued and batched, so
 * tests that read the draw counts call flush() first, and tests that touch GL directly must have
 * the state cache invalidated afterwards.
 */
#include <GLES2/gl2.h>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace engine;
using enginetest::GLTest;
using enginetest::makeImage;
using enginetest::makeQuad;
using enginetest::near;
using enginetest::Rgba;

namespace {

constexpr Rgba kWhite{255, 255, 255, 255};

Texture* textureOf(int w, int h, const std::vector<Rgba>& pixels) {
    Texture* t = Texture::createWithImage(makeImage(w, h, pixels));
    // Nearest filtering makes a probe inside a texel return that texel's colour alone, with
    // nothing mixed in from its neighbours.
    if (t) t->setTexParameters(GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
    return t;
}

class RendererTest : public GLTest {};

TEST_F(RendererTest, TexturedQuadMultipliesTextureByTint) {
    // 2 x 2 texture, rows top-down: red green / blue half-transparent white.
    Texture* t = textureOf(
        2, 2, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 128}});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->contentSize(), Size(2, 2));
    // A texel covers 16 x 16 pixels, so the probes at 8 and 24 hit texel centres. For the
    // half-transparent white, the uploaded (128, 128, 128, 128) times the tint gives 128 * 128 /
    // 255 = 64 for red and 128 * 64 / 255 = 32 for blue.
    Renderer::instance().drawQuad(makeQuad(0, 0, 32, 32, {128, 255, 64, 255}), t, blend::kOver);
    EXPECT_TRUE(near(probe(8, 24), {128, 0, 0, 255}));   // top-left texel
    EXPECT_TRUE(near(probe(24, 24), {0, 255, 0, 255}));  // top-right
    EXPECT_TRUE(near(probe(8, 8), {0, 0, 64, 255}));     // bottom-left
    // Straight white at alpha 128 is uploaded premultiplied, then tinted.
    EXPECT_TRUE(near(probe(24, 8), {64, 128, 32, 128}));
    EXPECT_TRUE(near(probe(40, 40), {0, 0, 0, 0}));  // outside the quad
}

TEST_F(RendererTest, OpacityIsPremultipliedIntoTheVertexColour) {
    Renderer& r = Renderer::instance();
    r.clear({0, 0, 1, 1});
    Texture* t = textureOf(1, 1, {{255, 255, 255, 255}});
    // Half opacity, white tint: colour (128, 128, 128, 128) over opaque blue.
    r.drawQuad(makeQuad(0, 0, 16, 16, {128, 128, 128, 128}), t, blend::kOver);
    // Over adds the source as it is to 127/255 of what lies below: blue becomes 128 + 127 = 255,
    // while red and green are 128 + 0.
    EXPECT_TRUE(near(probe(8, 8), {128, 128, 255, 255}));
}

TEST_F(RendererTest, NullTextureDrawsASolidQuad) {
    // Covers x 10 to 19 and y 20 to 24; the last two probes lie just above it and just left of it.
    Renderer::instance().drawQuad(makeQuad(10, 20, 10, 5, {0, 200, 100, 255}), nullptr,
                                  blend::kOver);
    EXPECT_TRUE(near(probe(15, 22), {0, 200, 100, 255}));
    EXPECT_TRUE(near(probe(15, 26), {0, 0, 0, 0}));
    EXPECT_TRUE(near(probe(9, 22), {0, 0, 0, 0}));
}

// Expected values follow from the factors on red (255, 0, 0, 255). Over and erase keep 1 - source
// alpha of the destination: alpha 128 leaves 127 and alpha 192 leaves 63. Silhouette keeps source
// alpha of it, so 192. Additive scales the source by its own alpha, 128 * 128 / 255 = 64 green,
// and adds it to an unchanged destination.
struct BlendCase {
    const char* name;
    BlendFunc blend;
    Rgba source;  // premultiplied
    Rgba expected;
};

// Destination is opaque red for every case.
const BlendCase kBlendCases[] = {
    {"over", blend::kOver, {0, 128, 0, 128}, {127, 128, 0, 255}},
    {"over opaque", blend::kOver, {0, 0, 255, 255}, {0, 0, 255, 255}},
    {"erase", blend::kErase, {255, 255, 255, 192}, {63, 0, 0, 63}},
    {"erase transparent", blend::kErase, {0, 0, 0, 0}, {255, 0, 0, 255}},
    {"silhouette", blend::kSilhouette, {0, 255, 0, 192}, {192, 0, 0, 192}},
    {"silhouette transparent", blend::kSilhouette, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"additive", blend::kAdditive, {0, 128, 0, 128}, {255, 64, 0, 255}},
    {"multiply", {blend::kDstColor, blend::kZero}, {128, 128, 128, 255}, {128, 0, 0, 255}},
};

TEST_F(RendererTest, BlendPairsOverAnOpaqueDestination) {
    Renderer& r = Renderer::instance();
    for (const BlendCase& c : kBlendCases) {
        SCOPED_TRACE(c.name);
        // Starts over for each case, so no result depends on the blend before it.
        startFrame();
        r.clear({1, 0, 0, 1});
        Quad q = makeQuad(0, 0, 8, 8, c.source);
        r.drawQuads(&q, 1, nullptr, c.blend, Program::Solid);
        EXPECT_TRUE(near(probe(4, 4), c.expected));
        // Four pixels to the right of the quad the destination must be unchanged, even for blends
        // that clear it where the source is transparent.
        EXPECT_TRUE(near(probe(12, 4), {255, 0, 0, 255}));
    }
}

TEST_F(RendererTest, EraseWithABrushKeepsWhatLiesOutsideItsShape) {
    Renderer& r = Renderer::instance();
    r.clear({0, 1, 0, 1});
    // A brush: opaque on the left texel, transparent on the right.
    Texture* brush = textureOf(2, 1, {{255, 255, 255, 255}, {255, 255, 255, 0}});
    // Each brush texel covers 16 pixels in width. Erase keeps 1 - source alpha of the destination,
    // so the opaque half wipes colour and alpha to 0 while the transparent half changes nothing,
    // though the quad covers it too.
    r.drawQuad(makeQuad(0, 0, 32, 16, kWhite), brush, blend::kErase);
    EXPECT_TRUE(near(probe(8, 8), {0, 0, 0, 0}));
    EXPECT_TRUE(near(probe(24, 8), {0, 255, 0, 255}));
}

TEST_F(RendererTest, AlphaTextureTintsCoverage) {
    const uint8_t coverage[2] = {0, 255};
    // One byte per pixel, which scales all four channels of the tint: 0 gives nothing at all and
    // 255 gives the full colour, alpha included.
    Texture* t = Texture::createWithAlphaData(coverage, 2, 1);
    ASSERT_NE(t, nullptr);
    t->setTexParameters(GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
    Renderer::instance().drawQuad(makeQuad(0, 0, 32, 8, {200, 100, 0, 255}), t, blend::kOver);
    EXPECT_TRUE(near(probe(8, 4), {0, 0, 0, 0}));
    EXPECT_TRUE(near(probe(24, 4), {200, 100, 0, 255}));
}

// An FBO with a colour texture of its own, made the plain GL way.
struct TestTarget {
    GLuint fbo = 0, tex = 0;
    int w, h;
    TestTarget(int w_, int h_) : w(w_), h(h_) {
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        // Only reserves storage; the pixels are undefined until a test clears the target.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
        // The raw calls above changed the texture and framebuffer bindings, which the renderer
        // can't have noticed.
        Renderer::instance().invalidateStateCache();
    }
    ~TestTarget() {
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &tex);
    }
    // Reads in GL's own pixel coordinates from the bottom left, so unlike GLTest::probe() there is
    // no flip.
    Rgba probe(int x, int y) const {
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        uint8_t p[4] = {0, 0, 0, 0};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        // Puts the earlier framebuffer back, so a probe doesn't change where later draws go.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        return {p[0], p[1], p[2], p[3]};
    }
};

TEST_F(RendererTest, NestedTargetsLandAtTheirOwnPixels) {
    Renderer& r = Renderer::instance();
    TestTarget outer(32, 32);
    TestTarget inner(16, 16);
    // Checks the inner target, whose constructor ran last and left its framebuffer bound.
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

    // Still waiting in the batch when the outer target is pushed, so pushTarget() must send it to
    // the default framebuffer before switching.
    r.drawQuad(makeQuad(0, 0, 4, 4, {255, 255, 0, 255}), nullptr, blend::kOver);  // queued
    // The outer target has twice as many pixels as design points.
    r.pushTarget(outer.fbo, 32, 32, 16, 16);
    r.clear({1, 0, 0, 1});
    r.drawQuad(makeQuad(2, 2, 2, 2, {0, 255, 0, 255}), nullptr, blend::kOver);
    // The inner target has one pixel per design point, so the scale has to change here and return
    // to two after the pop.
    r.pushTarget(inner.fbo, 16, 16, 16, 16);
    r.clear({0, 0, 0, 0});
    r.drawQuad(makeQuad(8, 8, 8, 8, {0, 0, 255, 255}), nullptr, blend::kOver);
    r.popTarget();
    // Points 12 to 16 are pixels 24 to 31 of the outer target, where (28, 28) is probed; with the
    // inner scale still in force that pixel would stay red.
    r.drawQuad(makeQuad(12, 12, 4, 4, {255, 255, 255, 255}), nullptr, blend::kOver);
    r.popTarget();
    EXPECT_EQ(r.targetDepth(), 0u);
    r.drawQuad(makeQuad(60, 60, 4, 4, {0, 255, 255, 255}), nullptr, blend::kOver);

    EXPECT_TRUE(near(outer.probe(5, 5), {0, 255, 0, 255}));  // design (2.5, 2.5)
    EXPECT_TRUE(near(outer.probe(3, 3), {255, 0, 0, 255}));
    EXPECT_TRUE(near(outer.probe(28, 28), {255, 255, 255, 255}));  // after the inner pop
    EXPECT_TRUE(near(outer.probe(20, 20), {255, 0, 0, 255}));      // inner's blue stayed inside
    EXPECT_TRUE(near(inner.probe(12, 12), {0, 0, 255, 255}));
    EXPECT_TRUE(near(inner.probe(4, 4), {0, 0, 0, 0}));
    // The default framebuffer got the quad queued before the push and the one after the pops.
    EXPECT_TRUE(near(probe(2, 2), {255, 255, 0, 255}));
    EXPECT_TRUE(near(probe(62, 62), {0, 255, 255, 255}));
    // Neither offscreen clear may reach the default framebuffer.
    EXPECT_TRUE(near(probe(20, 20), {0, 0, 0, 0}));
}

TEST_F(RendererTest, RunsOfTwoTexturesGiveOneDrawCallEach) {
    Renderer& r = Renderer::instance();
    Texture* a = textureOf(1, 1, {{255, 0, 0, 255}});
    Texture* b = textureOf(1, 1, {{0, 0, 255, 255}});
    for (int i = 0; i < 200; ++i) {
        // The texture changes after every 10 quads, so 200 quads form 20 runs and need 20 draw
        // calls.
        Texture* t = (i / 10) % 2 ? b : a;
        // 32 quads of 2 pixels fill a 64-pixel row without overlap, so quad 10 lies at x = 20.
        float x = static_cast<float>(i % 32) * 2;
        float y = static_cast<float>(i / 32) * 2;
        r.drawQuad(makeQuad(x, y, 2, 2, kWhite), t, blend::kOver);
    }
    // The last run is still queued until this call and would be missing from the counts.
    r.flush();
    EXPECT_EQ(r.frameStats().drawCalls, 20);
    EXPECT_EQ(r.frameStats().quads, 200);
    EXPECT_TRUE(near(probe(1, 1), {255, 0, 0, 255}));   // quad 0: texture a
    EXPECT_TRUE(near(probe(21, 1), {0, 0, 255, 255}));  // quad 10: texture b

    // A change of blend or program alone also starts a new draw call.
    r.beginFrame(kSize, kSize, kSize, kSize);
    Quad q = makeQuad(0, 0, 1, 1, kWhite);
    r.drawQuad(q, a, blend::kOver);
    r.drawQuad(q, a, blend::kOver);
    r.drawQuad(q, a, blend::kErase);
    r.drawQuad(q, nullptr, blend::kErase);
    r.drawQuad(q, nullptr, blend::kErase);
    r.flush();
    // The runs are two over with the texture, one erase with the texture, and two erase without
    // one. The counts start from zero again because beginFrame() resets them.
    EXPECT_EQ(r.frameStats().drawCalls, 3);
    EXPECT_EQ(r.frameStats().quads, 5);
}

TEST_F(RendererTest, ABatchLargerThanTheBufferFlushesAndContinues) {
    Renderer& r = Renderer::instance();
    // Ten quads more than one batch holds, so a full batch and a short rest are expected as two
    // draw calls.
    const size_t n = Renderer::kMaxQuadsPerBatch + 10;
    std::vector<Quad> quads(n, makeQuad(0, 0, 1, 1, {255, 0, 0, 255}));
    // The others share one spot, so only this last quad can colour (32, 32). It shows that the
    // part after the split is drawn too.
    quads.back() = makeQuad(30, 30, 4, 4, {0, 255, 0, 255});
    r.drawQuads(quads.data(), quads.size(), nullptr, blend::kOver, Program::Solid);
    r.flush();
    EXPECT_EQ(r.frameStats().drawCalls, 2);
    EXPECT_EQ(r.frameStats().quads, static_cast<int>(n));
    EXPECT_TRUE(near(probe(0, 0), {255, 0, 0, 255}));
    EXPECT_TRUE(near(probe(32, 32), {0, 255, 0, 255}));
}

TEST_F(RendererTest, InvalidatedStateCacheRebindsAfterForeignGL) {
    Renderer& r = Renderer::instance();
    Texture* t = textureOf(1, 1, {{0, 255, 0, 255}});
    // Fills the cache with the same texture, blend and program that the second draw uses, so stale
    // entries would make the renderer skip setting them.
    r.drawQuad(makeQuad(0, 0, 8, 8, kWhite), t, blend::kOver);
    r.flush();
    // Someone else's GL code changes the state behind the renderer's back.
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glBlendFunc(GL_ZERO, GL_ZERO);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Without this the second quad would be drawn with no program and a blend that writes only
    // zeros.
    r.invalidateStateCache();
    r.drawQuad(makeQuad(16, 0, 8, 8, kWhite), t, blend::kOver);
    EXPECT_TRUE(near(probe(20, 4), {0, 255, 0, 255}));
}

TEST_F(RendererTest, RepeatTilesAtLargeTextureCoordinates) {
    // 2 x 1 power of two: black | white, repeated 10,000 times across the texture space.
    Texture* t = textureOf(2, 1, {{0, 0, 0, 255}, {255, 255, 255, 255}});
    // OpenGL ES 2.0 guarantees repeat only for power-of-two sizes, which 2 x 1 meets.
    t->setTexParameters(GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_REPEAT);
    // 64 pixels span u 9998..10000: one texel pair every 32 pixels.
    Renderer::instance().drawQuad(makeQuad(0, 0, 64, 4, kWhite, 9998, 0, 10000, 1), t,
                                  blend::kOver);
    // A pixel is 1/32 of a repeat. A 32-bit float near 10000 has steps of about 0.001, fine enough
    // for that, whereas a 16-bit one has steps of 8 and would lose the position within the
    // texture.
    for (int x : {2, 14, 34, 46}) EXPECT_TRUE(near(probe(x, 2), {0, 0, 0, 255})) << x;
    for (int x : {18, 30, 50, 62}) EXPECT_TRUE(near(probe(x, 2), {255, 255, 255, 255})) << x;
}

TEST_F(RendererTest, RepeatOnNonPowerOfTwoFallsBackToClampWithOneWarning) {
    Renderer& r = Renderer::instance();
    bool had = r.caps().npotRepeat;
    // Makes the renderer act as on hardware without the feature, so the fallback is tested on any
    // machine.
    r.overrideNpotRepeat(false);
    Texture* t = textureOf(3, 1, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}});
    {
        enginetest::LogCapture log;
        t->setTexParameters(GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_CLAMP_TO_EDGE);
        // Asks for repeat a second time on the same texture, which must not warn again.
        t->setTexParameters(GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_REPEAT);
        EXPECT_EQ(log.count(), 1u) << log.all();
    }
    // u 0..2 over 48 pixels: past u = 1 the edge texel (blue) continues instead of red again.
    r.drawQuad(makeQuad(0, 0, 48, 4, kWhite, 0, 0, 2, 1), t, blend::kOver);
    // The texture spans 24 pixels and a texel 8. Pixel 28 is at u = 1.19, where repeating would
    // give red again and clamping gives the last texel, blue.
    EXPECT_TRUE(near(probe(4, 2), {255, 0, 0, 255}));
    EXPECT_TRUE(near(probe(28, 2), {0, 0, 255, 255}));
    // The renderer outlives this test, so the real capability has to return. The checks since the
    // override are EXPECT, not ASSERT, so this is reached even when they fail.
    r.overrideNpotRepeat(had);
}

}  // namespace
