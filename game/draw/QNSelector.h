#pragma once

#include "engine/core/Ref.h"

namespace QuilloDraw {

// A member function of a listener that takes the widget that calls it (a menu, a pop layer).
using QNSelector = void (engine::Ref::*)(engine::Ref*);

template <typename T>
QNSelector qnSelector(void (T::*member)(engine::Ref*)) {
    return static_cast<QNSelector>(member);
}

// Calls the selector on the listener when both are set.
inline void qnCall(engine::Ref* listener, QNSelector selector, engine::Ref* sender) {
    if (listener && selector) (listener->*selector)(sender);
}

}  // namespace QuilloDraw
