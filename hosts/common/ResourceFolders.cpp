/*
 * Works out where resources are looked for and reports when they are not there. searchPaths puts
 * the optional art folder ahead of the one pack folder that packFolder picks, and packFound,
 * describe and reportMissing work on such a list.
 */
#include "hosts/common/ResourceFolders.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
// Every pack holds the English strings; its presence tells a pack folder from an empty one.
constexpr const char* kPackMarker = "en.txt";
}  // namespace

// Linux keeps a link to the running executable here, so the answer does not depend on the current
// folder or on argv[0].
std::string ResourceFolders::programFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return "";
    return exe.parent_path().string();
}

std::string ResourceFolders::packFolder() {
    std::string here = programFolder();
    if (!here.empty()) {
        std::error_code ec;
        fs::path installed = fs::path(here) / CAREKIDS_INSTALLED_PACK;
        // The marker file decides, not the folder alone; the path is then tidied of any ".."
        // parts.
        if (fs::is_regular_file(installed / kPackMarker, ec))
            return fs::weakly_canonical(installed, ec).string();
    }
    // Returned without a check; packFound tells whether a pack is really there.
    return CAREKIDS_PACK_DIR;
}

std::vector<std::string> ResourceFolders::searchPaths(const std::string& artFolder) {
    std::vector<std::string> paths;
    if (!artFolder.empty()) paths.push_back(artFolder);
    paths.push_back(packFolder());
    return paths;
}

bool ResourceFolders::packFound(const std::vector<std::string>& paths) {
    std::error_code ec;
    // One folder with the marker is enough, and one that can't be read counts as not having it.
    for (const std::string& p : paths)
        if (fs::is_regular_file(fs::path(p) / kPackMarker, ec)) return true;
    return false;
}

std::string ResourceFolders::describe(const std::vector<std::string>& paths) {
    std::string out;
    for (const std::string& p : paths) out += (out.empty() ? "" : ", ") + p;
    return out;
}

bool ResourceFolders::reportMissing(const char* program, int missing,
                                    const std::vector<std::string>& paths) {
    // The text follows the count: 1 gives "1 resource was missing", 3 gives "3 resources were
    // missing".
    if (missing <= 0) return true;
    std::fprintf(stderr, "%s: error: %d resource%s missing (searched %s)\n", program, missing,
                 missing == 1 ? " was" : "s were", describe(paths).c_str());
    return false;
}
