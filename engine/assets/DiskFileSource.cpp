/*
 * Answers file queries from the disk through stat and the C file functions. Only regular files
 * count, and links are followed, so a link to a file is accepted and a folder is not.
 */
#include "engine/assets/DiskFileSource.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

bool DiskFileSource::isFile(const std::string& path) const {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int64_t DiskFileSource::size(const std::string& path) const {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool DiskFileSource::read(const std::string& path, std::vector<uint8_t>& out,
                          std::string& error) const {
    out.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    // Reading in chunks until nothing comes needs no size beforehand.
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
    // fread returns 0 both at the end and on an error; only ferror tells them apart. A partial
    // read is then discarded.
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) {
        error = "read failed";
        out.clear();
    }
    return ok;
}

}  // namespace engine
