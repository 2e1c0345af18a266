#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {

// The one settings source: a key=value file in the data folder, overridden by the command
// line (--key=value) and by test harnesses (set). Read once at start-up.
class Settings {
public:
    static Settings& instance();

    // Reads "key=value" lines; '#' starts a comment. Missing file is not an error.
    bool loadFile(const std::string& path);
    // Takes every "--key=value" argument; returns the arguments it did not take.
    std::vector<std::string> loadArgs(int argc, char** argv);
    void set(const std::string& key, const std::string& value) { values_[key] = value; }
    void clear() { values_.clear(); }

    bool has(const std::string& key) const { return values_.count(key) != 0; }
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    int getInt(const std::string& key, int fallback = 0) const;
    double getDouble(const std::string& key, double fallback = 0) const;
    bool getBool(const std::string& key, bool fallback = false) const;

private:
    std::map<std::string, std::string> values_;
};

}  // namespace engine
