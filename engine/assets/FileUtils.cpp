/*
 * Finds resource files by name in an ordered list of folders, reads them through a replaceable
 * source, and writes files straight to disk. A read by name goes through resolve, which logs a
 * name that is not found, and then through readFile, which enforces a size limit and reports
 * errors to its caller. Folders are made absolute when they are set, so a later change of the
 * current folder does not move them. Writing does not use the source, so replacing it affects
 * lookups and reads only.
 */
#include "engine/assets/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/assets/DiskFileSource.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// Ensures a trailing slash, so callers can append a file name directly. An empty folder means the
// current one.
std::string withSlash(std::string dir) {
    if (dir.empty()) return "./";
    if (dir.back() != '/') dir.push_back('/');
    return dir;
}
// Taken from the current folder once, when the folder is set.
std::string absoluteFolder(const std::string& dir) {
    std::string out = withSlash(dir);
    if (out[0] == '/') return out;
    char cwd[4096];
    // Without a current folder the path stays relative, which still works as long as the folder
    // does not change.
    if (!::getcwd(cwd, sizeof cwd)) return out;
    std::string base = withSlash(cwd);
    // Drops a leading "./" so that "./res" under /home/app becomes /home/app/res/ and not
    // /home/app/./res/.
    if (out.compare(0, 2, "./") == 0) out.erase(0, 2);
    return base + out;
}
}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

FileUtils::FileUtils() : source_(std::make_unique<DiskFileSource>()) {}

FileUtils::~FileUtils() = default;

// Takes ownership; null brings back the disk source, so source_ is never null.
void FileUtils::setSource(std::unique_ptr<FileSource> source) {
    source_ = source ? std::move(source) : std::make_unique<DiskFileSource>();
}

bool FileUtils::regularFile(const std::string& path) const {
    return source_->isFile(path);
}

void FileUtils::setSearchPaths(std::vector<std::string> folders) {
    searchPaths_.clear();
    for (auto& f : folders) searchPaths_.push_back(absoluteFolder(f));
}

// A folder put in front is searched before the others, so its files hide those of the same name
// further back.
void FileUtils::addSearchPath(const std::string& folder, bool front) {
    std::string dir = absoluteFolder(folder);
    if (front)
        searchPaths_.insert(searchPaths_.begin(), dir);
    else
        searchPaths_.push_back(dir);
}

// An absolute name is checked as it stands and skips the search folders; for any other the first
// folder that has the file wins. An empty result means not found.
std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    lookups_.fetch_add(1);
    if (name[0] == '/') return regularFile(name) ? name : "";
    for (const std::string& dir : searchPaths_) {
        std::string path = dir + name;
        if (regularFile(path)) return path;
    }
    return "";
}

// The folder list is left out of the message for an absolute name, because no folders were
// searched.
std::string FileUtils::resolve(const char* kind, const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty())
        logMissingResource(kind, name.empty() ? "(empty name)" : name,
                           !name.empty() && name[0] == '/' ? "" : searchDescription());
    return path;
}

std::string FileUtils::searchDescription() const {
    if (searchPaths_.empty()) return "no resource folders set";
    std::string out = "looked in ";
    for (size_t i = 0; i < searchPaths_.size(); ++i) {
        if (i) out += ", ";
        out += searchPaths_[i];
    }
    return out;
}

bool FileUtils::isFileExist(const std::string& path) const {
    if (!path.empty() && path[0] == '/') return regularFile(path);
    return !fullPathForFilename(path).empty();
}

// Works on whole path parts, so "a/../b" is refused while "a..b/c" passes. Backslashes and
// embedded zero bytes are refused too; a zero byte would cut the path short once it is passed as a
// C string.
bool FileUtils::isSafeRelativeName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    // The bound includes size() so that a name ending in a slash gives one last, empty part, for
    // which substr is still valid.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string part =
            name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

std::string FileUtils::fullPathInsidePackage(const std::string& relativeName) const {
    if (!isSafeRelativeName(relativeName)) return "";
    return fullPathForFilename(relativeName);
}

// Logs both kinds of failure itself, a missing file in resolve and an unreadable one here, so
// callers need only the result.
bool FileUtils::getFileData(const std::string& nameOrPath, std::vector<uint8_t>& out,
                            const char* kind) const {
    out.clear();
    std::string path = resolve(kind, nameOrPath);
    if (path.empty()) return false;
    std::string error;
    if (!readFile(path, out, error)) {
        logUnusableResource(kind, nameOrPath, path, error);
        return false;
    }
    return true;
}

bool FileUtils::readFile(const std::string& path, std::vector<uint8_t>& out, std::string& error,
                         size_t maxBytes) const {
    out.clear();
    auto tooLarge = [&] {
        error = "larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    };
    if (maxBytes != kNoSizeLimit) {
        // Asking for the size first avoids loading a file that would be refused anyway; -1 means
        // unknown and lets the read go ahead.
        int64_t size = source_->size(path);
        if (size >= 0 && static_cast<uint64_t>(size) > maxBytes) return tooLarge();
    }
    opens_.fetch_add(1);
    if (!source_->read(path, out, error)) return false;
    // A source that could not tell the size beforehand is held to the limit afterwards.
    if (out.size() > maxBytes) {
        // The swap releases the memory, which clear() would leave allocated.
        std::vector<uint8_t>().swap(out);
        return tooLarge();
    }
    return true;
}

// A missing file and an empty one both give an empty string; use getFileData to tell them apart.
std::string FileUtils::getStringFromFile(const std::string& nameOrPath) const {
    std::vector<uint8_t> data;
    if (!getFileData(nameOrPath, data)) return "";
    return std::string(data.begin(), data.end());
}

void FileUtils::setWritablePath(const std::string& dir) {
    writablePath_ = absoluteFolder(dir);
    makeDirectories(writablePath_);
}

// Creates each level in turn: "/a/b/" calls mkdir for "/a/" and then "/a/b/". The root slash is
// skipped, and a level that exists already is not an error.
bool FileUtils::makeDirectories(const std::string& dir) {
    std::string path;
    for (size_t i = 0; i < dir.size(); ++i) {
        path.push_back(dir[i]);
        if ((dir[i] == '/' && i > 0) || i + 1 == dir.size()) {
            if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
}

// Writes a temporary file beside the target and renames it over the target at the end. A reader
// sees either the old contents or the complete new ones, and a failure on the way leaves the old
// file in place.
bool FileUtils::writeFileAtomically(const std::string& path, const void* data, size_t size) {
    // It must be in the same folder, since rename cannot cross file systems; the process id keeps
    // two processes from sharing one temporary file.
    std::string tmp = path + ".tmp" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        ENGINE_ERROR("cannot write %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    // write may take fewer bytes than asked for, so the loop goes on from where it stopped; a call
    // interrupted by a signal is simply repeated.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ENGINE_ERROR("write failed for %s: %s", tmp.c_str(), std::strerror(errno));
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The data is flushed before the rename, so that the new name is not given to contents that
    // failed to reach the disk. close runs even when fsync failed, so the descriptor is not
    // leaked.
    bool ok = ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        ENGINE_ERROR("cannot finish writing %s", path.c_str());
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
