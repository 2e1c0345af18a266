// Sprite-frame lists read from memory (the same reader as list files, without a file).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/harness/Harness.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"

using namespace engine;

namespace {

// Builds a list with two frames, each in a different notation: a.png has its rectangle as one
// string and is rotated, b.png has separate x, y, width and height. The texture name is left out
// of the metadata when empty, which gives a list that names no texture.
std::string list(const std::string& texture) {
    std::string s =
        "<plist version=\"1.0\"><dict><key>frames</key><dict>"
        "<key>a.png</key><dict><key>frame</key><string>{{2,3},{4,5}}</string>"
        "<key>rotated</key><true/></dict>"
        "<key>b.png</key><dict><key>x</key><integer>0</integer><key>y</key><integer>0</integer>"
        "<key>width</key><integer>8</integer><key>height</key><integer>8</integer></dict>"
        "</dict>";
    if (!texture.empty())
        s += "<key>metadata</key><dict><key>textureFileName</key><string>" + texture +
             "</string></dict>";
    return s + "</dict></plist>";
}

class FrameListFromMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness = std::make_unique<Harness>();
        ASSERT_TRUE(harness->ok());
        std::vector<uint8_t> px(16 * 16 * 4, 255);
        Image* image = Image::createWithRawData(px.data(), 16, 16, false);
        // The key is not a file path, so a load that passes this name can only find the texture in
        // the cache.
        atlas = TextureCache::instance().addImage(image, "test:atlas");
        ASSERT_NE(atlas, nullptr);
        std::string res = harness->writableDir() + "mem/";
        std::filesystem::create_directories(res);
        // A real file of the same picture in the search path, for lists that name their own
        // texture.
        ASSERT_TRUE(image->saveToFile(res + "named.png", true));
        FileUtils::instance().addSearchPath(res, true);
    }
    // The frame cache is a singleton, so frames left in it would show up in the next test's count.
    // They go before the harness is torn down.
    void TearDown() override {
        SpriteFrameCache::instance().removeAll();
        harness.reset();
    }
    // Passes pointer and length, so the reader must rely on the size. An empty texture means the
    // list's own is wanted.
    bool load(const std::string& text, const std::string& texture) {
        return SpriteFrameCache::instance().addSpriteFramesWithData(
            reinterpret_cast<const uint8_t*>(text.data()), text.size(), texture);
    }

    std::unique_ptr<Harness> harness;
    Texture* atlas = nullptr;
};

TEST_F(FrameListFromMemoryTest, AddsTheFramesOnTheGivenOrNamedTexture) {
    SpriteFrameCache& cache = SpriteFrameCache::instance();
    // Both textures can be loaded, so getting the atlas shows which has priority.
    ASSERT_TRUE(load(list("named.png"), "test:atlas"));  // the given texture wins
    SpriteFrame* a = cache.spriteFrameByName("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getTexture(), atlas);
    EXPECT_EQ(a->getRect(), Rect(2, 3, 4, 5));
    EXPECT_TRUE(a->isRotated());
    ASSERT_NE(cache.spriteFrameByName("b.png"), nullptr);
    EXPECT_EQ(cache.spriteFrameByName("b.png")->getRect(), Rect(0, 0, 8, 8));

    // Cleared first, or frames from the earlier load could satisfy the checks below.
    cache.removeAll();
    ASSERT_TRUE(load(list("named.png"), ""));  // the list's own, as a resource name
    ASSERT_NE(cache.spriteFrameByName("a.png"), nullptr);
    EXPECT_EQ(cache.spriteFrameByName("a.png")->getTexture()->sourcePath(),
              harness->writableDir() + "mem/named.png");
}

// Whatever is wrong, a load must return false, log one line and leave the cache empty, without
// keeping frames read before the fault.
TEST_F(FrameListFromMemoryTest, BadListsOrTexturesLogOnceAndAddNothing) {
    const std::string good = list("");
    const struct {
        const char* what;
        std::string text, texture;
    } kCases[] = {
        {"no bytes", "", "test:atlas"},
        {"cut short", good.substr(0, good.size() / 2), "test:atlas"},
        {"no texture named or given", good, ""},
        {"texture missing", good, "nothere.png"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines;
        // The sink writes to a local vector by reference, so it has to be reset before the vector
        // goes out of scope at the end of the round.
        setLogSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
        EXPECT_FALSE(load(c.text, c.texture));
        setLogSink({});
        EXPECT_EQ(SpriteFrameCache::instance().count(), 0u);
        EXPECT_EQ(lines.size(), 1u);
    }
}

}  // namespace
