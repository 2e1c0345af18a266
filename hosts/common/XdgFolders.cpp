/*
 * Finds the user's settings, data and pictures folders from the environment, with fallbacks under
 * the home folder. The public functions build on base, which takes an absolute variable first,
 * then home, then the current folder. Nothing here creates a folder.
 */
#include "hosts/common/XdgFolders.h"

#include <cstdlib>
#include <fstream>

namespace {

// Adds a slash only where one is lacking: "/a" and "/a/" both give "/a/", and an empty string
// gives "/".
std::string withSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder.push_back('/');
    return folder;
}

}  // namespace

// A relative HOME counts as unset, so callers get an absolute path or "".
std::string XdgFolders::home() {
    const char* h = std::getenv("HOME");
    return h && *h == '/' ? h : "";
}

std::string XdgFolders::base(const char* variable, const char* fallback) {
    const char* xdg = std::getenv(variable);
    if (xdg && *xdg == '/') return withSlash(xdg);  // relative values are ignored, as the rules say
    if (!home().empty()) return withSlash(home() + "/" + fallback);
    return "./";
}

std::string XdgFolders::configFolder() {
    return base("XDG_CONFIG_HOME", ".config") + "carekids/";
}

std::string XdgFolders::dataFolder() {
    return base("XDG_DATA_HOME", ".local/share") + "carekids/";
}

// A file that can't be opened yields no lines and so "".
std::string XdgFolders::userDir(const std::string& userDirsFile, const std::string& key) {
    std::ifstream in(userDirsFile);
    std::string line;
    std::string found;
    while (std::getline(in, line)) {
        // Lines look like: XDG_PICTURES_DIR="$HOME/Bilder"
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        // Comparing with the '=' included keeps a longer key that starts the same from matching.
        if (line.compare(start, key.size() + 1, key + "=") != 0) continue;
        std::string value = line.substr(start + key.size() + 1);
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        // Drops the five characters of "$HOME": with /home/kid as home, "$HOME/Bilder" becomes
        // "/home/kid/Bilder".
        if (value.rfind("$HOME", 0) == 0) {
            if (home().empty()) continue;
            value = home() + value.substr(5);
        }
        if (value.empty() || value[0] != '/') continue;
        found = value;  // the last line wins, as the desktop's own reader does
    }
    return found;
}

std::string XdgFolders::picturesFolder() {
    const char* env = std::getenv("XDG_PICTURES_DIR");
    if (env && *env == '/') return withSlash(env);
    std::string named =
        userDir(base("XDG_CONFIG_HOME", ".config") + "user-dirs.dirs", "XDG_PICTURES_DIR");
    // A user-dirs entry of $HOME itself means "no Pictures folder": use ~/Pictures then.
    if (!named.empty() && withSlash(named) != withSlash(home())) return withSlash(named);
    // Without a usable home this ends as "./Pictures/".
    return withSlash(home().empty() ? "." : home()) + "Pictures/";
}
