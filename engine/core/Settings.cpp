/*
 * Holds settings as text in one key-to-value map and converts them only when they are read. Files
 * and command-line arguments write to the same map, so whichever is loaded last wins for a key.
 * The typed getters return the caller's fallback when a key is absent or its text does not fit the
 * type.
 */
#include "engine/core/Settings.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>

namespace engine {
namespace {
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}
}  // namespace

Settings& Settings::instance() {
    static Settings settings;
    return settings;
}

bool Settings::loadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        line = trim(line);
        // Only a line that starts with '#' is a comment; a '#' after a value belongs to the value.
        if (line.empty() || line[0] == '#') continue;
        // Splitting at the first '=' lets values contain more of them.
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = trim(line.substr(0, eq));
        if (!key.empty()) values_[key] = trim(line.substr(eq + 1));
    }
    return true;
}

std::vector<std::string> Settings::loadArgs(int argc, char** argv) {
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        size_t eq = arg.find('=');
        // "--fps=60" has its '=' at 5, giving key "fps" and value "60". An '=' at 2 would mean an
        // empty key, so that argument goes to the rest.
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos && eq > 2)
            values_[arg.substr(2, eq - 2)] = arg.substr(eq + 1);
        else
            rest.push_back(arg);
    }
    return rest;
}

std::string Settings::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

int Settings::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an older error would look like one
    // here.
    errno = 0;
    long v = std::strtol(it->second.c_str(), &end, 10);
    // A number beyond int is no value for an int setting, not a wrapped one.
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return fallback;
    // The whole text must be consumed: "12px" stops at 'p' and yields the fallback.
    return (end && *end == '\0' && !it->second.empty()) ? static_cast<int>(v) : fallback;
}

double Settings::getDouble(const std::string& key, double fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    char* end = nullptr;
    double v = std::strtod(it->second.c_str(), &end);
    return (end && *end == '\0' && !it->second.empty()) ? v : fallback;
}

bool Settings::getBool(const std::string& key, bool fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const std::string& v = it->second;
    // Matching is case-sensitive, so "True" gives the fallback.
    if (v == "1" || v == "true" || v == "yes" || v == "on") return true;
    if (v == "0" || v == "false" || v == "no" || v == "off") return false;
    return fallback;
}

}  // namespace engine
