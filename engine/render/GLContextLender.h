#pragma once

namespace engine {

// Lends a GL context to another thread and takes it back: the surface that made the context
// knows how to make it current on the calling thread and how to let go of it there.
class GLContextLender {
public:
    virtual ~GLContextLender() = default;
    virtual bool makeCurrent() = 0;
    virtual void releaseCurrent() = 0;
};

}  // namespace engine
