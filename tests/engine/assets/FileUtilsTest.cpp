#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/DiskFileSource.h"
#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Image.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Two resource folders (an art folder over the pack) inside a fresh temporary folder, which
// also holds a file outside both of them.
class FileUtilsTest : public ::testing::Test {
protected:
    FileUtils& files = FileUtils::instance();
    std::vector<std::string> savedPaths;
    std::string savedWritable;
    fs::path root, art, pack;
    std::vector<std::string> logLines;

    void SetUp() override {
        savedPaths = files.searchPaths();
        savedWritable = files.getWritablePath();
        std::string pattern = (fs::temp_directory_path() / "files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        art = root / "art";
        pack = root / "pack";
        fs::create_directories(art);
        fs::create_directories(pack / "Kipzo");
        write(art / "bg.png", "art");
        write(pack / "bg.png", "pack");
        write(pack / "Kipzo" / "ui.png", "kipzo");
        fs::create_directories(pack / "folder.png");  // a folder is not a file
        write(root / "secret.txt", "outside");
        files.setSearchPaths({art.string(), pack.string()});
        setLogSink([this](LogLevel, const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        setLogSink({});
        files.setSearchPaths(savedPaths);
        files.setWritablePath(savedWritable);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    static void write(const fs::path& p, const std::string& text) {
        FILE* f = std::fopen(p.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
};

TEST_F(FileUtilsTest, TheFirstFolderHoldingANameWinsAndFoldersAreNotFiles) {
    EXPECT_EQ(files.fullPathForFilename("bg.png"), (art / "bg.png").string());
    EXPECT_EQ(files.getStringFromFile("bg.png"), "art");
    EXPECT_EQ(files.getStringFromFile("Kipzo/ui.png"), "kipzo");  // only in the pack
    EXPECT_EQ(files.fullPathForFilename("folder.png"), "");
    EXPECT_EQ(files.fullPathForFilename("none.png"), "");
    EXPECT_FALSE(files.isFileExist("none.png"));
    EXPECT_TRUE(files.isFileExist((root / "secret.txt").string()));  // a full path as it is

    files.addSearchPath(pack.string(), true);  // now the pack comes first
    EXPECT_EQ(files.getStringFromFile("bg.png"), "pack");
    files.setSearchPaths({pack.string() + "/"});  // a trailing separator is not doubled
    EXPECT_EQ(files.fullPathForFilename("bg.png"), (pack / "bg.png").string());
}

TEST_F(FileUtilsTest, PackageNamesThatCouldLeaveTheFoldersAreRefused) {
    struct Case {
        std::string name;
        bool safe;
    } cases[] = {
        {"bg.png", true},
        {"Kipzo/ui.png", true},
        {"a/./b.png", true},
        {"..hidden", true},
        {"../secret.txt", false},
        {"Kipzo/../../secret.txt", false},
        {"..", false},
        {"Kipzo/..", false},
        {"/etc/passwd", false},
        {"Kipzo\\ui.png", false},
        {"", false},
        {std::string("bg.png\0.x", 9), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileUtils::isSafeRelativeName(c.name), c.safe) << "'" << c.name << "'";

    EXPECT_EQ(files.fullPathInsidePackage("Kipzo/ui.png"), (pack / "Kipzo" / "ui.png").string());
    // The file exists one level up from the pack, but the name may not reach it.
    ASSERT_TRUE(fs::exists(pack / ".." / "secret.txt"));
    EXPECT_EQ(files.fullPathInsidePackage("../secret.txt"), "");
    EXPECT_EQ(files.fullPathInsidePackage((root / "secret.txt").string()), "");
}

TEST_F(FileUtilsTest, WholeFilesAreReadAndAMissingOneLogsOnce) {
    std::string big(200000, 'x');
    big[0] = 'a';
    big.back() = 'z';
    write(pack / "big.bin", big);
    std::vector<uint8_t> data;
    ASSERT_TRUE(files.getFileData("big.bin", data));
    ASSERT_EQ(data.size(), big.size());
    EXPECT_EQ(data.front(), 'a');
    EXPECT_EQ(data.back(), 'z');
    EXPECT_TRUE(logLines.empty());

    EXPECT_FALSE(files.getFileData("missing.txt", data));
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(files.getStringFromFile("missing.txt"), "");
    EXPECT_EQ(logLines.size(), 2u);  // one line for each failed read

    files.setWritablePath((root / "data" / "deep").string());
    EXPECT_EQ(files.getWritablePath(), (root / "data" / "deep").string() + "/");
    EXPECT_TRUE(fs::is_directory(root / "data" / "deep"));
}

// A package that is not a folder on disk, as a phone's: files by full path in memory, with the
// paths it was asked about.
class MemorySource : public FileSource {
public:
    std::map<std::string, std::vector<uint8_t>> files;
    mutable std::vector<std::string> asked;
    bool isFile(const std::string& path) const override {
        asked.push_back(path);
        return files.count(path) > 0;
    }
    bool read(const std::string& path, std::vector<uint8_t>& out,
              std::string& error) const override {
        auto it = files.find(path);
        if (it == files.end()) {
            error = "not in the package";
            return false;
        }
        out = it->second;
        return true;
    }
};

TEST_F(FileUtilsTest, ResourcesComeFromTheInstalledSourceWithOneLookupEach) {
    // A picture's bytes, made on disk and then served from memory only.
    RefPtr<Image> dot(
        Image::createWithRawData(std::vector<uint8_t>(2 * 3 * 4, 200).data(), 2, 3, false));
    ASSERT_TRUE(dot && dot->saveToFile((root / "dot.png").string(), true));
    std::vector<uint8_t> png;
    std::string error;
    ASSERT_TRUE(files.readFile((root / "dot.png").string(), png, error)) << error;

    auto owned = std::make_unique<MemorySource>();
    MemorySource* package = owned.get();
    package->files["/package/ui/dot.png"] = png;
    package->files["/package/strings.txt"] = {'h', 'i'};
    files.setSource(std::move(owned));
    files.setSearchPaths({"/package/"});
    resetMissingResourceCount();
    long lookups = files.lookupCount(), opens = files.openCount();

    RefPtr<Image> shown(Image::createWithFile("ui/dot.png"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width(), 2);
    EXPECT_EQ(shown->height(), 3);
    EXPECT_EQ(files.getStringFromFile("strings.txt"), "hi");
    EXPECT_EQ(files.lookupCount() - lookups, 2);
    EXPECT_EQ(files.openCount() - opens, 2);
    // Every full path goes through the source, none around it to the disk.
    EXPECT_EQ(files.fullPathForFilename((root / "dot.png").string()), "");

    // A missing picture: looked up once, counted once, never opened.
    package->asked.clear();
    EXPECT_EQ(Image::createWithFile("ui/none.png"), nullptr);
    EXPECT_EQ(package->asked, std::vector<std::string>{"/package/ui/none.png"});
    EXPECT_EQ(missingResourceCount(), 1);
    EXPECT_EQ(files.openCount() - opens, 2);

    // A source that cannot tell a size first is held to a reader's limit once it has read.
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(files.readFile("/package/strings.txt", bytes, error, 1));
    EXPECT_NE(error.find("larger than 1 bytes"), std::string::npos) << error;
    EXPECT_TRUE(bytes.empty());

    files.setSource(nullptr);  // the disk again
    EXPECT_EQ(files.fullPathForFilename((root / "dot.png").string()), (root / "dot.png").string());
    AutoreleasePool::instance().drain();
}

}  // namespace
}  // namespace engine
