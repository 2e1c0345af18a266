#pragma once

#include <atomic>
#include <vector>

namespace engine {

// Base of every reference-counted engine object. The count is atomic because worker
// threads may retain and release objects (HTTP requests); the autorelease pool itself
// belongs to the main thread.
class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { refs_.fetch_add(1, std::memory_order_relaxed); }
    void release();
    // Hands one reference to the pool: it is released when the current frame ends.
    Ref* autorelease();
    int refCount() const { return refs_.load(std::memory_order_relaxed); }

private:
    std::atomic<int> refs_{1};
};

// Main-thread pool of references released at the end of each frame.
class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* object) { objects_.push_back(object); }
    // Releases everything added so far; objects added while draining wait for the next drain.
    void drain();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

// Allocates, initialises and autoreleases; deletes and returns null when init fails.
template <typename T, typename... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new T();
    if (!object->init(std::forward<Args>(args)...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

inline void safeRetain(Ref* r) {
    if (r) r->retain();
}
inline void safeRelease(Ref* r) {
    if (r) r->release();
}

}  // namespace engine
