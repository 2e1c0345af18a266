#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/FileSource.h"

namespace engine {

// Resource lookup over an ordered list of folders (an art folder laid over the placeholder
// pack comes first), plus the writable directory. Whether a path is a file and its bytes come
// from the file source: folders on disk unless a host installs its own.
class FileUtils {
public:
    static FileUtils& instance();
    FileUtils();
    ~FileUtils();

    // Set before the first resource is read (a phone host's package reader); null puts the
    // disk back.
    void setSource(std::unique_ptr<FileSource> source);
    const FileSource& source() const { return *source_; }

    // Folders are kept as absolute paths (a relative one is taken from the current folder when
    // it is set), so a resolved path never depends on the folder the process runs in.
    void setSearchPaths(std::vector<std::string> folders);
    void addSearchPath(const std::string& folder, bool front = false);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    // Full path of a resource by relative name: the first folder holding it wins. An absolute
    // path is returned as it is. Empty when the file is not found. Resolve a name once and pass
    // the full path on: loaders below the first caller take paths, not names.
    std::string fullPathForFilename(const std::string& name) const;
    // "looked in A, B": the folders a missing name was looked for in, for its log line.
    std::string searchDescription() const;
    // The one lookup a loader makes for a resource of `kind` ("picture", "sound"...): its full
    // path, or empty after the one line (counted) that says it is missing and where it was
    // looked for. Every loader reports a missing resource through here.
    std::string resolve(const char* kind, const std::string& name) const;
    bool isFileExist(const std::string& path) const;

    // Like fullPathForFilename but refuses names that could leave the resource folders
    // (absolute paths, "..", backslashes, NUL). Used for names that come from outside.
    std::string fullPathInsidePackage(const std::string& relativeName) const;
    static bool isSafeRelativeName(const std::string& name);

    // Whole file by resource name or full path; false (and one log line, counted as a missing
    // `kind`) when it is missing or cannot be read.
    bool getFileData(const std::string& nameOrPath, std::vector<uint8_t>& out,
                     const char* kind = "file") const;
    std::string getStringFromFile(const std::string& nameOrPath) const;
    // Whole file at a full path, without any lookup and without logging: false with the reason.
    // A file over maxBytes is refused, before its bytes are read when the source knows its size.
    static constexpr size_t kNoSizeLimit = static_cast<size_t>(-1);
    bool readFile(const std::string& path, std::vector<uint8_t>& out, std::string& error,
                  size_t maxBytes = kNoSizeLimit) const;

    // How often names were resolved and files opened for reading, so tests can hold loaders
    // to one lookup and one open per resource.
    long lookupCount() const { return lookups_.load(); }
    long openCount() const { return opens_.load(); }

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
    bool regularFile(const std::string& path) const;

    std::unique_ptr<FileSource> source_;
    std::vector<std::string> searchPaths_;
    mutable std::atomic<long> lookups_{0};
    mutable std::atomic<long> opens_{0};
    std::string writablePath_ = "./";
    bool popupNotify_ = true;
};

}  // namespace engine
