// The pack carries the font the game's labels ask for, so they draw the same where no font
// configuration can be asked (a phone): found in the package under the game's name, the face
// it names, and its licence beside it.

#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/assets/PackFileSource.h"
#include "engine/core/Log.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextRasterizer.h"
#include "game/draw/DrawMenuPanel.h"
#include "tests/support/MemoryPackReader.h"
#include "tools/artgen/Manifest.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only the pack's installed files, behind the package source a phone reads through: a name
// that is not found there would have to come from the desktop's fonts, and the test says so.
class PackFontTest : public ::testing::Test {
protected:
    engine::FileUtils& files = engine::FileUtils::instance();
    std::vector<std::string> savedPaths;
    std::vector<std::string> logLines;
    artgen::Manifest manifest;
    testsupport::MemoryPackReader* package = nullptr;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(artgen::loadManifest(fs::path(CAREKIDS_SOURCE_DIR) / "assets/manifest",
                                         manifest, error))
            << error;
        ASSERT_FALSE(manifest.installedFiles.empty());
        auto reader = std::make_unique<testsupport::MemoryPackReader>();
        package = reader.get();
        for (const artgen::InstalledFileRow& f : manifest.installedFiles) {
            reader->files[f.path] = readBytes(fs::path(CAREKIDS_PACK_DIR) / f.path);
            ASSERT_FALSE(reader->files[f.path].empty()) << f.path << " is not in the pack";
        }
        savedPaths = files.searchPaths();
        engine::FontLibrary::instance().clear();
        files.setSource(std::make_unique<engine::PackFileSource>(std::move(reader)));
        files.setSearchPaths({engine::PackFileSource::kDefaultRoot});
        engine::resetMissingResourceCount();
        engine::setLogSink(
            [this](engine::LogLevel, const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        engine::setLogSink({});
        engine::FontLibrary::instance().clear();
        files.setSource(nullptr);
        files.setSearchPaths(savedPaths);
    }
};

TEST_F(PackFontTest, TheStudioTitleFontDrawsFromThePackAsComicNeueBold) {
    const std::string font = QuilloDraw::DrawMenuPanel::kTitleFont;
    engine::FontLibrary& library = engine::FontLibrary::instance();
    EXPECT_EQ(library.fontFileFor(font),
              std::string(engine::PackFileSource::kDefaultRoot) + font + ".otf");
    FT_Face face = library.faceFor(font);
    ASSERT_NE(face, nullptr);
    EXPECT_STREQ(face->family_name, "Comic Neue");
    EXPECT_STREQ(face->style_name, "Bold");

    // A title as the pens menu draws it: 22 pixels, every letter inked.
    engine::TextStyle style;
    style.fontName = font;
    style.pixelSize = 22;
    engine::TextBitmap bitmap;
    ASSERT_TRUE(engine::rasterizeText("Pencil", style, bitmap));
    EXPECT_GT(bitmap.width, 40);
    EXPECT_GT(bitmap.height, 15);
    size_t inked = std::count_if(bitmap.coverage.begin(), bitmap.coverage.end(),
                                 [](uint8_t c) { return c > 128; });
    EXPECT_GT(inked, static_cast<size_t>(bitmap.width * bitmap.height / 10));

    EXPECT_TRUE(logLines.empty()) << logLines.front();
    EXPECT_EQ(engine::missingResourceCount(), 0);
}

// A Japanese title in the label font takes the glyphs it lacks from the pack's fallback font,
// read once from the package.
TEST_F(PackFontTest, JapaneseTitlesDrawWithThePackedFallbackFont) {
    engine::TextStyle style;
    style.fontName = QuilloDraw::DrawMenuPanel::kTitleFont;
    style.pixelSize = 22;
    engine::TextBitmap latin, japanese;
    ASSERT_TRUE(engine::rasterizeText("Stamp", style, latin));
    ASSERT_TRUE(engine::rasterizeText("スタンプ", style, japanese));
    size_t inked = std::count_if(japanese.coverage.begin(), japanese.coverage.end(),
                                 [](uint8_t c) { return c > 128; });
    EXPECT_GT(inked, static_cast<size_t>(japanese.width * japanese.height / 20));
    EXPECT_GT(japanese.width, 60);  // four full-width characters, none dropped

    FT_Face face = engine::FontLibrary::instance().faceForCharacter(U'ス');
    ASSERT_NE(face, nullptr);
    EXPECT_STREQ(face->family_name, "Droid Sans Fallback");
    EXPECT_EQ(package->reads("DroidSansFallbackFull.ttf"), 1);
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

// A free font may be bundled only with its copyright and licence text (Comic Neue: the SIL
// Open Font License).
TEST_F(PackFontTest, EveryPackedFontHasItsLicenceBesideIt) {
    for (const artgen::InstalledFileRow& f : manifest.installedFiles) {
        std::string ext = fs::path(f.path).extension().string();
        if (ext != ".otf" && ext != ".ttf") continue;
        SCOPED_TRACE(f.path);
        fs::path licence =
            fs::path(CAREKIDS_PACK_DIR) / (fs::path(f.path).stem().string() + "-LICENSE.txt");
        std::vector<uint8_t> bytes = readBytes(licence);
        std::string text(bytes.begin(), bytes.end());
        EXPECT_NE(text.find("License"), std::string::npos) << licence;
        EXPECT_NE(text.find("Copyright"), std::string::npos) << licence;
    }
}

}  // namespace
