#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {
class Settings;
}

// The command line of the player and the runner, as one table: the help text, the checks and
// the settings each option becomes all come from it. Unknown options and bad values are
// refused with a message; folders may start with "~".
class HostOptions {
public:
    enum class Program { Player, Runner };
    explicit HostOptions(Program program) : program_(program) {}

    // Reads the command line. Returns -1 to go on, else the status to exit with: 0 after
    // --help or --version, 2 after a refused option (the message went to stderr).
    int parse(int argc, const char* const* argv);
    // The settings the command line gave, as the settings file would spell them.
    const std::map<std::string, std::string>& values() const { return values_; }
    bool has(const std::string& key) const { return values_.count(key) != 0; }
    std::string get(const std::string& key) const;
    // Lays the command line over whatever the settings hold (the settings file, read before).
    void apply(engine::Settings& settings) const;
    // --reset-progress: clear the game's progress before it starts. A one-off request of this
    // command line, never a setting, so no settings file can wipe progress at every start.
    bool resetProgress() const { return resetProgress_; }

    // "~" and "~/..." become the home folder; anything else is returned as it is.
    static std::string expandHome(const std::string& path);
    // "ja" for the Japanese spellings the help shows, "en" for English, "" for anything else.
    static std::string languageCode(const std::string& name);

private:
    Program program_;
    std::map<std::string, std::string> values_;
    bool resetProgress_ = false;
};
