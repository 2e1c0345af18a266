#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ZRSupports {

// Downloaded files in one folder (the writable directory by default), each named by the
// MD5 of its URL as 32 lower-case hexadecimal digits. Main thread only.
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

  private:
    ZRCacheManager();
    std::string cachePath_;
};

}  // namespace ZRSupports
