#pragma once

#include <utility>

#include "engine/core/Ref.h"

namespace engine {

// Strong reference to a Ref-derived object: retains on copy-in, releases on reset.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { safeRetain(p_); }  // NOLINT: implicit by design
    RefPtr(const RefPtr& o) : p_(o.p_) { safeRetain(p_); }
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    template <typename U>
    RefPtr(const RefPtr<U>& o) : p_(o.get()) {  // NOLINT
        safeRetain(p_);
    }
    ~RefPtr() { safeRelease(p_); }

    RefPtr& operator=(const RefPtr& o) {
        reset(o.p_);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            T* old = p_;
            p_ = o.p_;
            o.p_ = nullptr;
            safeRelease(old);
        }
        return *this;
    }
    RefPtr& operator=(T* p) {
        reset(p);
        return *this;
    }

    // Retains the new object before releasing the old one, so resetting to the held object is safe.
    void reset(T* p = nullptr) {
        safeRetain(p);
        T* old = p_;
        p_ = p;
        safeRelease(old);
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; }  // NOLINT

private:
    T* p_ = nullptr;
};

}  // namespace engine
