#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Resource lookup over an ordered list of folders (an art folder laid over the placeholder
// pack comes first), plus the writable directory.
class FileUtils {
public:
    static FileUtils& instance();

    void setSearchPaths(std::vector<std::string> folders);
    void addSearchPath(const std::string& folder, bool front = false);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    // Full path of a resource by relative name: the first folder holding it wins. An absolute
    // path is returned as it is. Empty when the file is not found.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& path) const;

    // Like fullPathForFilename but refuses names that could leave the resource folders
    // (absolute paths, "..", backslashes, NUL). Used for names that come from outside.
    std::string fullPathInsidePackage(const std::string& relativeName) const;
    static bool isSafeRelativeName(const std::string& name);

    // Whole file by resource name or full path; false (and one log line) when missing.
    bool getFileData(const std::string& nameOrPath, std::vector<uint8_t>& out) const;
    std::string getStringFromFile(const std::string& nameOrPath) const;

    // Ends with a separator; created when missing.
    void setWritablePath(const std::string& dir);
    std::string getWritablePath() const { return writablePath_; }

    // When off, a missing resource only logs (there is no pop-up in this engine either way).
    void setPopupNotify(bool on) { popupNotify_ = on; }
    bool isPopupNotify() const { return popupNotify_; }

    // Writes through a temporary file in the same folder and renames it into place.
    static bool writeFileAtomically(const std::string& path, const void* data, size_t size);
    static bool makeDirectories(const std::string& dir);

private:
    std::vector<std::string> searchPaths_;
    std::string writablePath_ = "./";
    bool popupNotify_ = true;
};

}  // namespace engine
