#pragma once

#include "engine/render/GLContextLender.h"

namespace engine {

class Image;

// Headless GL ES 2.0: an EGL context on the surfaceless platform (Mesa's llvmpipe here) that
// draws into a colour framebuffer object of a pixel size.
class HeadlessSurface : public GLContextLender {
public:
    HeadlessSurface() = default;
    HeadlessSurface(const HeadlessSurface&) = delete;
    HeadlessSurface& operator=(const HeadlessSurface&) = delete;
    ~HeadlessSurface() override;

    // Display + context + FBO, made current; false + log on failure.
    bool create(int pixelW, int pixelH);
    // Destroys the FBO and the context: a real context loss.
    void destroy();
    // A new context and FBO of the same size.
    bool recreate();
    bool valid() const { return context_ != nullptr; }

    unsigned framebuffer() const { return fbo_; }
    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }
    // The FBO's pixels, top-down rows, premultiplied flag set.
    Image* readPixels() const;

    // The context on the calling thread, or on none (the renderer's submit thread).
    bool makeCurrent() override;
    void releaseCurrent() override;

private:
    bool createContext();

    void* display_ = nullptr;
    void* config_ = nullptr;
    void* context_ = nullptr;
    unsigned fbo_ = 0;
    unsigned colour_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
