#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

namespace engine {

// One finger on the screen, from its begin to its end. The dispatcher keeps it up to date and
// hands the same object to every phase, so a handler may compare touches by pointer.
class Touch : public Ref {
public:
    // An autoreleased touch at its start; `location` is the view point already in design points.
    static Touch* create(int id, Vec2 view, Vec2 location);

    int id() const { return id_; }
    // Window pixels, origin top-left.
    Vec2 locationInView() const { return view_; }
    Vec2 previousLocationInView() const { return previousView_; }
    Vec2 startLocationInView() const { return startView_; }
    // Design points, origin bottom-left, converted when the touch was last updated.
    Vec2 location() const { return location_; }
    Vec2 previousLocation() const { return previousLocation_; }
    Vec2 startLocation() const { return startLocation_; }

    // Moves the touch: the current location becomes the previous one.
    void moveTo(Vec2 view, Vec2 location);

private:
    friend class TouchDispatcher;
    Touch(int id, Vec2 view, Vec2 location);

    int id_;
    Vec2 view_, previousView_, startView_;
    Vec2 location_, previousLocation_, startLocation_;
};

// The touches of one event, ordered by touch id. Holds a reference to each touch, so a
// handler may keep a copy beyond the event.
class TouchSet {
public:
    class Iterator {
    public:
        using Base = std::vector<RefPtr<Touch>>::const_iterator;
        explicit Iterator(Base it) : it_(it) {}
        Touch* operator*() const { return it_->get(); }
        Iterator& operator++() {
            ++it_;
            return *this;
        }
        bool operator==(const Iterator& o) const { return it_ == o.it_; }
        bool operator!=(const Iterator& o) const { return it_ != o.it_; }

    private:
        Base it_;
    };

    // Inserts in id order; a null touch or one already present is ignored.
    void add(Touch* touch);
    void remove(const Touch* touch);
    void clear() { touches_.clear(); }
    bool contains(const Touch* touch) const;
    // The touch with the lowest id, or null when empty.
    Touch* first() const { return touches_.empty() ? nullptr : touches_.front().get(); }
    Touch* at(size_t index) const {
        return index < touches_.size() ? touches_[index].get() : nullptr;
    }
    size_t size() const { return touches_.size(); }
    bool empty() const { return touches_.empty(); }
    Iterator begin() const { return Iterator(touches_.begin()); }
    Iterator end() const { return Iterator(touches_.end()); }

private:
    std::vector<RefPtr<Touch>> touches_;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// Passed with every touch call; tells which phase is being dispatched.
class Event {
public:
    explicit Event(TouchPhase phase) : phase_(phase) {}
    TouchPhase phase() const { return phase_; }

private:
    TouchPhase phase_;
};

}  // namespace engine
