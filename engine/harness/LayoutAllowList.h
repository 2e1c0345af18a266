#pragma once

#include <string>
#include <vector>

#include "engine/harness/LayoutCheck.h"

namespace engine {

// Layout problems kept on purpose, read from a text file: one entry a line,
//   <screen pattern> <problem pattern>   # why it is kept
// where the problem is LayoutCheck::Problem::describe() ("off screen: Scene/...") and a '*'
// in either pattern matches any run of characters. A '#' at the start of a line or after a
// blank starts a comment; blank lines are skipped.
class LayoutAllowList {
public:
    bool load(const std::string& path);
    void add(const std::string& screenPattern, const std::string& problemPattern);
    bool allows(const std::string& screen, const LayoutCheck::Problem& problem) const;
    size_t size() const { return entries_.size(); }

    static bool matches(const std::string& pattern, const std::string& text);

private:
    struct Entry {
        std::string screen;
        std::string problem;
    };
    std::vector<Entry> entries_;
};

}  // namespace engine
