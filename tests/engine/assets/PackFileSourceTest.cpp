#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/assets/PackFileSource.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Image.h"
#include "tests/support/MemoryPackReader.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testsupport::MemoryPackReader;

TEST(PackFileSource, PathsUnderTheRootNameFilesInsideThePackageOnly) {
    struct Case {
        std::string path;
        const char* name;  // null: not a file of the package
    };
    const Case cases[] = {
        {"/package/ui/dot.png", "ui/dot.png"},
        {"/package/./ui//dot.png", "ui/dot.png"},
        {"/package/..hidden/x", "..hidden/x"},
        {"/package//etc/passwd", "etc/passwd"},  // a folder of the package, not the disk's
        {"/package/../etc/passwd", nullptr},
        {"/package/ui/../../etc/passwd", nullptr},
        {"/package/ui/..", nullptr},
        {"/package/a\\..\\b", nullptr},
        {std::string("/package/a\0/b", 13), nullptr},
        {"/package/", nullptr},
        {"/package/./", nullptr},
        {"/packaged/x", nullptr},
        {"/etc/passwd", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string name = "left over";
        EXPECT_EQ(PackFileSource::packageName("/package/", c.path, name), c.name != nullptr);
        EXPECT_EQ(name, c.name ? c.name : "");
    }
}

// The library as a phone host starts it: resources only from the package, through the
// host's reader; the writable directory on disk.
class PackFileSourceTest : public ::testing::Test {
protected:
    FileUtils& files = FileUtils::instance();
    MemoryPackReader* package = nullptr;
    std::vector<std::string> savedPaths;
    fs::path disk;
    std::vector<std::string> logLines;

    void SetUp() override {
        savedPaths = files.searchPaths();
        std::string pattern = (fs::temp_directory_path() / "pack-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        disk = pattern;

        // A picture's bytes, made on disk and then served from the package only.
        RefPtr<Image> dot(
            Image::createWithRawData(std::vector<uint8_t>(2 * 3 * 4, 200).data(), 2, 3, false));
        ASSERT_TRUE(dot && dot->saveToFile((disk / "dot.png").string(), true));
        std::vector<uint8_t> png;
        std::string error;
        ASSERT_TRUE(files.readFile((disk / "dot.png").string(), png, error)) << error;
        fs::remove(disk / "dot.png");

        auto reader = std::make_unique<MemoryPackReader>();
        package = reader.get();
        package->files["ui/dot.png"] = png;
        package->files["big.bin"] = std::vector<uint8_t>(100, 7);
        auto source = std::make_unique<PackFileSource>(std::move(reader));
        files.setSearchPaths({source->root()});
        files.setSource(std::move(source));
        resetMissingResourceCount();
        setLogSink([this](LogLevel, const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        setLogSink({});
        files.setSource(nullptr);
        files.setSearchPaths(savedPaths);
        std::error_code ec;
        fs::remove_all(disk, ec);
        AutoreleasePool::instance().drain();
    }
};

TEST_F(PackFileSourceTest, ResourcesAreReadOnceFromThePackageAndOtherPathsFromDisk) {
    RefPtr<Image> shown(Image::createWithFile("ui/dot.png"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width(), 2);
    EXPECT_EQ(shown->height(), 3);
    EXPECT_EQ(package->reads("ui/dot.png"), 1);
    // The package does not change: whether a name is a file is asked once.
    EXPECT_TRUE(files.isFileExist("ui/dot.png"));
    EXPECT_TRUE(files.isFileExist("./ui/dot.png"));
    size_t asked = package->asked().size();
    EXPECT_TRUE(files.isFileExist("ui/dot.png"));
    EXPECT_EQ(package->asked().size(), asked);

    // The writable directory and installed fonts stay on disk, beside the package.
    std::ofstream(disk / "note.txt") << "on disk";
    EXPECT_EQ(files.getStringFromFile((disk / "note.txt").string()), "on disk");
    EXPECT_EQ(missingResourceCount(), 0);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(PackFileSourceTest, NamesThatLeaveThePackageNeverReachTheHost) {
    std::ofstream(disk / "secret.txt") << "outside";
    std::string escape = "../.." + disk.string() + "/secret.txt";
    EXPECT_EQ(files.fullPathInsidePackage(escape), "");
    std::vector<uint8_t> data;
    // Even as a full path inside the root, which the package folder alone would allow.
    EXPECT_FALSE(files.getFileData("/package/" + escape, data));
    EXPECT_FALSE(files.getFileData(escape, data));
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(missingResourceCount(), 2);
    for (const std::string& name : package->asked())
        EXPECT_TRUE(FileUtils::isSafeRelativeName(name)) << name;

    // A missing picture: one counted line that says where it was looked for.
    logLines.clear();
    EXPECT_EQ(Image::createWithFile("ui/none.png"), nullptr);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("ui/none.png"), std::string::npos) << logLines[0];
    EXPECT_NE(logLines[0].find("/package/"), std::string::npos) << logLines[0];
    EXPECT_EQ(package->reads("ui/none.png"), 0);
}

TEST_F(PackFileSourceTest, AFileOverTheLimitIsRefusedBeforeItIsRead) {
    std::vector<uint8_t> data;
    std::string error;
    EXPECT_FALSE(files.readFile("/package/big.bin", data, error, 99));
    EXPECT_NE(error.find("larger than 99"), std::string::npos) << error;
    EXPECT_EQ(package->reads("big.bin"), 0);
    EXPECT_TRUE(files.readFile("/package/big.bin", data, error, 100)) << error;
    EXPECT_EQ(data.size(), 100u);
}

}  // namespace
}  // namespace engine
