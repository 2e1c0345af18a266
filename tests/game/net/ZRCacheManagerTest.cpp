#include "NetTestSupport.h"

using namespace nettest;
using ZRSupports::ZRCacheManager;

namespace {

using ZRCacheManagerTest = NetTest;

TEST_F(ZRCacheManagerTest, KeyIsTheLowerCaseMd5OfTheUrl) {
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

    ASSERT_TRUE(cache->writeDataForKey(url, std::string("one\0two", 7)));
    EXPECT_EQ(readFile(cache->fullFilePathForURL(url)), std::string("one\0two", 7));
    text = "head:";
    ASSERT_TRUE(cache->getDataForKey(url, text));
    EXPECT_EQ(text, std::string("head:one\0two", 12));  // appended
    ASSERT_TRUE(cache->getDataForKey(url, bytes));
    EXPECT_EQ(bytes.size(), 7u);

    const unsigned char other[] = {1, 2, 3};
    ASSERT_TRUE(cache->writeDataForKey(url, other, sizeof other));  // replaces the file
    ASSERT_TRUE(cache->getDataForKey(url, bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(filesIn(writable_).size(), 1u);  // no temporary left beside it

    EXPECT_TRUE(cache->deleteDataForKey(url));
    EXPECT_FALSE(cache->getDataForKey(url, bytes));
    EXPECT_FALSE(cache->writeDataForKey(url, nullptr, 4));
}

TEST_F(ZRCacheManagerTest, WriteIntoAMissingFolderFails) {
    ZRCacheManager* cache = ZRCacheManager::shareManager();
    cache->setCachePath((root_ / "no" / "such" / "folder").string() + "/");
    EXPECT_FALSE(cache->writeDataForKey("http://example.invalid/x", std::string("data")));
}

}  // namespace
