#pragma once

#include <string>

// The folders a Linux desktop keeps things in, as the XDG base-directory and user-dirs rules
// say: settings under $XDG_CONFIG_HOME, progress under $XDG_DATA_HOME, pictures in the Pictures
// folder the user's user-dirs.dirs names (localised on many desktops: "Bilder", "Images"...).
// Every folder returned ends with a '/'.
class XdgFolders {
public:
    static std::string configFolder();  // $XDG_CONFIG_HOME/carekids/, else ~/.config/carekids/
    static std::string dataFolder();    // $XDG_DATA_HOME/carekids/, else ~/.local/share/carekids/
    // The user's Pictures folder: $XDG_PICTURES_DIR, else the XDG_PICTURES_DIR line of
    // $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Pictures/.
    static std::string picturesFolder();
    // One XDG_*_DIR value of user-dirs.dirs ("" when absent): "$HOME/..." or an absolute path.
    static std::string userDir(const std::string& userDirsFile, const std::string& key);

private:
    static std::string home();
    static std::string base(const char* variable, const char* fallback);
};
