/*
 * Splits requests by path prefix: a path that begins with the root becomes a package name for the
 * reader, and other paths go to the disk source. Existence, size and read share one name check and
 * one table of sizes, which a mutex guards. A read asks for the size first, so a name without one
 * never reaches the reader's read.
 */
#include "engine/assets/PackFileSource.h"

namespace engine {

PackFileSource::PackFileSource(std::unique_ptr<PackReader> reader, std::string root)
    : reader_(std::move(reader)), root_(std::move(root)) {
    // After this line the root has at least one character, so back() below is valid: "package"
    // becomes "/package/" and "" becomes "/". The closing separator keeps "/packages/a" from
    // matching "/package/".
    if (root_.empty() || root_[0] != '/') root_.insert(root_.begin(), '/');
    if (root_.back() != '/') root_.push_back('/');
}

bool PackFileSource::packageName(const std::string& root, const std::string& path,
                                 std::string& name) {
    name.clear();
    if (path.compare(0, root.size(), root) != 0) return false;
    if (path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) return false;
    size_t start = root.size();
    // "/package/ui/./dot.png" splits into "ui", "." and "dot.png" and gives "ui/dot.png", so
    // different spellings share one entry in sizes_.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        size_t end = slash == std::string::npos ? path.size() : slash;
        std::string part = path.substr(start, end - start);
        if (part == "..") {
            name.clear();
            return false;
        }
        if (!part.empty() && part != ".") {
            if (!name.empty()) name.push_back('/');
            name += part;
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return !name.empty();
}

bool PackFileSource::underRoot(const std::string& path) const {
    return path.compare(0, root_.size(), root_) == 0;
}

int64_t PackFileSource::packageSize(const std::string& name) const {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = sizes_.find(name);
        if (it != sizes_.end()) return it->second;
    }
    // Asked outside the lock: the reader may call into the host, which can take a while.
    int64_t size = reader_ ? reader_->size(name) : -1;
    if (size < -1) size = -1;
    std::lock_guard<std::mutex> lock(mutex_);
    // A miss is stored as -1 too. Two threads may both have asked for the name; the later one just
    // stores its answer again.
    sizes_[name] = size;
    return size;
}

bool PackFileSource::isFile(const std::string& path) const {
    if (!underRoot(path)) return disk_.isFile(path);
    std::string name;
    return packageName(root_, path, name) && packageSize(name) >= 0;
}

int64_t PackFileSource::size(const std::string& path) const {
    if (!underRoot(path)) return disk_.size(path);
    std::string name;
    return packageName(root_, path, name) ? packageSize(name) : -1;
}

bool PackFileSource::read(const std::string& path, std::vector<uint8_t>& out,
                          std::string& error) const {
    out.clear();
    if (!underRoot(path)) return disk_.read(path, out, error);
    std::string name;
    if (!packageName(root_, path, name)) {
        error = "the name leaves the package";
        return false;
    }
    // A null reader_ also gives -1 here, so the pointer is set once this check passes.
    if (packageSize(name) < 0) {
        error = "not in the package";
        return false;
    }
    if (!reader_->read(name, out, error)) {
        out.clear();
        if (error.empty()) error = "the package could not read it";
        return false;
    }
    return true;
}

}  // namespace engine
