#pragma once

#include <string>
#include <vector>

// Where the player and the runner find the placeholder pack: installed beside the program
// (<prefix>/bin/../share/carekids/pack), else the pack of the build tree the program was built
// in. An art folder given on the command line is searched before it.
class ResourceFolders {
public:
    // The folder the running program lives in ("" when the system does not say).
    static std::string programFolder();
    // The pack folder to search: the installed one when present, else the build tree's.
    static std::string packFolder();
    // The search list: the art folder (when given), then the pack.
    static std::vector<std::string> searchPaths(const std::string& artFolder);
    // True when some folder of the list holds the pack's marker file.
    static bool packFound(const std::vector<std::string>& paths);
    // "a, b, c" for messages.
    static std::string describe(const std::vector<std::string>& paths);
    // One error line on stderr when resources were missing; true when none were.
    static bool reportMissing(const char* program, int missing,
                              const std::vector<std::string>& paths);
};
