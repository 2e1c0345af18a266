#include "engine/input/KeypadDispatcher.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

KeypadDispatcher& KeypadDispatcher::instance() {
    // Never destroyed: nodes reach it from their destructors, also while the process exits.
    static KeypadDispatcher* dispatcher = new KeypadDispatcher();
    return *dispatcher;
}

void KeypadDispatcher::addDelegate(KeypadDelegate* d) {
    if (!d) {
        ENGINE_WARN("key pad: null delegate ignored");
        return;
    }
    std::erase(delegates_, d);
    delegates_.push_back(d);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* d) {
    std::erase(delegates_, d);
}

bool KeypadDispatcher::isRegistered(const KeypadDelegate* d) const {
    return std::find(delegates_.begin(), delegates_.end(), d) != delegates_.end();
}

// The list is not walked, so the delegate may add or remove anyone (itself too) in its call.
bool KeypadDispatcher::dispatchBack() {
    if (delegates_.empty()) return false;
    delegates_.back()->keyBackClicked();
    return true;
}

bool KeypadDispatcher::dispatchMenu() {
    if (delegates_.empty()) return false;
    delegates_.back()->keyMenuClicked();
    return true;
}

}  // namespace engine
