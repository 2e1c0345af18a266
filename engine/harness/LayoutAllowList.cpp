/*
 * Holds pairs of glob patterns and tells whether a reported layout problem matches one of them.
 * load() strips comments, splits each line into screen and problem and passes the pair to add();
 * allows() accepts a problem when both patterns of one entry match in full.
 */
#include "engine/harness/LayoutAllowList.h"

#include <fstream>
#include <sstream>

namespace engine {

// Adds to the entries already held, so several files can be loaded in turn; false means the file
// could not be opened.
bool LayoutAllowList::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        // A comment starts at a '#' that begins the line or follows a blank (a '#' inside a
        // word is a node's tag).
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
                line.erase(i);
                break;
            }
        }
        std::istringstream words(line);
        std::string screen, problem;
        if (!(words >> screen)) continue;
        // The problem is the whole rest of the line, inner blanks included. A line with only a
        // screen pattern adds nothing.
        std::getline(words >> std::ws, problem);
        while (!problem.empty() && (problem.back() == ' ' || problem.back() == '\t'))
            problem.pop_back();
        if (!problem.empty()) add(screen, problem);
    }
    return true;
}

void LayoutAllowList::add(const std::string& screenPattern, const std::string& problemPattern) {
    entries_.push_back({screenPattern, problemPattern});
}

bool LayoutAllowList::allows(const std::string& screen, const LayoutCheck::Problem& problem) const {
    std::string text = problem.describe();
    for (const Entry& e : entries_)
        if (matches(e.screen, screen) && matches(e.problem, text)) return true;
    return false;
}

// Glob matching with '*' only, iterative with one backtrack point.
bool LayoutAllowList::matches(const std::string& pattern, const std::string& text) {
    size_t p = 0, t = 0, star = std::string::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string::npos) {
            // Lets the last '*' take one more character and tries again: "a*c" on "abcc" first
            // ends at the third character, then backs up and matches the fourth.
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace engine
