#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Where FileUtils finds the bytes of a full path: folders on disk here, the application
// package on a phone. FileUtils makes the lookup (search folders, one per resource) and asks
// its source only whether a full path is a file and for its whole contents.
class FileSource {
public:
    virtual ~FileSource() = default;
    // True when the full path names a file (not a folder).
    virtual bool isFile(const std::string& path) const = 0;
    // The whole file; false with the reason when it cannot be read.
    virtual bool read(const std::string& path, std::vector<uint8_t>& out,
                      std::string& error) const = 0;
    // Size of the file in bytes, or -1 when the source cannot tell without reading it. Lets a
    // reader with a limit refuse a huge file before its bytes are fetched.
    virtual int64_t size(const std::string& path) const { return -1; }
};

}  // namespace engine
