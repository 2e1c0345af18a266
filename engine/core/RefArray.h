/*
 * Containers that hold their elements through RefPtr, so storing an object retains it and dropping
 * it releases it. Lookups return plain pointers that carry no reference of their own: a caller
 * that needs the object beyond its stay in the container must retain it. Null is never stored,
 * which lets a null result mean that nothing was found.
 */
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"

namespace engine {

// Ordered collection that retains its elements.
template <typename T>
class RefArray {
public:
    void add(T* object) {
        if (object) items_.emplace_back(object);
    }
    void insert(size_t index, T* object) {
        if (!object) return;
        // An index past the end appends: 9 in a list of three becomes 3.
        index = std::min(index, items_.size());
        items_.insert(items_.begin() + static_cast<long>(index), RefPtr<T>(object));
    }
    // Drops the first match only, so an object added twice stays once. The release may destroy the
    // object.
    void remove(T* object) {
        auto it = std::find_if(items_.begin(), items_.end(),
                               [&](const RefPtr<T>& p) { return p.get() == object; });
        if (it != items_.end()) items_.erase(it);
    }
    void removeAt(size_t index) {
        // An index out of range is ignored.
        if (index < items_.size()) items_.erase(items_.begin() + static_cast<long>(index));
    }
    void clear() { items_.clear(); }
    bool contains(const T* object) const { return indexOf(object) >= 0; }
    int indexOf(const T* object) const {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].get() == object) return static_cast<int>(i);
        return -1;
    }
    T* at(size_t index) const { return index < items_.size() ? items_[index].get() : nullptr; }
    T* last() const { return items_.empty() ? nullptr : items_.back().get(); }
    size_t count() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<RefPtr<T>> items_;
};

// String-keyed map of retained objects.
template <typename T>
class RefMap {
public:
    // Setting null removes the key. Replacing a value releases the previous object.
    void set(const std::string& key, T* object) {
        if (object)
            items_[key] = object;
        else
            items_.erase(key);
    }
    T* get(const std::string& key) const {
        auto it = items_.find(key);
        return it == items_.end() ? nullptr : it->second.get();
    }
    void erase(const std::string& key) { items_.erase(key); }
    void clear() { items_.clear(); }
    size_t count() const { return items_.size(); }
    // Iteration runs in key order, as the map is sorted.
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::map<std::string, RefPtr<T>> items_;
};

}  // namespace engine
