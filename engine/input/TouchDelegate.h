#pragma once

#include "engine/input/Touch.h"

namespace engine {

// Gets one touch at a time. Returning true from touchBegan claims the touch: only claimers
// hear its later phases.
class TargetedTouchDelegate {
public:
    virtual ~TargetedTouchDelegate() = default;
    virtual bool touchBegan(Touch* touch, Event* event) = 0;
    virtual void touchMoved(Touch* touch, Event* event) {}
    virtual void touchEnded(Touch* touch, Event* event) {}
    virtual void touchCancelled(Touch* touch, Event* event) {}
};

// Gets the touches of an event that no swallowing targeted handler took, as one set.
class StandardTouchDelegate {
public:
    virtual ~StandardTouchDelegate() = default;
    virtual void touchesBegan(TouchSet& touches, Event* event) {}
    virtual void touchesMoved(TouchSet& touches, Event* event) {}
    virtual void touchesEnded(TouchSet& touches, Event* event) {}
    virtual void touchesCancelled(TouchSet& touches, Event* event) {}
};

}  // namespace engine
