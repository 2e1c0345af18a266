#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/assets/PackReader.h"

namespace testsupport {

// A phone's application package in memory: files by their name inside it. Notes every name it
// is asked about and counts the reads of each, so a test can hold a loader to one read per
// resource and check that no name outside the package ever reaches the host.
class MemoryPackReader : public engine::PackReader {
public:
    std::map<std::string, std::vector<uint8_t>> files;

    int64_t size(const std::string& name) const override {
        std::lock_guard<std::mutex> lock(mutex_);
        asked_.push_back(name);
        auto it = files.find(name);
        return it == files.end() ? -1 : static_cast<int64_t>(it->second.size());
    }
    bool read(const std::string& name, std::vector<uint8_t>& out,
              std::string& error) const override {
        std::lock_guard<std::mutex> lock(mutex_);
        asked_.push_back(name);
        ++reads_[name];
        auto it = files.find(name);
        if (it == files.end()) {
            error = "not in the package";
            return false;
        }
        out = it->second;
        return true;
    }
    int reads(const std::string& name) const {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = reads_.find(name);
        return it == reads_.end() ? 0 : it->second;
    }
    std::vector<std::string> asked() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return asked_;
    }

private:
    mutable std::mutex mutex_;
    mutable std::vector<std::string> asked_;
    mutable std::map<std::string, int> reads_;
};

}  // namespace testsupport
