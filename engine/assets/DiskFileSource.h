#pragma once

#include "engine/assets/FileSource.h"

namespace engine {

// Files in folders on disk: the desktop's resource folders and every writable directory.
class DiskFileSource : public FileSource {
public:
    bool isFile(const std::string& path) const override;
    bool read(const std::string& path, std::vector<uint8_t>& out,
              std::string& error) const override;
    int64_t size(const std::string& path) const override;
};

}  // namespace engine
