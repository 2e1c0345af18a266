#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Main-thread notifications by name. Observers are keyed by an owner pointer so an object
// can remove all of its observers in its destructor.
class NotificationCenter {
public:
    using Handler = std::function<void(const std::string& name)>;
    static NotificationCenter& instance();

    void addObserver(const void* owner, const std::string& name, Handler handler);
    void removeObserver(const void* owner, const std::string& name);
    void removeAllObservers(const void* owner);
    // An observer added by a handler first hears the next post; one removed by a handler is
    // not called again, not even later in this post.
    void post(const std::string& name);
    size_t observerCount(const std::string& name) const;

private:
    struct Entry {
        const void* owner;
        std::string name;
        Handler handler;
        bool removed = false;
    };
    std::vector<Entry> entries_;
    int posting_ = 0;
    void compact();
};

}  // namespace engine
