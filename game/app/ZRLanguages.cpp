#include "game/app/ZRLanguages.h"

#include <algorithm>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/stage/Application.h"

namespace ZRSupports {

namespace {

// An entry, from its opening quote to its semicolon, is shorter than this.
constexpr size_t kMaxEntry = 10240;

}  // namespace

ZRLanguages* ZRLanguages::curLanguages() {
    static ZRLanguages* table = [] {
        auto* t = new ZRLanguages();  // never destroyed: lookups may come during exit
        t->initCurLanguage();
        return t;
    }();
    return table;
}

const std::string& ZRLanguages::valueForString(const std::string& key) {
    auto it = values_.try_emplace(key).first;
    return it->second.empty() ? it->first : it->second;
}

void ZRLanguages::resetCurrentLanguage() {
    values_.clear();
    initCurLanguage();
}

void ZRLanguages::initCurLanguage() {
    language_ = static_cast<int>(engine::Application::getCurrentLanguage());
    const char* file =
        language_ == static_cast<int>(engine::LanguageType::Japanese) ? "jp.txt" : "en.txt";
    std::vector<uint8_t> bytes;
    if (!engine::FileUtils::instance().getFileData(file, bytes)) return;  // logged; words stay
    if (bytes.empty()) {
        ENGINE_WARN("languages: %s is empty", file);
        return;
    }
    parse(std::string(bytes.begin(), bytes.end()));
}

// An entry runs from a quote to the next semicolon; split at quotes, its first non-empty piece
// is the key and its third the value.
void ZRLanguages::parse(const std::string& text) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t quote = text.find('"', pos);
        if (quote == std::string::npos) break;
        if (quote + 1 < text.size() && text[quote + 1] == ';') {
            pos = quote + 2;
            continue;
        }
        size_t end = text.find(';', quote + 1);
        size_t stop = end == std::string::npos ? text.size() : end;
        std::string entry = text.substr(quote + 1, std::min(stop - quote - 1, kMaxEntry - 1));
        pos = end == std::string::npos ? text.size() : end + 1;

        std::vector<std::string> pieces;
        size_t from = 0;
        while (from <= entry.size()) {
            size_t q = entry.find('"', from);
            size_t to = q == std::string::npos ? entry.size() : q;
            if (to > from) pieces.push_back(entry.substr(from, to - from));
            if (q == std::string::npos) break;
            from = q + 1;
        }
        if (pieces.size() >= 3) values_[pieces[0]] = pieces[2];
    }
}

}  // namespace ZRSupports
