#include <GLES2/gl2.h>

#include <fstream>

#include "RenderTestSupport.h"
#include "engine/assets/FileUtils.h"
#include "engine/render/TextureCache.h"

using namespace engine;
using enginetest::GLTest;
using enginetest::LogCapture;
using enginetest::makeImage;
using enginetest::makeQuad;
using enginetest::near;
using enginetest::Rgba;
using enginetest::TempDir;

namespace {

constexpr Rgba kWhite{255, 255, 255, 255};

class TextureCacheTest : public GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        FileUtils::instance().setSearchPaths({dir.path()});
        // Two pictures in the resource folder, one of them in a subfolder.
        ASSERT_TRUE(makeImage(2, 1, {{255, 0, 0, 255}, {0, 0, 255, 255}})
                        ->saveToFile(dir.file("pair.png"), true));
        std::filesystem::create_directories(dir.file("sub"));
        ASSERT_TRUE(makeImage(1, 1, {{0, 255, 0, 255}})->saveToFile(dir.file("sub/g.jpg"), false));
        cache().removeAllTextures();
    }
    void TearDown() override {
        cache().removeAllTextures();
        FileUtils::instance().setSearchPaths({});
        GLTest::TearDown();
    }
    static TextureCache& cache() { return TextureCache::instance(); }

    void draw(Texture* t, float x) {
        t->setTexParameters(GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
        Renderer::instance().drawQuad(makeQuad(x, 0, 8, 4, kWhite), t, blend::kOver);
    }

    TempDir dir;
};

TEST_F(TextureCacheTest, SamePictureByNameOrPathIsOneTexture) {
    Texture* a = cache().addImage("pair.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache().addImage("pair.png"), a);
    EXPECT_EQ(cache().addImage(dir.file("pair.png")), a);
    EXPECT_EQ(cache().textureForKey("pair.png"), a);
    EXPECT_EQ(cache().textureForKey(dir.file("pair.png")), a);
    EXPECT_EQ(a->sourcePath(), dir.file("pair.png"));
    EXPECT_EQ(a->contentSize(), Size(2, 1));
    Texture* g = cache().addImage("sub/g.jpg");
    ASSERT_NE(g, nullptr);
    EXPECT_NE(g, a);
    EXPECT_EQ(cache().count(), 2u);
    EXPECT_EQ(cache().textureForKey("unknown.png"), nullptr);

    cache().removeTextureForKey("pair.png");
    EXPECT_EQ(cache().textureForKey("pair.png"), nullptr);
    cache().removeTexture(g);
    EXPECT_EQ(cache().count(), 0u);
}

TEST_F(TextureCacheTest, MissingOrBrokenPictureGivesNullAndOneLogLine) {
    std::ofstream(dir.file("broken.png")) << "not a png at all";
    for (const char* name : {"missing.png", "broken.png", ""}) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_EQ(cache().addImage(name), nullptr);
        EXPECT_EQ(log.count(), 1u) << log.all();
    }
    LogCapture log;
    EXPECT_EQ(cache().addImage(nullptr, "key"), nullptr);
    EXPECT_EQ(Texture::createWithImage(nullptr), nullptr);
    EXPECT_EQ(log.count(), 2u) << log.all();
    EXPECT_EQ(cache().count(), 0u);
}

TEST_F(TextureCacheTest, ImagesUnderKeysOfTheirOwn) {
    Texture* t = cache().addImage(makeImage(1, 1, {{1, 2, 3, 255}}), "d41d8cd98f00b204");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(cache().textureForKey("d41d8cd98f00b204"), t);
    // The first texture under a key stays.
    EXPECT_EQ(cache().addImage(makeImage(1, 1, {{9, 9, 9, 255}}), "d41d8cd98f00b204"), t);
    EXPECT_EQ(cache().addImage("d41d8cd98f00b204"), t);
    EXPECT_EQ(cache().count(), 1u);
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsTexturesHeldElsewhere) {
    RefPtr<Texture> held = cache().addImage("pair.png");
    Texture* loose = cache().addImage("sub/g.jpg");
    ASSERT_TRUE(held && loose);
    // Still in this frame's autorelease pool: both are in use.
    cache().removeUnusedTextures();
    EXPECT_EQ(cache().count(), 2u);
    AutoreleasePool::instance().drain();
    cache().removeUnusedTextures();
    EXPECT_EQ(cache().count(), 1u);
    EXPECT_EQ(cache().textureForKey("pair.png"), held.get());
    EXPECT_EQ(cache().textureForKey("sub/g.jpg"), nullptr);
}

// Destroys the GL context and makes a new one, as an app sent to the background does.
void loseContext(HeadlessSurface& surface) {
    surface.destroy();
    ASSERT_TRUE(surface.recreate());
    Renderer& r = Renderer::instance();
    r.reloadAfterContextLoss();
    ASSERT_TRUE(r.ready());
    r.setDefaultFramebuffer(surface.framebuffer());
}

TEST_F(TextureCacheTest, TexturesComeBackAfterTheContextIsLost) {
    // A fresh context first, so GL names are handed out from the start in both contexts.
    loseContext(surface());
    // A texture outside the cache: its old name comes back in the new context for a cached
    // texture, and releasing it must not delete that one.
    RefPtr<Texture> outside = Texture::createWithImage(makeImage(1, 1, {{0, 0, 0, 255}}));
    Texture* file = cache().addImage("pair.png");
    Texture* image = cache().addImage(makeImage(1, 1, {{255, 255, 0, 128}}), "downloaded");
    ASSERT_TRUE(outside && file && image);
    file->setTexParameters(GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_REPEAT);
    AutoreleasePool::instance().drain();

    loseContext(surface());
    cache().reloadAllTextures();
    outside = nullptr;

    startFrame();
    // The file texture keeps its repeat wrap: u 0..2 shows red blue red blue.
    Renderer::instance().drawQuad(makeQuad(0, 0, 16, 4, kWhite, 0, 0, 2, 1), file, blend::kOver);
    Renderer::instance().drawQuad(makeQuad(20, 0, 4, 4, kWhite), image, blend::kOver);
    EXPECT_TRUE(near(probe(2, 2), {255, 0, 0, 255}));
    EXPECT_TRUE(near(probe(6, 2), {0, 0, 255, 255}));
    EXPECT_TRUE(near(probe(10, 2), {255, 0, 0, 255}));
    EXPECT_TRUE(near(probe(22, 2), {128, 128, 0, 128}));
}

}  // namespace
