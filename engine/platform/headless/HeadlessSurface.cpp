/*
 * Provides a GL ES 2.0 context without a window or EGL surface, with a texture-backed framebuffer
 * to draw into. create() picks the display and config, then createContext() makes the context and
 * framebuffer. destroy() frees those two but keeps display_, config_ and the size, which lets
 * recreate() go straight back to createContext(). A context is current on one thread at a time, so
 * it must be let go with releaseCurrent() on one thread before makeCurrent() can take it on
 * another.
 */
#include "engine/platform/headless/HeadlessSurface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// The extension's entry point is looked up at run time because not every EGL library has it; a
// null pointer or a refused display falls through to the default one.
EGLDisplay surfacelessDisplay() {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) {
        EGLDisplay d =
            getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY) return d;
    }
    // Without the platform extension, EGL_PLATFORM=surfaceless in the environment picks it.
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

}  // namespace

HeadlessSurface::~HeadlessSurface() {
    destroy();
}

bool HeadlessSurface::create(int pixelW, int pixelH) {
    if (valid()) destroy();
    if (!Image::dimensionsAllowed(pixelW, pixelH)) {
        ENGINE_ERROR("headless surface: bad size %d x %d", pixelW, pixelH);
        return false;
    }
    // Stored before EGL is touched, so recreate() can retry with this size when the display setup
    // below fails.
    width_ = pixelW;
    height_ = pixelH;
    if (!display_) {
        EGLDisplay d = surfacelessDisplay();
        EGLint major = 0, minor = 0;
        if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) {
            ENGINE_ERROR("headless surface: no EGL display (error 0x%x)", eglGetError());
            return false;
        }
        // The surfaceless platform has no window configs; we never make a surface at all.
        EGLint attribs[] = {EGL_RENDERABLE_TYPE,
                            EGL_OPENGL_ES2_BIT,
                            EGL_SURFACE_TYPE,
                            EGL_PBUFFER_BIT,
                            EGL_RED_SIZE,
                            8,
                            EGL_GREEN_SIZE,
                            8,
                            EGL_BLUE_SIZE,
                            8,
                            EGL_ALPHA_SIZE,
                            8,
                            EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(d, attribs, &config, 1, &count) || count < 1) {
            // Index 3 is the value of EGL_SURFACE_TYPE. Without a pbuffer config, any surface type
            // will do, since nothing here draws to an EGL surface.
            attribs[3] = EGL_DONT_CARE;
            if (!eglChooseConfig(d, attribs, &config, 1, &count)) count = 0;
        }
        if (count < 1) {
            ENGINE_ERROR("headless surface: no GL ES 2.0 config (error 0x%x)", eglGetError());
            return false;
        }
        // Kept only once a config was found, so after a failure above the next create() runs the
        // whole setup again.
        display_ = d;
        config_ = config;
    }
    return createContext();
}

// Needs the display, config and size from create(). On success the new context is left current,
// with its framebuffer bound and cleared to transparent black.
bool HeadlessSurface::createContext() {
    EGLDisplay d = display_;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        ENGINE_ERROR("headless surface: cannot bind GL ES (error 0x%x)", eglGetError());
        return false;
    }
    const EGLint ctxAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext ctx =
        eglCreateContext(d, static_cast<EGLConfig>(config_), EGL_NO_CONTEXT, ctxAttribs);
    if (ctx == EGL_NO_CONTEXT) {
        ENGINE_ERROR("headless surface: cannot create a context (error 0x%x)", eglGetError());
        return false;
    }
    if (!eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
        ENGINE_ERROR("headless surface: cannot make the context current (error 0x%x)",
                     eglGetError());
        eglDestroyContext(d, ctx);
        return false;
    }
    context_ = ctx;

    GLuint tex = 0, fbo = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // The names go into the members before the status is checked, because destroy() deletes what
    // the members hold.
    colour_ = tex;
    fbo_ = fbo;
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        ENGINE_ERROR("headless surface: framebuffer incomplete (0x%x)", status);
        destroy();
        return false;
    }
    glViewport(0, 0, width_, height_);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

void HeadlessSurface::destroy() {
    if (!valid()) return;
    // The context may be lent to the renderer's submit thread: it comes back first.
    Renderer::instance().stopSubmitThread();
    EGLDisplay d = display_;
    // GL deletes act on the current context, so this one is made current for them; under another
    // context the same numbers could name that context's objects.
    EGLContext previous = eglGetCurrentContext();
    if (previous != context_)
        eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(context_));
    GLuint fbo = fbo_, tex = colour_;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (tex) glDeleteTextures(1, &tex);
    glFinish();
    // Another surface's context that was current stays current.
    eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE,
                   previous != context_ ? previous : EGL_NO_CONTEXT);
    // EGL puts off destroying a context that is still current, so it was released just before.
    eglDestroyContext(d, static_cast<EGLContext>(context_));
    context_ = nullptr;
    fbo_ = colour_ = 0;
    // Every GL name the renderer and the textures hold belonged to this context.
    Renderer::instance().contextDestroyed();
}

bool HeadlessSurface::recreate() {
    if (width_ <= 0 || height_ <= 0) {
        ENGINE_ERROR("headless surface: recreate before create");
        return false;
    }
    if (valid()) destroy();
    // Without a display, create() never finished its setup, so the full path runs again; otherwise
    // a new context on the known display is enough.
    if (!display_) return create(width_, height_);
    return createContext();
}

Image* HeadlessSurface::readPixels() const {
    if (!valid()) {
        ENGINE_ERROR("headless surface: no context to read pixels from");
        return nullptr;
    }
    Renderer& r = Renderer::instance();
    r.flush();  // queued quads belong in the picture
    MainGL gl;
    // The caller's framebuffer binding is put back after the read, so later drawing still goes
    // where it went before.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    Image* image = r.readPixels(0, 0, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return image;
}

bool HeadlessSurface::makeCurrent() {
    if (!valid()) return false;
    return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE,
                          static_cast<EGLContext>(context_)) == EGL_TRUE;
}

// Drops whichever context is current on the calling thread, even one that belongs to another
// surface.
void HeadlessSurface::releaseCurrent() {
    if (display_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

}  // namespace engine
