#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The host's way into the application package: files by their name inside it ("ui/dot.png"),
// the way a phone's asset manager hands them out. Names given here are already checked to stay
// inside the package. Calls may come from any thread.
class PackReader {
public:
    virtual ~PackReader() = default;
    // Size in bytes of the named file, -1 when the package has no file of that name (a folder
    // is not a file).
    virtual int64_t size(const std::string& name) const = 0;
    // The whole file; false with the reason when it cannot be read.
    virtual bool read(const std::string& name, std::vector<uint8_t>& out,
                      std::string& error) const = 0;
};

}  // namespace engine
