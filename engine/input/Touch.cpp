/*
 * Keeps where a finger started, last was and now is, as paired view and location points, and
 * groups touches in a set ordered by id.
 */
#include "engine/input/Touch.h"

#include <algorithm>

namespace engine {

Touch::Touch(int id, Vec2 view, Vec2 location)
    : id_(id),
      view_(view),
      previousView_(view),
      startView_(view),
      location_(location),
      previousLocation_(location),
      startLocation_(location) {}

Touch* Touch::create(int id, Vec2 view, Vec2 location) {
    // Autoreleased, so a longer-lived holder needs its own reference, as TouchSet takes through
    // RefPtr.
    Touch* touch = new Touch(id, view, location);
    touch->autorelease();
    return touch;
}

void Touch::moveTo(Vec2 view, Vec2 location) {
    // Saved before being overwritten; the start points stay as constructed.
    previousView_ = view_;
    previousLocation_ = location_;
    view_ = view;
    location_ = location;
}

void TouchSet::add(Touch* touch) {
    if (!touch || contains(touch)) return;
    // Inserts before the first larger id: adding 2 to 1, 3 gives 1, 2, 3.
    auto at = std::find_if(touches_.begin(), touches_.end(),
                           [&](const RefPtr<Touch>& t) { return t->id() > touch->id(); });
    touches_.insert(at, RefPtr<Touch>(touch));
}

void TouchSet::remove(const Touch* touch) {
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const RefPtr<Touch>& t) { return t.get() == touch; });
    if (it != touches_.end()) touches_.erase(it);
}

bool TouchSet::contains(const Touch* touch) const {
    return std::any_of(touches_.begin(), touches_.end(),
                       [&](const RefPtr<Touch>& t) { return t.get() == touch; });
}

}  // namespace engine
