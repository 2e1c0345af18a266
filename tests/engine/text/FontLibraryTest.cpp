/*
 * Checks that fonts held in an in-memory package are found by path or by name, are read once, and
 * give way to a fallback when cut short or absent. The fixture swaps the shared file source for a
 * package reader and collects log lines; the tests then compare rendered widths to tell which font
 * drew the text. Since the file utilities, font library and log sink are shared by the whole
 * process, teardown has to undo what setup changed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/assets/PackFileSource.h"
#include "engine/core/Log.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextRasterizer.h"
#include "tests/support/MemoryPackReader.h"

namespace engine {
namespace {

// Fonts from a package that is not on disk, as a phone's: in memory behind the package source,
// with the installed fonts still on disk beside it.
class FontLibraryTest : public ::testing::Test {
protected:
    FileUtils& files = FileUtils::instance();
    testsupport::MemoryPackReader* package = nullptr;
    std::vector<std::string> savedPaths;
    std::vector<std::string> logLines;

    void SetUp() override {
        savedPaths = files.searchPaths();
        FontLibrary::instance().clear();
        // A monospaced font, so a test can tell it from the fallback by its widths.
        std::string mono = FontLibrary::instance().fontFileFor("DejaVu Sans Mono");
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(files.readFile(mono, bytes, error)) << mono << ": " << error;
        // Clearing again drops what the lookup of the installed font left behind, so the tests
        // start with nothing resolved through the old source.
        FontLibrary::instance().clear();

        auto reader = std::make_unique<testsupport::MemoryPackReader>();
        package = reader.get();
        package->files["fonts/Typewriter.ttf"] = bytes;
        package->files["ChalkboardSE-Bold.ttf"] = bytes;
        package->files["fonts/Cut.ttf"] =
            std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2);
        // The source takes over the reader, so `package` only borrows it and may be used until
        // TearDown replaces the source.
        files.setSource(std::make_unique<PackFileSource>(std::move(reader)));
        files.setSearchPaths({PackFileSource::kDefaultRoot});
        resetMissingResourceCount();
        setLogSink([this](LogLevel, const std::string& line) { logLines.push_back(line); });
    }
    // The sink goes first because its lambda holds this fixture; the library is cleared before the
    // package source is taken away.
    void TearDown() override {
        setLogSink({});
        FontLibrary::instance().clear();
        files.setSource(nullptr);
        files.setSearchPaths(savedPaths);
    }

    static int widthOf(const std::string& text, const std::string& font) {
        TextStyle style;
        style.fontName = font;
        style.pixelSize = 20;
        TextBitmap bitmap;
        // A failed draw gives -1, which fails the lower bounds the tests put on a width.
        return rasterizeText(text, style, bitmap) ? bitmap.width : -1;
    }
};

TEST_F(FontLibraryTest, PackagedFontsAreReadOnceFromThePackage) {
    for (const char* font : {"fonts/Typewriter.ttf", "ChalkboardSE-Bold"}) {
        SCOPED_TRACE(font);
        int narrow = widthOf("iiii", font), wide = widthOf("MMMM", font);
        EXPECT_GT(narrow, 20);
        EXPECT_NEAR(narrow, wide, 2) << "drawn with the packaged monospaced font";
    }
    EXPECT_EQ(FontLibrary::instance().fontFileFor("fonts/Typewriter.ttf"),
              "/package/fonts/Typewriter.ttf");
    // The game's own font name finds a font the pack ships under that name.
    EXPECT_EQ(FontLibrary::instance().fontFileFor("ChalkboardSE-Bold"),
              "/package/ChalkboardSE-Bold.ttf");
    // Two widths and a path lookup were asked of this font, yet its bytes left the package once.
    EXPECT_EQ(package->reads("fonts/Typewriter.ttf"), 1);
    EXPECT_EQ(package->reads("ChalkboardSE-Bold.ttf"), 1);
    EXPECT_TRUE(logLines.empty());
    EXPECT_EQ(missingResourceCount(), 0);
}

TEST_F(FontLibraryTest, TruncatedAndMissingPackagedFontsDrawWithTheFallbackAfterOneCountedLine) {
    for (const char* font : {"fonts/Cut.ttf", "fonts/Gone.ttf"}) {
        SCOPED_TRACE(font);
        logLines.clear();
        int missing = missingResourceCount();
        int narrow = widthOf("iiii", font);
        EXPECT_GT(narrow, 10);
        EXPECT_LT(narrow, widthOf("MMMM", font)) << "the proportional fallback draws it";
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_NE(logLines[0].find(font), std::string::npos) << logLines[0];
        EXPECT_EQ(missingResourceCount(), missing + 1);
    }
    // The damaged file is not read again for the second width, and the absent one is not read at
    // all.
    EXPECT_EQ(package->reads("fonts/Cut.ttf"), 1);
    EXPECT_EQ(package->reads("fonts/Gone.ttf"), 0);
}

}  // namespace
}  // namespace engine
