#include <gtest/gtest.h>

#include <string>

#include "engine/core/Settings.h"
#include "engine/stage/Application.h"

namespace engine {
namespace {

// The game's string tables pick the Japanese file when the language is 1 and the English one
// for anything else, so Japanese must come out as 1 from every spelling of its locale.
TEST(LanguageTest, LocaleNamesMapToLanguagesWithJapaneseAsOne) {
    Settings& settings = Settings::instance();
    std::string saved = settings.getString("language");
    EXPECT_EQ(static_cast<int>(LanguageType::Japanese), 1);
    struct Case {
        const char* locale;
        LanguageType want;
    } cases[] = {
        {"ja", LanguageType::Japanese},         {"ja_JP.UTF-8", LanguageType::Japanese},
        {"en_GB.UTF-8", LanguageType::English}, {"C.UTF-8", LanguageType::English},
        {"POSIX", LanguageType::English},       {"zh_CN", LanguageType::Chinese},
        {"fr_FR", LanguageType::French},        {"pt_BR", LanguageType::Other},
    };
    for (const Case& c : cases) {
        settings.set("language", c.locale);
        EXPECT_EQ(Application::getCurrentLanguage(), c.want) << c.locale;
    }
    settings.set("language", saved);
}

}  // namespace
}  // namespace engine
