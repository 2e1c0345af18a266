#include "game/net/ZRCacheManager.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"

namespace ZRSupports {
namespace {
// Reads the whole file at a path as it is (the cache path may be relative to the working
// folder, so it is not looked up among the package folders). A missing file is a cache miss.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) {
        ENGINE_ERROR("cache: reading %s failed", path.c_str());
        out.clear();
    }
    return ok;
}
}  // namespace

ZRCacheManager* ZRCacheManager::shareManager() {
    static ZRCacheManager* manager = new ZRCacheManager;
    return manager;
}

ZRCacheManager::ZRCacheManager() : cachePath_(engine::FileUtils::instance().getWritablePath()) {}

std::string ZRCacheManager::keyForURL(const std::string& url) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(url.data(), url.size(), digest, &length, EVP_md5(), nullptr) != 1) {
        ENGINE_ERROR("cache: MD5 is not available");
        return "";
    }
    static const char kHex[] = "0123456789abcdef";
    std::string key;
    key.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        key.push_back(kHex[digest[i] >> 4]);
        key.push_back(kHex[digest[i] & 0xf]);
    }
    return key;
}

std::string ZRCacheManager::fullFilePathForURL(const std::string& url) const {
    std::string key = keyForURL(url);
    if (key.empty()) return "";
    return cachePath_ + key;
}

bool ZRCacheManager::writeDataForKey(const std::string& url, const unsigned char* bytes,
                                     size_t length) {
    std::string path = fullFilePathForURL(url);
    if (path.empty()) return false;
    if (!bytes && length > 0) {
        ENGINE_ERROR("cache: no data to write for %s", url.c_str());
        return false;
    }
    return engine::FileUtils::writeFileAtomically(path, bytes, length);
}

bool ZRCacheManager::writeDataForKey(const std::string& url, const std::string& data) {
    return writeDataForKey(url, reinterpret_cast<const unsigned char*>(data.data()), data.size());
}

bool ZRCacheManager::getDataForKey(const std::string& url, std::vector<uint8_t>& out) const {
    out.clear();
    std::string path = fullFilePathForURL(url);
    return !path.empty() && readWholeFile(path, out) && !out.empty();
}

bool ZRCacheManager::getDataForKey(const std::string& url, std::string& out) const {
    std::vector<uint8_t> data;
    if (!getDataForKey(url, data)) return false;
    out.append(data.begin(), data.end());
    return true;
}

bool ZRCacheManager::deleteDataForKey(const std::string& url) {
    std::string path = fullFilePathForURL(url);
    if (path.empty()) return false;
    if (std::remove(path.c_str()) != 0) {
        if (errno != ENOENT)
            ENGINE_WARN("cache: cannot remove %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace ZRSupports
