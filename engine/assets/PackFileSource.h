#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/assets/DiskFileSource.h"
#include "engine/assets/FileSource.h"
#include "engine/assets/PackReader.h"

namespace engine {

// A package that is not a folder on disk (a phone's application package) seen as one folder:
// full paths under `root` ("/package/ui/dot.png") are files of the package, read through the
// host's PackReader; every other path (the writable directory, installed fonts) is on disk.
//
// A path under the root never reaches the disk, and its name must stay inside the package: an
// absolute name, "..", a backslash or a NUL makes it no file at all, so the reader is never
// asked for it. The package does not change while the game runs, so whether a name is a file
// is asked of the reader once and remembered.
class PackFileSource : public FileSource {
public:
    static constexpr const char* kDefaultRoot = "/package/";

    explicit PackFileSource(std::unique_ptr<PackReader> reader, std::string root = kDefaultRoot);

    // The folder to put among FileUtils' search paths; ends with a separator.
    const std::string& root() const { return root_; }

    bool isFile(const std::string& path) const override;
    bool read(const std::string& path, std::vector<uint8_t>& out,
              std::string& error) const override;
    int64_t size(const std::string& path) const override;

    // The name inside the package of a path under `root`, with "." and empty parts dropped.
    // False when the path lies outside the root or its name would leave the package (then
    // `name` is empty).
    static bool packageName(const std::string& root, const std::string& path, std::string& name);

private:
    bool underRoot(const std::string& path) const;
    // Size of a package file by its name, asked of the reader once; -1 when there is none.
    int64_t packageSize(const std::string& name) const;

    std::unique_ptr<PackReader> reader_;
    std::string root_;
    DiskFileSource disk_;
    mutable std::mutex mutex_;
    mutable std::unordered_map<std::string, int64_t> sizes_;
};

}  // namespace engine
