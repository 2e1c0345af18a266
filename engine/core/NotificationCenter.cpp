/*
 * Keeps observers in one list in the order they were added and calls those whose name matches a
 * post. Handlers may add, remove or post again, so removal only marks an entry and compact()
 * erases it once no post is running.
 */
#include "engine/core/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter& NotificationCenter::instance() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void* owner, const std::string& name, Handler handler) {
    entries_.push_back({owner, name, std::move(handler)});
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
    for (Entry& e : entries_)
        if (e.owner == owner && e.name == name) e.removed = true;
    compact();
}

void NotificationCenter::removeAllObservers(const void* owner) {
    for (Entry& e : entries_)
        if (e.owner == owner) e.removed = true;
    compact();
}

void NotificationCenter::post(const std::string& name) {
    // A depth count, not a flag, because a handler may post in turn.
    ++posting_;
    // Fixing the count up front keeps entries appended by handlers out of this round.
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        if (entries_[i].removed || entries_[i].name != name) continue;
        Handler h = entries_[i].handler;  // the vector may grow while it runs
        h(name);
    }
    --posting_;
    compact();
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return !e.removed && e.name == name;
    }));
}

void NotificationCenter::compact() {
    // Erasing now would shift the indexes an outer post is still using.
    if (posting_ > 0) return;
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
        entries_.end());
}

}  // namespace engine
