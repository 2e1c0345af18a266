#pragma once

namespace QuilloDraw {

// The studio's holder of one process-wide object, built on the first instance() call and
// destroyed at exit.
template <typename T>
class QNSingleton {
public:
    static T* instance() {
        static T object;
        return &object;
    }
};

}  // namespace QuilloDraw
