/*
 * Checks how HostOptions turns a command line into a status and a set of named values. A status of
 * -1 lets the program go on, 0 ends it after help or version, and 2 refuses the input. The tests
 * cover the player's and the runner's options, and each parse gets a HostOptions of its own so
 * that no value carries over.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "hosts/common/HostOptions.h"

namespace {

struct Case {
    std::vector<const char*> args;
    int status;  // -1: goes on
};

// Puts a program name in front, as argv[0] is in a real call. The list is taken by value, so the
// insertion leaves the caller's arguments alone.
int parse(HostOptions& options, std::vector<const char*> args) {
    args.insert(args.begin(), "carekids-player");
    return options.parse(static_cast<int>(args.size()), args.data());
}

TEST(HostOptionsTest, RefusesBadInputWithStatusTwoAndTakesGoodInput) {
    const Case cases[] = {
        {{}, -1},
        {{"--mute"}, -1},
        {{"-m", "-f"}, -1},
        {{"--width=600", "--height", "1000"}, -1},
        {{"--language=jp"}, -1},
        {{"--set", "portal.url=https://example.org/"}, -1},
        {{"--reset-progress", "--mute"}, -1},
        {{"--help"}, 0},
        {{"--version"}, 0},
        {{"--bogus"}, 2},
        {{"stray"}, 2},
        {{"--width=abc"}, 2},
        {{"--width=0"}, 2},
        {{"--height=99999"}, 2},
        {{"--language=xx"}, 2},
        {{"--art=/no/such/folder"}, 2},
        {{"--app=other"}, 2},
        {{"--set", "novalue"}, 2},
    };
    // The joined arguments are printed with a mismatch, which tells the failing row from the
    // others.
    for (const Case& c : cases) {
        HostOptions options(HostOptions::Program::Player);
        std::string line;
        for (const char* a : c.args) line += std::string(a) + " ";
        EXPECT_EQ(parse(options, c.args), c.status) << line;
    }
}

TEST(HostOptionsTest, BareFlagsLanguagesAndHomeFoldersBecomeSettings) {
    HostOptions options(HostOptions::Program::Player);
    ::setenv("HOME", TEST_HOME, 1);
    // HOME is set first because the ~ values below are expanded from it. The line mixes short
    // flags, long flags and values given as a separate argument.
    ASSERT_EQ(parse(options, {"-m", "--kiosk", "--language", "jp", "--art", "~", "--data", "~/kids",
                              "--set", "portal.url=https://a.example/?q=1"}),
              -1);
    EXPECT_EQ(options.get("mute"), "1");
    EXPECT_EQ(options.get("kiosk"), "1");
    // The alias jp is stored as ja, the same value that -l ja gives further down.
    EXPECT_EQ(options.get("language"), "ja");
    EXPECT_EQ(options.get("art"), TEST_HOME);
    EXPECT_EQ(options.get("data"), std::string(TEST_HOME) + "/kids");
    // The value holds an = of its own, so the name must end at the first one and the rest be kept
    // whole.
    EXPECT_EQ(options.get("portal.url"), "https://a.example/?q=1");
    // A flag that was not given is absent, not stored as 0.
    EXPECT_FALSE(options.has("fullscreen"));
    EXPECT_FALSE(options.has("width"));  // not given: the window fits the display

    HostOptions english(HostOptions::Program::Player);
    ASSERT_EQ(parse(english, {"-l", "ja"}), -1);
    EXPECT_EQ(english.get("language"), "ja");
    EXPECT_EQ(HostOptions::expandHome("~other/x"), "~other/x");  // another user's: left alone
}

TEST(HostOptionsTest, TheRunnerNeedsAnExistingScript) {
    HostOptions missing(HostOptions::Program::Runner);
    EXPECT_EQ(parse(missing, {}), 2);
    HostOptions absent(HostOptions::Program::Runner);
    EXPECT_EQ(parse(absent, {"--script=/no/such.script"}), 2);
    HostOptions fine(HostOptions::Program::Runner);
    EXPECT_EQ(parse(fine, {"--script", TOUR_SCRIPT, "--out", "~/shots", "--mute"}), -1);
    // Compared with HOME as it stands now, because the test before this one changes it when both
    // run in one process.
    EXPECT_EQ(fine.get("out"), std::string(std::getenv("HOME")) + "/shots");
    // get() on an option that was not given yields an empty string.
    EXPECT_EQ(fine.get("draw-every-frame"), "");
    HostOptions drawing(HostOptions::Program::Runner);
    EXPECT_EQ(parse(drawing, {"--script", TOUR_SCRIPT, "--draw-every-frame"}), -1);
    EXPECT_EQ(drawing.get("draw-every-frame"), "1");
    HostOptions player(HostOptions::Program::Player);
    EXPECT_EQ(parse(player, {"--draw-every-frame"}), 2);  // a window draws every frame anyway
}

// Starting over is asked for on the command line only: it becomes no setting, so no settings
// file can clear progress at every start, and the runner, which keeps no progress, refuses it.
TEST(HostOptionsTest, ResetProgressIsARequestOfThePlayersCommandLineOnly) {
    HostOptions plain(HostOptions::Program::Player);
    ASSERT_EQ(parse(plain, {"--mute"}), -1);
    EXPECT_FALSE(plain.resetProgress());
    HostOptions reset(HostOptions::Program::Player);
    // The --set entry has the same name as the flag but is kept apart: its 0 does not cancel the
    // request.
    ASSERT_EQ(parse(reset, {"--reset-progress", "--set", "reset-progress=0"}), -1);
    EXPECT_TRUE(reset.resetProgress());
    EXPECT_EQ(reset.values().size(), 1u);  // only the --set
    HostOptions runner(HostOptions::Program::Runner);
    EXPECT_EQ(parse(runner, {"--script", TOUR_SCRIPT, "--reset-progress"}), 2);
}

}  // namespace
