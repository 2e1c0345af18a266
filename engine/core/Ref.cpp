/*
 * Ends an object's life when its last reference goes, and holds the references that are released
 * later in a batch.
 */
#include "engine/core/Ref.h"

#include <algorithm>
#include <cassert>

namespace engine {

Ref::~Ref() = default;

void Ref::release() {
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    int before = refs_.fetch_sub(1, std::memory_order_acq_rel);
    assert(before > 0 && "released more often than retained");
    if (before == 1) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::drain() {
    std::vector<Ref*> batch;
    // Releasing can run destructors that add to the pool, so the loop walks a separate list.
    batch.swap(objects_);
    for (Ref* object : batch) object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
