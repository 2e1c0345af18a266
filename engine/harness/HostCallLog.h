#pragma once

#include <string>
#include <vector>

namespace engine {

// A generic log of calls made to the host application, written by recording host services
// and read back by tests ("saveToAlbum /path/1.png", "showExitConfirmDlg", ...).
class HostCallLog {
public:
    static HostCallLog& instance();
    void record(const std::string& call) { calls_.push_back(call); }
    const std::vector<std::string>& calls() const { return calls_; }
    // Calls that begin with `prefix`.
    size_t count(const std::string& prefix) const;
    void clear() { calls_.clear(); }

private:
    std::vector<std::string> calls_;
};

}  // namespace engine
