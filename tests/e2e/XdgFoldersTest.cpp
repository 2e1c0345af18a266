#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "hosts/common/XdgFolders.h"

namespace {

// A home of its own with the desktop's variables set as a test asks; the old values come back.
class XdgFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A home per case: ctest runs the cases side by side.
        home_ = std::string(TEST_HOME) + "/xdg-home-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(home_);
        std::filesystem::create_directories(home_ + "/.config");
        for (const char* v : kVariables) {
            const char* old = std::getenv(v);
            saved_.push_back(old ? old : "\x01");
            ::unsetenv(v);
        }
        ::setenv("HOME", home_.c_str(), 1);
    }
    void TearDown() override {
        for (size_t i = 0; i < std::size(kVariables); ++i) {
            if (saved_[i] == "\x01")
                ::unsetenv(kVariables[i]);
            else
                ::setenv(kVariables[i], saved_[i].c_str(), 1);
        }
    }
    void userDirs(const std::string& text) {
        std::ofstream(home_ + "/.config/user-dirs.dirs") << text;
    }
    static constexpr const char* kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                                 "XDG_PICTURES_DIR"};
    std::string home_;
    std::vector<std::string> saved_;
};

TEST_F(XdgFoldersTest, PicturesGoToTheLocalisedFolderUserDirsNames) {
    userDirs(
        "# written by xdg-user-dirs-update\n"
        "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
        "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(XdgFolders::picturesFolder(), home_ + "/Bilder/");

    userDirs("XDG_PICTURES_DIR=\"/srv/family/写真\"\n");
    EXPECT_EQ(XdgFolders::picturesFolder(), "/srv/family/写真/");

    // No entry, an entry of $HOME itself (no Pictures folder) or a bad line: ~/Pictures.
    for (const char* text : {"", "XDG_PICTURES_DIR=\"$HOME/\"\n", "XDG_PICTURES_DIR=Bilder\n",
                             "XDG_PICTURES_DIR=\"relative/Bilder\"\n"}) {
        userDirs(text);
        EXPECT_EQ(XdgFolders::picturesFolder(), home_ + "/Pictures/") << text;
    }

    // The file is read from $XDG_CONFIG_HOME, and $XDG_PICTURES_DIR wins over it.
    std::string config = home_ + "/elsewhere";
    std::filesystem::create_directories(config);
    std::ofstream(config + "/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Images\"\n";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    EXPECT_EQ(XdgFolders::picturesFolder(), home_ + "/Images/");
    ::setenv("XDG_PICTURES_DIR", "/media/pictures", 1);
    EXPECT_EQ(XdgFolders::picturesFolder(), "/media/pictures/");
}

TEST_F(XdgFoldersTest, SettingsAndProgressFollowTheBaseDirectories) {
    EXPECT_EQ(XdgFolders::configFolder(), home_ + "/.config/carekids/");
    EXPECT_EQ(XdgFolders::dataFolder(), home_ + "/.local/share/carekids/");
    ::setenv("XDG_CONFIG_HOME", "/etc/kids", 1);
    ::setenv("XDG_DATA_HOME", "/var/kids/", 1);
    EXPECT_EQ(XdgFolders::configFolder(), "/etc/kids/carekids/");
    EXPECT_EQ(XdgFolders::dataFolder(), "/var/kids/carekids/");
    ::setenv("XDG_DATA_HOME", "relative", 1);  // ignored, as the rules say
    EXPECT_EQ(XdgFolders::dataFolder(), home_ + "/.local/share/carekids/");
}

}  // namespace
