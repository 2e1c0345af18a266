/*
 * Turns a command line into a map of setting names and text values. CLI11 fills local variables,
 * with validators that refuse a value or rewrite it first, and only a successful parse copies them
 * into values_. The other members read that map, so parse has to run before get, has or apply
 * gives anything useful. Which options exist depends on whether the program is the player or the
 * runner.
 */
#include "hosts/common/HostOptions.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "engine/core/Settings.h"

namespace {

// The largest width or height accepted, in pixels; 1 and 8192 themselves both pass.
constexpr int kMaxSide = 8192;

// A folder option: "~" expanded first, then it must be an existing folder.
std::string existingFolder(std::string& path) {
    // As a CLI11 validator, this returns an error text to refuse the value or an empty string to
    // accept it. It is attached with transform, so the expanded path written back here is the one
    // the option stores.
    path = HostOptions::expandHome(path);
    // With an error code the check answers false instead of throwing, for example when a parent
    // folder can't be read.
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec)) return "no such folder: " + path;
    return "";
}

// Works as existingFolder does, but a folder given where a file is wanted is refused.
std::string existingFile(std::string& path) {
    path = HostOptions::expandHome(path);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return "no such file: " + path;
    return "";
}

// Never refuses: it serves places to be written to, which need not exist yet.
std::string homePath(std::string& path) {
    path = HostOptions::expandHome(path);
    return "";
}

// Stores the code and not the spelling typed: "jp" becomes "ja", while "fr" is refused with a
// message.
std::string language(std::string& name) {
    std::string code = HostOptions::languageCode(name);
    if (code.empty()) return "not a language of the game: " + name + " (en, ja or jp)";
    name = code;
    return "";
}

constexpr const char* kPlayerKeys =
    "Keys: Escape = back, F1 = menu, F11 or Alt+Enter = fullscreen, F12 = screenshot.\n"
    "Tilt: the arrow keys, a gamepad's left stick, or the mouse with the right button held.\n"
    "Settings: settings.ini (key=value) in $XDG_CONFIG_HOME/carekids/; the command line wins.";

constexpr const char* kRunnerSteps =
    "The script's steps are one a line: frames N, seconds T, tap X Y, drag X1 Y1 X2 Y2 N,\n"
    "tap-picture FILE, grab-picture FILE, carry-to-picture FILE, release, expect-class NAME,\n"
    "screenshot NAME CAPTION... (every step: engine/harness/ScriptPlayer.h in the sources; the\n"
    "tour, tests/e2e/tour.script, plays them).\n"
    "Without a failing step and with no resource missing, the status is 0.";

}  // namespace

// Only a lone "~" or a leading "~/" is expanded. With HOME=/home/kid, "~/art" becomes "/home/kid"
// plus "/art"; "~other/art" comes back unchanged, as does a "~" further inside the path.
std::string HostOptions::expandHome(const std::string& path) {
    if (path.empty() || path[0] != '~' || (path.size() > 1 && path[1] != '/')) return path;
    const char* home = std::getenv("HOME");
    // Without a home folder the "~" stays in the path, so a validator that needs an existing
    // folder can then refuse it by name.
    if (!home || !*home) return path;
    return std::string(home) + path.substr(1);
}

std::string HostOptions::languageCode(const std::string& name) {
    if (name == "ja" || name == "jp" || name == "ja_JP") return "ja";
    if (name == "en") return "en";
    return "";
}

// An absent key and a key set to nothing, as by "--set key=", both give ""; has() tells them
// apart.
std::string HostOptions::get(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? "" : it->second;
}

// Only keys given on the command line are written, so the other settings keep the values they had.
void HostOptions::apply(engine::Settings& settings) const {
    for (const auto& [key, value] : values_) settings.set(key, value);
}

int HostOptions::parse(int argc, const char* const* argv) {
    bool player = program_ == Program::Player;
    CLI::App app(player ? "Care Kids: the care game for children, in a window."
                        : "Care Kids headless runner: plays a script without a display and "
                          "writes its screenshots and a contact sheet (index.html).",
                 player ? "carekids-player" : "carekids-headless");
    app.set_version_flag("-V,--version", app.get_name() + " " + CAREKIDS_VERSION);
    app.footer(player ? kPlayerKeys : kRunnerSteps);

    // Zero, false and empty stand for "not given"; most of the copying after the parse relies on
    // these starting values.
    int width = 0, height = 0, quitAfter = 0, shotAfter = 0;
    bool fullscreen = false, mute = false, touch = false, kiosk = false, drawAll = false,
         resetProgress = false, oneThread = false;
    std::string lang, art, data, appName, shotFile, script, out;
    std::vector<std::string> sets;

    // An option is registered only for the program that has it. CLI11 refuses the rest as unknown,
    // so the player rejects --script and the runner rejects --kiosk.
    if (!player) {
        app.add_option("-s,--script", script, "the script to play")
            ->required()
            ->type_name("FILE")
            ->transform(CLI::Validator(existingFile, ""));
        app.add_option("-o,--out", out, "the folder for screenshots and index.html")
            ->type_name("DIR")
            ->transform(CLI::Validator(homePath, ""));
        app.add_flag("--draw-every-frame", drawAll,
                     "draw every frame as a window would (default: only the frames a "
                     "screenshot reads), to measure the drawing's cost and memory");
        app.add_flag("--one-thread", oneThread,
                     "draw on the game's own thread (default: on a submit thread of its own, "
                     "a frame behind, as a phone's render thread does)");
    }
    // The empty description on the check keeps CLI11 from adding its own range text to the help;
    // the same is done for the other checks.
    app.add_option("-W,--width", width,
                   player ? "window width in pixels (default: fits the screen, phone-shaped)"
                          : "frame width in pixels (default 480)")
        ->type_name("PIXELS")
        ->check(CLI::Range(1, kMaxSide).description(""));
    app.add_option("-H,--height", height,
                   player ? "window height in pixels (default: fits the screen)"
                          : "frame height in pixels (default 800)")
        ->type_name("PIXELS")
        ->check(CLI::Range(1, kMaxSide).description(""));
    if (player) {
        app.add_flag("-f,--fullscreen", fullscreen,
                     "fill the screen (the picture keeps its shape, bars beside it)");
        app.add_flag("-t,--touch", touch, "touch-screen mode: no mouse pointer");
    }
    app.add_flag("-m,--mute", mute, "no music or sound, whatever the game sets");
    if (player)
        app.add_flag("-k,--kiosk", kiosk,
                     "for parents: no exit question, no mail, portal or offers");
    app.add_option("-l,--language", lang,
                   "the game's language: en, ja or jp (default: the "
                   "system's)")
        ->type_name("en|ja|jp")
        ->transform(CLI::Validator(language, ""));
    app.add_option("-a,--art", art, "a folder of pictures and sounds laid over the built-in ones")
        ->type_name("DIR")
        ->transform(CLI::Validator(existingFolder, ""));
    if (player)
        app.add_option("-d,--data", data,
                       "where progress is kept (default $XDG_DATA_HOME/carekids/)")
            ->type_name("DIR")
            ->transform(CLI::Validator(homePath, ""));
    if (player)
        app.add_flag("--reset-progress", resetProgress,
                     "start over for a new child: before the game starts, clear the levels "
                     "passed, the keys won, the car's place, the coins and the best scores "
                     "(saved pictures are kept), and say what was cleared");
    app.add_option("--app", appName, "game (default) or demo, the engine demo")
        ->type_name("game|demo")
        ->check(CLI::IsMember({"game", "demo"}).description(""));
    app.add_option("--set", sets, "any other setting, e.g. --set portal.url=https://...")
        ->type_name("KEY=VALUE")
        ->check(CLI::Validator(
            [](std::string& kv) {
                // The key must not be empty, but the value may be: "=x" is refused and "mute=" is
                // accepted.
                size_t eq = kv.find('=');
                return eq == std::string::npos || eq == 0 ? "expected KEY=VALUE: " + kv
                                                          : std::string();
            },
            ""));
    // The group gives these options a heading of their own in the help.
    if (player) {
        auto* testing = app.add_option_group("Testing");
        testing->add_option("--quit-after", quitAfter, "end after N frames")
            ->type_name("N")
            ->check(CLI::NonNegativeNumber.description(""));
        testing->add_option("--screenshot-after", shotAfter, "save frame N")
            ->type_name("N")
            ->check(CLI::NonNegativeNumber.description(""));
        testing->add_option("--screenshot-file", shotFile, "where frame N and F12 go (PNG)")
            ->type_name("PNG")
            ->transform(CLI::Validator(homePath, ""));
    }

    // Help and version requests arrive as exceptions derived from ParseError, so they must be
    // caught before it; otherwise --help would end with status 2. app.exit prints the text that
    // belongs to each.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // Called for its message only: CLI11's own code differs by kind of error, and callers get
        // a plain 2 instead.
        app.exit(e);
        return 2;
    }

    // Reached only after a good parse, so a refused command line leaves the earlier values in
    // place, and a second good one does not mix with the first.
    values_.clear();
    resetProgress_ = resetProgress;
    // Copied before the named options so that those win: "--set width=300 --width 480" leaves 480.
    // Among repeated --set entries for one key, the last wins.
    for (const std::string& kv : sets) {
        // Splits at the first '=', so a value may hold more of them: "portal.url=a=b" gives the
        // value "a=b".
        size_t eq = kv.find('=');
        values_[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    // Asks whether the option was typed. CLI11 throws for a name that was never registered, so use
    // this only for options both programs have.
    auto given = [&app](const char* name) { return app.count(name) > 0; };
    if (given("--width")) values_["width"] = std::to_string(width);
    if (given("--height")) values_["height"] = std::to_string(height);
    // A flag that was not typed leaves no entry at all, not a "0", so apply does not overrule a
    // setting made elsewhere.
    if (fullscreen) values_["fullscreen"] = "1";
    if (mute) values_["mute"] = "1";
    if (touch) values_["touch"] = "1";
    if (kiosk) values_["kiosk"] = "1";
    if (drawAll) values_["draw-every-frame"] = "1";
    if (oneThread) values_["one-thread"] = "1";
    if (!lang.empty()) values_["language"] = lang;
    if (!art.empty()) values_["art"] = art;
    if (!data.empty()) values_["data"] = data;
    if (!appName.empty()) values_["app"] = appName;
    if (!script.empty()) values_["script"] = script;
    if (!out.empty()) values_["out"] = out;
    // The player test has to come first: the runner never creates this group, and looking up a
    // missing group throws.
    if (player && app.get_option_group("Testing")) {
        // Zero passes the check above but is treated as not given, so "--quit-after 0" sets
        // nothing.
        if (quitAfter > 0) values_["quit-after"] = std::to_string(quitAfter);
        if (shotAfter > 0) values_["screenshot-after"] = std::to_string(shotAfter);
        if (!shotFile.empty()) values_["screenshot-file"] = shotFile;
    }
    // Cannot be mistaken for an exit status, since the returns above give 0 or 2.
    return -1;
}
