#include <GLES2/gl2.h>

#include <fstream>

#include "engine/assets/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "tests/engine/render/RenderTestSupport.h"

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

// A picture's name is resolved once and its file opened once, however many layers the load
// passes through; a missing or damaged one logs exactly one line, names what was tried, and
// counts once as missing.
TEST_F(TextureCacheTest, OneLookupAndOneOpenPerPictureAndOneLineForAMissingOne) {
    FileUtils& files = FileUtils::instance();
    std::vector<uint8_t> png;
    std::string error;
    ASSERT_TRUE(files.readFile(dir.file("pair.png"), png, error));
    // Cut inside its pixel data: the header decodes, the picture does not.
    std::ofstream(dir.file("cut.png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()),
               static_cast<std::streamsize>(png.size() - 20));

    long lookups = files.lookupCount(), opens = files.openCount();
    int missing = missingResourceCount();
    LogCapture good;
    ASSERT_NE(cache().addImage("pair.png"), nullptr);
    EXPECT_EQ(files.lookupCount() - lookups, 1);
    EXPECT_EQ(files.openCount() - opens, 1);
    EXPECT_EQ(good.count(), 0u) << good.all();
    EXPECT_EQ(missingResourceCount(), missing);

    struct Case {
        const char* name;
        const char* mentions;  // what the one line must name besides the picture
        long opened;
    } cases[] = {{"absent.png", dir.path().c_str(), 0},
                 {"cut.png", "truncated", 1},
                 {"sub", "", 0}};  // a folder is no picture
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lookups = files.lookupCount();
        opens = files.openCount();
        missing = missingResourceCount();
        LogCapture log;
        EXPECT_EQ(cache().addImage(c.name), nullptr);
        ASSERT_EQ(log.count(), 1u) << log.all();
        EXPECT_NE(log.lines[0].find(c.name), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.mentions), std::string::npos) << log.lines[0];
        if (c.opened) {
            EXPECT_NE(log.lines[0].find(dir.file(c.name)), std::string::npos);
        }
        EXPECT_EQ(files.lookupCount() - lookups, 1);
        EXPECT_EQ(files.openCount() - opens, c.opened);
        EXPECT_EQ(missingResourceCount(), missing + 1);
    }
}

// A picture that decodes but cannot become a texture (here: no GL context) is as missing to
// the game as an absent file: one line naming it and its path, counted once.
TEST_F(TextureCacheTest, APictureTheGLCannotTakeIsNamedAndCounted) {
    surface().destroy();
    int missing = missingResourceCount();
    LogCapture log;
    EXPECT_EQ(cache().addImage("pair.png"), nullptr);
    ASSERT_EQ(log.count(), 1u) << log.all();
    EXPECT_NE(log.lines[0].find(dir.file("pair.png")), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("no GL context"), std::string::npos) << log.lines[0];
    EXPECT_EQ(missingResourceCount(), missing + 1);
    loseContext(surface());
    EXPECT_NE(cache().addImage("pair.png"), nullptr);
}

// An art folder given relative to the current folder replaces the pictures it holds.
TEST_F(TextureCacheTest, ARelativeArtFolderWorks) {
    TempDir work;
    std::filesystem::create_directories(work.file("art"));
    ASSERT_TRUE(makeImage(3, 2, std::vector<Rgba>(6, {9, 9, 9, 255}))
                    ->saveToFile(work.file("art/pair.png"), true));
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(work.path());
    FileUtils::instance().setSearchPaths({"art", dir.path()});
    std::filesystem::current_path(before);  // resolved paths no longer depend on it

    LogCapture log;
    Texture* t = cache().addImage("pair.png");
    ASSERT_NE(t, nullptr) << log.all();
    EXPECT_EQ(t->contentSize(), Size(3, 2));
    EXPECT_EQ(t->sourcePath(), work.file("art/pair.png"));
    ASSERT_NE(cache().addImage("sub/g.jpg"), nullptr);  // the pack still serves the rest
    EXPECT_EQ(log.count(), 0u) << log.all();
}
