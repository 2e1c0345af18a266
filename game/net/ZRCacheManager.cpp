/*
 * Stores downloaded bytes in files named by a hash of their URL and gives them back as bytes,
 * pictures or textures. Reads, writes and deletes get their path from fullFilePathForURL, and an
 * empty path, meaning no hash, makes them fail early. A texture request tries the texture cache
 * first, then reads the file, checks the size in its header, decodes it and stores the texture
 * under the same hash.
 */
#include "game/net/ZRCacheManager.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/assets/DiskFileSource.h"
#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

namespace ZRSupports {
namespace {
// Reads the whole file at a path as it is, from the disk (the cache path may be relative to
// the working folder, so it is not looked up among the package folders). A missing file is a
// cache miss.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& out) {
    static const engine::DiskFileSource disk;
    // Tested before reading so that an ordinary miss stays silent while a real read error is
    // logged.
    if (!disk.isFile(path)) return false;
    std::string error;
    if (disk.read(path, out, error)) return true;
    ENGINE_ERROR("cache: reading %s failed: %s", path.c_str(), error.c_str());
    return false;
}

constexpr int kMaxImageSide = 4096;
// This is half of 4096 x 4096, so a picture can pass the side limit and still have too many
// pixels.
constexpr int kMaxImagePixels = 4096 * 2048;

// Holds at most 4 bytes; the caller checks that they exist. The bytes 0x01 0x02 give 258.
uint32_t bigEndian(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

// Width and height from a PNG or JPEG header, without decoding anything.
bool pictureSize(const std::vector<uint8_t>& d, int64_t& w, int64_t& h) {
    static const uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes cover the 8-byte signature, the chunk's length and name (4 each), and width and
    // height (4 each).
    if (d.size() >= 24 && std::memcmp(d.data(), kPng, 8) == 0 &&
        std::memcmp(d.data() + 12, "IHDR", 4) == 0) {
        w = bigEndian(&d[16], 4);
        h = bigEndian(&d[20], 4);
        return true;
    }
    if (d.size() < 4 || d[0] != 0xff || d[1] != 0xd8) return false;
    size_t at = 2;
    // A segment starts with 0xff, a marker and a two-byte length, so four bytes must be there
    // before any is read.
    while (at + 4 <= d.size()) {
        if (d[at] != 0xff) return false;
        uint8_t marker = d[at + 1];
        if (marker == 0xff) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {  // no length
            at += 2;
            continue;
        }
        if (marker == 0xd9 || marker == 0xda) return false;  // end or scan before a frame
        size_t length = bigEndian(&d[at + 2], 2);
        // Markers c0 to cf start a frame, except c4, c8 and cc, which carry no picture size.
        bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            // After the marker come length (2), precision (1), height (2) and width (2), so the
            // length is at least 7 and the last byte read is at + 8. Height comes before width.
            if (length < 7 || at + 9 > d.size()) return false;
            h = bigEndian(&d[at + 5], 2);
            w = bigEndian(&d[at + 7], 2);
            return true;
        }
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16 is
        // followed by one at 20. Even a length of 0 moves on by 2, so the loop ends.
        at += 2 + length;
    }
    return false;
}
}  // namespace

ZRCacheManager* ZRCacheManager::shareManager() {
    // Created on the first call and never deleted, so the pointer stays valid until the program
    // ends.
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
        // High half first, so the byte 0xa7 becomes "a7" and the 16 bytes of an MD5 become 32
        // characters.
        key.push_back(kHex[digest[i] >> 4]);
        key.push_back(kHex[digest[i] & 0xf]);
    }
    return key;
}

std::string ZRCacheManager::fullFilePathForURL(const std::string& url) const {
    std::string key = keyForURL(url);
    if (key.empty()) return "";
    // No separator is added, so a path given to setCachePath must end with a slash.
    return cachePath_ + key;
}

bool ZRCacheManager::writeDataForKey(const std::string& url, const unsigned char* bytes,
                                     size_t length) {
    std::string path = fullFilePathForURL(url);
    if (path.empty()) return false;
    // Null is accepted with length 0. An empty file counts as a miss in getDataForKey.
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

// The bytes go to a local vector first, so on failure the string is left as it was, whereas the
// vector overload clears its output at once.
bool ZRCacheManager::getDataForKey(const std::string& url, std::string& out) const {
    std::vector<uint8_t> data;
    if (!getDataForKey(url, data)) return false;
    out.append(data.begin(), data.end());
    return true;
}

// Removes only the file: a texture still in the texture cache under this key keeps being returned
// by texture2DForURL. A file that was not there gives false without a log line.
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

bool ZRCacheManager::saveImageByUrl(engine::Image* image, const std::string& url) {
    std::string path = fullFilePathForURL(url);
    if (!image || path.empty()) {
        ENGINE_ERROR("cache: no picture to save for %s", url.c_str());
        return false;
    }
    // The picture writer chooses the format by extension; the cache name has none.
    std::string named = path + ".png";
    if (!image->saveToFile(named, false)) return false;
    // Both names are in the same folder, so the rename replaces an older picture in one step and
    // readers do not meet a half-written file.
    if (std::rename(named.c_str(), path.c_str()) != 0) {
        // Logged before the unlink, which could overwrite errno.
        ENGINE_ERROR("cache: cannot move picture to %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(named.c_str());
        return false;
    }
    return true;
}

engine::Image* ZRCacheManager::imageForUrl(const std::string& url) const {
    std::vector<uint8_t> data;
    if (!getDataForKey(url, data)) return nullptr;
    const engine::Settings& settings = engine::Settings::instance();
    int64_t maxSide = settings.getInt("net.maxImageSide", kMaxImageSide);
    int64_t maxPixels = settings.getInt("net.maxImagePixels", kMaxImagePixels);
    int64_t w = 0, h = 0;
    const std::string path = fullFilePathForURL(url);
    if (!pictureSize(data, w, h)) {
        engine::logUnusableResource("downloaded picture", url, path, "not a picture");
        return nullptr;
    }
    // The sides are tested first, so with the default limits w * h is only computed for sides up
    // to 4096 and cannot overflow. 4096 x 4096 passes the sides but fails on pixels.
    if (w > maxSide || h > maxSide || w * h > maxPixels) {
        engine::logUnusableResource(
            "downloaded picture", url, path,
            "too large (" + std::to_string(w) + " x " + std::to_string(h) + " pixels)");
        return nullptr;
    }
    std::string error;
    engine::Image* image = engine::Image::decode(data.data(), data.size(), error);
    if (!image) engine::logUnusableResource("downloaded picture", url, path, error);
    return image;
}

engine::Texture* ZRCacheManager::texture2DForURL(const std::string& url) {
    std::string key = keyForURL(url);
    // Without this check, every URL whose hash failed would share the texture stored under the
    // empty key.
    if (key.empty()) return nullptr;
    engine::TextureCache& textures = engine::TextureCache::instance();
    if (engine::Texture* texture = textures.textureForKey(key)) return texture;
    engine::Image* image = imageForUrl(url);
    // Stored under the hash and not the URL, since that is what the lookup above uses; the next
    // request then skips the disk.
    return image ? textures.addImage(image, key) : nullptr;
}

}  // namespace ZRSupports
