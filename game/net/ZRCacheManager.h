#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Image;
class Texture;
}  // namespace engine

namespace ZRSupports {

// Downloaded files in one folder (the writable directory by default), each named by the
// MD5 of its URL as 32 lower-case hexadecimal digits. Main thread only.
//
// Pictures from the cache are checked against net.maxImageSide (4096) and net.maxImagePixels
// (8388608) from their header, before any pixel is decoded.
class ZRCacheManager {
public:
    static ZRCacheManager* shareManager();

    // MD5 of the URL's bytes; empty (and one log line) if the digest is unavailable.
    static std::string keyForURL(const std::string& url);
    // The cache path followed by the key; empty when there is no key.
    std::string fullFilePathForURL(const std::string& url) const;

    const std::string& getCachePath() const { return cachePath_; }
    void setCachePath(const std::string& path) { cachePath_ = path; }

    // Written through a temporary file and renamed, so a failed write leaves no partial file.
    // True only when every byte was written.
    bool writeDataForKey(const std::string& url, const unsigned char* bytes, size_t length);
    bool writeDataForKey(const std::string& url, const std::string& data);
    // The cached bytes; true when at least one byte was read. A miss is not logged.
    bool getDataForKey(const std::string& url, std::vector<uint8_t>& out) const;
    // Appends the cached bytes to the string.
    bool getDataForKey(const std::string& url, std::string& out) const;
    bool deleteDataForKey(const std::string& url);

    // Saves the picture to the URL's file as RGB (PNG), through a temporary file.
    bool saveImageByUrl(engine::Image* image, const std::string& url);
    // The cached picture (PNG or JPEG, told by its data), auto-released; null when missing,
    // empty, undecodable or too large.
    engine::Image* imageForUrl(const std::string& url) const;
    // The texture cache's texture under the URL's key, made from imageForUrl when absent.
    engine::Texture* texture2DForURL(const std::string& url);

private:
    ZRCacheManager();
    std::string cachePath_;
};

}  // namespace ZRSupports
