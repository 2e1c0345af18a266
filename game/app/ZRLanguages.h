#pragma once

#include <map>
#include <string>

namespace ZRSupports {

// The few interface words drawn as text, in the device's language: "jp.txt" on a Japanese
// device, "en.txt" on any other. Entries read `"key" = "value";`. A word the table does not
// know is shown unchanged.
class ZRLanguages {
public:
    // The one table, loaded on first use and kept for the life of the process.
    static ZRLanguages* curLanguages();

    // The stored value of `key`, or `key` itself when it has none. The text stays valid until
    // the table is reloaded.
    const std::string& valueForString(const std::string& key);
    // Empties the table and loads it again for the device's current language.
    void resetCurrentLanguage();
    void initCurLanguage();

    // The engine's language code when the table was loaded (Japanese is 1).
    int getCurrentLanguage() const { return language_; }

private:
    ZRLanguages() = default;
    void parse(const std::string& text);

    int language_ = 0;
    std::map<std::string, std::string> values_;
};

}  // namespace ZRSupports
