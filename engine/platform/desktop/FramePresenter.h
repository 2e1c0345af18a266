#pragma once

#include "engine/platform/desktop/Letterbox.h"

namespace engine {

// Draws the game into a frame of its own shape and shows that frame letterboxed in the window:
// the director renders into an offscreen framebuffer (the renderer's default target), and
// present() copies it onto the window between black bars. GL ES 2.0 has no framebuffer blit,
// so the copy is one textured quad.
class FramePresenter {
public:
    FramePresenter() = default;
    FramePresenter(const FramePresenter&) = delete;
    FramePresenter& operator=(const FramePresenter&) = delete;
    ~FramePresenter();

    // Makes (or remakes) the frame at this pixel size and points the renderer at it. False
    // when the driver cannot make it; the renderer then draws straight to the window.
    bool resize(int width, int height);
    // Copies the frame into `box` of the window (window pixels, top-left origin), bars black.
    void present(int windowW, int windowH, const Letterbox& box);
    // Frees the GL objects (the context is about to go) and points the renderer at the window.
    void release();
    bool active() const { return fbo_ != 0; }

private:
    bool makeProgram();
    unsigned fbo_ = 0, texture_ = 0, program_ = 0, buffer_ = 0;
    int width_ = 0, height_ = 0;
    int positionAttr_ = -1, uvAttr_ = -1;
};

}  // namespace engine
