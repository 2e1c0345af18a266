#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

// Delivers the back and menu keys to the most recently registered delegate only, so two
// key-pad layers on screen never both react. Delegates are not owned. Main thread only.
class KeypadDispatcher {
public:
    static KeypadDispatcher& instance();

    // A null delegate is logged and ignored; adding one already registered makes it the
    // most recent.
    void addDelegate(KeypadDelegate* d);
    void removeDelegate(KeypadDelegate* d);
    void removeAllDelegates() { delegates_.clear(); }
    bool isRegistered(const KeypadDelegate* d) const;
    size_t delegateCount() const { return delegates_.size(); }

    // Return false when no delegate is registered.
    bool dispatchBack();
    bool dispatchMenu();

private:
    KeypadDispatcher() = default;
    std::vector<KeypadDelegate*> delegates_;
};

}  // namespace engine
