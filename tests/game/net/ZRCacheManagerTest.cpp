/*
 * Checks the picture and data cache on disk: how a URL becomes a file name, how bytes are written,
 * replaced, read and deleted, and which cached bytes decode into a picture. The tests go through
 * the one shared manager and compare its answers with the files found in the writable folder.
 * Settings and the cache path are changed before the calls that depend on them.
 */
#include "tests/game/net/NetTestSupport.h"

using namespace nettest;
using ZRSupports::ZRCacheManager;

namespace {

using ZRCacheManagerTest = NetTest;

TEST_F(ZRCacheManagerTest, KeyIsTheLowerCaseMd5OfTheUrl) {
    // The example.invalid digest is also the file name expected by the next test, so the two must
    // change together.
    const std::pair<const char*, const char*> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {"http://example.invalid/pics/a.png?x=1", "55ce7af8b8567e83f4e387597a07866f"},
    };
    for (const auto& [url, md5] : vectors) EXPECT_EQ(ZRCacheManager::keyForURL(url), md5) << url;
}

TEST_F(ZRCacheManagerTest, FilePathIsTheCachePathAndTheKey) {
    ZRCacheManager* cache = ZRCacheManager::shareManager();
    const std::string url = "http://example.invalid/pics/a.png?x=1";
    EXPECT_EQ(cache->fullFilePathForURL(url),
              writable_.string() + "/55ce7af8b8567e83f4e387597a07866f");
    // With an empty cache path the result is the bare key; a slash in front would point at the
    // filesystem root.
    cache->setCachePath("");
    EXPECT_EQ(cache->fullFilePathForURL(url), "55ce7af8b8567e83f4e387597a07866f");
}

TEST_F(ZRCacheManagerTest, DataRoundTripsThroughTheKeyedFile) {
    ZRCacheManager* cache = ZRCacheManager::shareManager();
    const std::string url = "http://example.invalid/data";
    std::string text;
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(cache->getDataForKey(url, bytes));  // a miss
    EXPECT_FALSE(cache->deleteDataForKey(url));

    // The length is given because the text holds a NUL; without it the string would end after
    // "one".
    ASSERT_TRUE(cache->writeDataForKey(url, std::string("one\0two", 7)));
    EXPECT_EQ(readFile(cache->fullFilePathForURL(url)), std::string("one\0two", 7));
    // The string overload appends: 5 bytes of "head:" and 7 read make 12.
    text = "head:";
    ASSERT_TRUE(cache->getDataForKey(url, text));
    EXPECT_EQ(text, std::string("head:one\0two", 12));  // appended
    ASSERT_TRUE(cache->getDataForKey(url, bytes));
    EXPECT_EQ(bytes.size(), 7u);

    const unsigned char other[] = {1, 2, 3};
    ASSERT_TRUE(cache->writeDataForKey(url, other, sizeof other));  // replaces the file
    // bytes still holds the seven from the read before, yet must equal the three new ones, so the
    // vector overload replaces where the string overload appends.
    ASSERT_TRUE(cache->getDataForKey(url, bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(filesIn(writable_).size(), 1u);  // no temporary left beside it

    EXPECT_TRUE(cache->deleteDataForKey(url));
    EXPECT_FALSE(cache->getDataForKey(url, bytes));
    // A null pointer with a length above zero is refused.
    EXPECT_FALSE(cache->writeDataForKey(url, nullptr, 4));
}

TEST_F(ZRCacheManagerTest, WriteIntoAMissingFolderFails) {
    ZRCacheManager* cache = ZRCacheManager::shareManager();
    cache->setCachePath((root_ / "no" / "such" / "folder").string() + "/");
    // The write has to report failure and not create the folders on the way.
    EXPECT_FALSE(cache->writeDataForKey("http://example.invalid/x", std::string("data")));
}

}  // namespace

namespace {

using ZRCachePictureTest = NetTest;

TEST_F(ZRCachePictureTest, PicturesAreDecodedOnlyWithinTheLimits) {
    engine::Settings::instance().set("net.maxImageSide", "64");
    // 2048 pixels is 64 x 32, so 64 x 33 (2112) breaks this limit while its sides are allowed. 65
    // x 2 is just 130 pixels and breaks the side limit alone; 40 x 30 passes both.
    engine::Settings::instance().set("net.maxImagePixels", "2048");
    struct PictureCase {
        const char* why;
        std::string bytes;
        bool decodes;
    };
    std::string png = pictureBytes(root_, 40, 30, ".png");
    const PictureCase cases[] = {
        {"png", png, true},
        {"jpeg", pictureBytes(root_, 40, 30, ".jpg"), true},
        {"png wider than the side limit", pictureBytes(root_, 65, 2, ".png"), false},
        {"jpeg taller than the side limit", pictureBytes(root_, 2, 65, ".jpg"), false},
        {"png over the pixel limit", pictureBytes(root_, 64, 33, ".png"), false},
        {"truncated png", png.substr(0, png.size() / 2), false},
        {"an error page", "<html>not found</html>", false},
        {"empty", "", false},
    };
    ZRCacheManager* cache = ZRCacheManager::shareManager();
    for (const PictureCase& c : cases) {
        const std::string url = std::string("http://example.invalid/") + c.why;
        // Writing succeeds even for the error page and the empty body: the cache stores bytes as
        // given, and a bad picture is refused when it is decoded.
        ASSERT_TRUE(cache->writeDataForKey(url, c.bytes)) << c.why;
        engine::Image* image = cache->imageForUrl(url);
        EXPECT_EQ(image != nullptr, c.decodes) << c.why;
        if (image) {
            EXPECT_EQ(image->width(), 40) << c.why;
        }
    }
    EXPECT_EQ(cache->imageForUrl("http://example.invalid/never-written"), nullptr);
}

TEST_F(ZRCachePictureTest, SavedPictureReadsBackAsRgb) {
    const uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 128};  // 2 x 1, the second half clear
    engine::Image* image = engine::Image::createWithRawData(pixels, 2, 1, false);
    ZRCacheManager* cache = ZRCacheManager::shareManager();
    const std::string url = "http://example.invalid/saved";
    ASSERT_TRUE(cache->saveImageByUrl(image, url));
    // The picture is the one file in the folder, named by the bare key with no extension.
    EXPECT_EQ(filesIn(writable_), std::vector<std::string>{ZRCacheManager::keyForURL(url)});
    engine::Image* back = cache->imageForUrl(url);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->width(), 2);
    const uint8_t* p = back->data();
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{255, 0, 0, 255}));
    // Green comes back as 255 * 128 / 255 = 128 with alpha 255: the colour is scaled by its alpha
    // and the saved picture is opaque.
    EXPECT_EQ((std::vector<int>{p[4], p[5], p[6], p[7]}), (std::vector<int>{0, 128, 0, 255}));
    EXPECT_FALSE(cache->saveImageByUrl(nullptr, url));
}

}  // namespace
