/*
 * Redirects the renderer's default output into a texture, then draws that texture onto the window
 * as a single quad. A successful resize() has to come first: it builds the shader program, sizes
 * the texture and hands the framebuffer to the renderer, and present() does nothing until then.
 * Both change GL bindings behind the renderer's back, so they make it drop its cached state. The
 * GL calls here, the destructor's included, need the context that owns these objects to be
 * current.
 */
#include "engine/platform/desktop/FramePresenter.h"

#include <GLES2/gl2.h>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

constexpr const char* kVertexShader =
    "attribute vec2 a_position;\n"
    "attribute vec2 a_uv;\n"
    "varying vec2 v_uv;\n"
    "void main() {\n"
    "    v_uv = a_uv;\n"
    "    gl_Position = vec4(a_position, 0.0, 1.0);\n"
    "}\n";

// Alpha is forced to 1, so whatever alpha the game left in the frame does not reach the window.
constexpr const char* kFragmentShader =
    "precision mediump float;\n"
    "uniform sampler2D u_frame;\n"
    "varying vec2 v_uv;\n"
    "void main() {\n"
    "    gl_FragColor = vec4(texture2D(u_frame, v_uv).rgb, 1.0);\n"
    "}\n";

GLuint compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        ENGINE_ERROR("window: the frame shader does not compile: %s", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

FramePresenter::~FramePresenter() {
    release();
}

// Builds the program and the quad's buffer once and reuses them until release(). A failed build
// leaves program_ at 0, so the next resize() tries again.
bool FramePresenter::makeProgram() {
    if (program_) return true;
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    // One of the two may have compiled, and it has to be deleted here or it would leak.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        ENGINE_ERROR("window: the frame shader does not link");
        glDeleteProgram(program_);
        program_ = 0;
        return false;
    }
    positionAttr_ = glGetAttribLocation(program_, "a_position");
    uvAttr_ = glGetAttribLocation(program_, "a_uv");
    glGenBuffers(1, &buffer_);
    return true;
}

bool FramePresenter::resize(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    // An unchanged size returns before any GL call. For a new size the texture and framebuffer
    // names are kept and only the storage is replaced.
    if (fbo_ && width == width_ && height == height_) return true;
    if (!makeProgram()) return false;
    if (!texture_) glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // ES 2.0 samples sizes that are not powers of two only with clamped wrapping and no mipmap
    // filter; with the default settings such a frame would read as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (!fbo_) glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Renderer::instance().invalidateStateCache();
    if (!complete) {
        ENGINE_ERROR("window: cannot make a %d x %d frame; drawing straight to the window", width,
                     height);
        // Clears fbo_ as well, so present() returns at once and a later resize() starts from
        // nothing.
        release();
        return false;
    }
    width_ = width;
    height_ = height;
    Renderer::instance().setDefaultFramebuffer(fbo_);
    return true;
}

void FramePresenter::present(int windowW, int windowH, const Letterbox& box) {
    if (!fbo_ || windowW <= 0 || windowH <= 0) return;
    // Quads still queued belong to the frame, so they have to be drawn before the target changes.
    Renderer::instance().flush();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowW, windowH);
    glDisable(GL_BLEND);
    // glClear obeys the scissor box; one left on would keep parts of the bars from being cleared.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    // The renderer's attribute arrays point into its own buffers; only the quad's stay on.
    GLint attributes = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attributes);
    for (GLint i = 0; i < attributes; ++i) glDisableVertexAttribArray(i);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The box in clip space; the frame's texture has its origin at the bottom-left.
    float l = 2.0f * box.x / windowW - 1, r = 2.0f * (box.x + box.width) / windowW - 1;
    // Window y grows downwards and clip y upwards, hence the subtraction from 1: in a window 800
    // high, a box at y 100 and 600 high gives t = 0.75 and b = -0.75.
    float t = 1 - 2.0f * box.y / windowH, b = 1 - 2.0f * (box.y + box.height) / windowH;
    // Each vertex is x, y, u, v. The order bottom-left, bottom-right, top-left, top-right is what
    // makes a four-vertex strip cover the rectangle.
    const float quad[] = {l, b, 0, 0, r, b, 1, 0, l, t, 0, 1, r, t, 1, 1};
    glUseProgram(program_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glUniform1i(glGetUniformLocation(program_, "u_frame"), 0);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(positionAttr_);
    glEnableVertexAttribArray(uvAttr_);
    glVertexAttribPointer(positionAttr_, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glVertexAttribPointer(uvAttr_, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(positionAttr_);
    glDisableVertexAttribArray(uvAttr_);
    // The renderer's cached bindings are stale now; it binds everything again next frame.
    Renderer::instance().invalidateStateCache();
}

void FramePresenter::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    if (buffer_) glDeleteBuffers(1, &buffer_);
    if (program_) glDeleteProgram(program_);
    fbo_ = texture_ = buffer_ = program_ = 0;
    width_ = height_ = 0;
    Renderer::instance().setDefaultFramebuffer(0);
}

}  // namespace engine
