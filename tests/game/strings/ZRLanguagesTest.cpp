/*
 * Writes small word tables into a scratch folder, loads them for a chosen device language and
 * compares what each word turns into. A test goes through load(), which stores the language in the
 * settings and then makes the table read its file again. Settings and search paths belong to the
 * whole process, so the fixture points them at its own folder before a test and resets the
 * language after it. The last test swaps the scratch folder for the packaged one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/FileUtils.h"
#include "engine/core/Settings.h"
#include "engine/stage/Application.h"
#include "game/app/ZRLanguages.h"

using ZRSupports::ZRLanguages;

namespace {

// A resource folder of its own, with the device language set through the settings.
class ZRLanguagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep the folders of tests running side by side apart.
        dir = std::filesystem::temp_directory_path() /
              ("zrlanguages_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        engine::FileUtils::instance().setSearchPaths({dir.string() + "/"});
    }
    void TearDown() override {
        engine::Settings::instance().set("language", "");
        std::filesystem::remove_all(dir);
    }
    void write(const std::string& name, const std::string& text) {
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the table reads it.
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    ZRLanguages* load(const std::string& language) {
        // The setting has to be in place before the reset below, which reads the file for whatever
        // language is set by then.
        engine::Settings::instance().set("language", language);
        ZRLanguages* table = ZRLanguages::curLanguages();
        table->resetCurrentLanguage();
        return table;
    }

    std::filesystem::path dir;
};

}  // namespace

TEST_F(ZRLanguagesTest, ReadsQuotedEntriesAndShowsUnknownWordsUnchanged) {
    write("en.txt",
          "// pens\n"
          "\"Pencil\" = \"Bleistift\";\n"
          "\n"
          "stray words \"Chalk\" = \"Kreide\";\"Chalk\" = \"Tafelkreide\";\n"  // later one wins
          "\"Stamp\" = \"\";\n"                                                // empty value
          "\"Highlighter\"\"Marker\";\n"                                       // quotes touch
          "\";\"Color Pen\" = \"Farbstift\";\n"      // a quote right before a semicolon is skipped
          "\"Two-color pen\" = \"Zweifarbstift\"");  // no final semicolon
    ZRLanguages* table = load("en_GB.UTF-8");
    // Keys match by exact case: only "Two-color pen" is stored, so "Two-color Pen" comes back as
    // it was asked. An entry with an empty value behaves like an unknown word.
    struct Case {
        const char* key;
        const char* want;
    } cases[] = {
        {"Pencil", "Bleistift"},
        {"Chalk", "Tafelkreide"},
        {"Stamp", "Stamp"},
        {"Highlighter", "Highlighter"},
        {"Color Pen", "Farbstift"},
        {"Two-color pen", "Zweifarbstift"},
        {"Two-color Pen", "Two-color Pen"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(table->valueForString(c.key), c.want) << c.key;

    // The text handed back outlives the caller's own string.
    const std::string& unknown = table->valueForString(std::string("Crayon"));
    // If all lookups shared one result buffer, this call would turn the text held above into
    // "Bleistift".
    table->valueForString("Pencil");
    EXPECT_EQ(unknown, "Crayon");
}

TEST_F(ZRLanguagesTest, AJapaneseDeviceReadsTheJapaneseFileAndEveryOtherTheEnglishOne) {
    write("en.txt", "\"Pencil\" = \"Pencil (en)\";");
    write("jp.txt", "\"Pencil\" = \"えんぴつ\";");
    struct Case {
        const char* language;
        int code;
        const char* want;
    } cases[] = {
        {"ja_JP.UTF-8", 1, "えんぴつ"},
        {"fr_FR", static_cast<int>(engine::LanguageType::French), "Pencil (en)"},
        {"en_US", 0, "Pencil (en)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ZRLanguages* table = load(c.language);
        // French keeps its own code although its words come from en.txt, so the code does not tell
        // which file was read.
        EXPECT_EQ(table->getCurrentLanguage(), c.code);
        EXPECT_EQ(table->valueForString("Pencil"), c.want);
    }
}

TEST_F(ZRLanguagesTest, AMissingOrEmptyFileLeavesEveryWordAsItIs) {
    // With this entry present, a fallback from Japanese to English would show "Bleistift" below.
    write("en.txt", "\"Pencil\" = \"Bleistift\";");
    ZRLanguages* table = load("ja");  // there is no jp.txt
    EXPECT_EQ(table->valueForString("Pencil"), "Pencil");
    write("jp.txt", "");
    // The language is still "ja", so a reset is enough to pick up the new file.
    table->resetCurrentLanguage();
    EXPECT_EQ(table->valueForString("Pencil"), "Pencil");
    // A reload for another language forgets what the previous one held.
    EXPECT_EQ(load("en")->valueForString("Pencil"), "Bleistift");
    // The table has just been filled from this file, so "Pencil" below shows that a failed read
    // also drops the old entries.
    std::filesystem::remove(dir / "en.txt");
    EXPECT_EQ(load("en")->valueForString("Pencil"), "Pencil");
}

TEST_F(ZRLanguagesTest, ThePackagedTablesTranslateEveryWordTheStudioShows) {
    engine::FileUtils::instance().setSearchPaths({std::string(CAREKIDS_PACK_DIR) + "/"});
    const char* keys[] = {"Pencil", "Highlighter", "Two-color pen", "Two-color Pen",
                          "Chalk",  "Color Pen",   "Stamp"};
    ZRLanguages* table = load("en_US");
    // This cannot tell an entry from a missing one, as both give the key back; the Japanese pass
    // below can.
    for (const char* key : keys) EXPECT_EQ(table->valueForString(key), key);
    table = load("ja_JP");
    EXPECT_EQ(table->valueForString("Pencil"), "えんぴつ");
    EXPECT_EQ(table->valueForString("Stamp"), "スタンプ");
    for (const char* key : keys) EXPECT_NE(table->valueForString(key), key) << key;
    EXPECT_EQ(table->valueForString("Crayon"), "Crayon");
}
