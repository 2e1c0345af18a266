/*
 * Keeps one process-wide log of host calls and counts the entries that begin with a prefix.
 */
#include "engine/harness/HostCallLog.h"

namespace engine {

HostCallLog& HostCallLog::instance() {
    static HostCallLog log;
    return log;
}

size_t HostCallLog::count(const std::string& prefix) const {
    size_t n = 0;
    for (const std::string& c : calls_)
        if (c.compare(0, prefix.size(), prefix) == 0) ++n;
    return n;
}

}  // namespace engine
