/*
 * Draws into a texture through a framebuffer object and reads the result back. init makes the
 * texture first and then attaches it to a framebuffer; begin and end push and pop that framebuffer
 * on the renderer's target stack, so nested targets must end in reverse order. To carry pixels
 * across a lost context, saveContents runs while the old context lives and reload runs in the new
 * one. The generation number tells which context the framebuffer name belongs to.
 */
#include "engine/render/RenderTarget.h"

#include <GLES2/gl2.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace engine {

RenderTarget* RenderTarget::create(int pixelW, int pixelH, float designW, float designH) {
    return createAutoreleased<RenderTarget>(pixelW, pixelH, designW, designH);
}

bool RenderTarget::init(int pixelW, int pixelH, float designW, float designH) {
    if (designW <= 0 || designH <= 0) {
        ENGINE_ERROR("render target: bad design size %g x %g", designW, designH);
        return false;
    }
    texture_ = Texture::createEmpty(pixelW, pixelH);  // logs when it fails
    if (!texture_) return false;
    width_ = pixelW;
    height_ = pixelH;
    designSize_ = {designW, designH};
    return makeFramebuffer();
}

RenderTarget::~RenderTarget() {
    Renderer& r = Renderer::instance();
    MainGL gl;
    if (drawing_) r.popTarget();
    // After a context loss the old name may belong to another framebuffer, so it is deleted only
    // in the context that made it.
    if (fbo_ && generation_ == r.contextGeneration() && r.ready()) {
        GLuint fbo = fbo_;
        glDeleteFramebuffers(1, &fbo);
    }
}

bool RenderTarget::makeFramebuffer() {
    Renderer& r = Renderer::instance();
    MainGL gl;
    GLint previous = 0;
    // Put back below, because the renderer remembers its own target as bound and would not bind it
    // again.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_->glName(),
                           0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        ENGINE_ERROR("render target: %d x %d framebuffer incomplete (0x%x)", width_, height_,
                     status);
        glDeleteFramebuffers(1, &fbo);
        fbo_ = 0;
        return false;
    }
    fbo_ = fbo;
    generation_ = r.contextGeneration();
    return true;
}

void RenderTarget::begin() {
    if (drawing_) {
        ENGINE_ERROR("render target: begin while already drawing into it");
        return;
    }
    // drawing_ stays false without a framebuffer, so beginWithClear and end then do nothing more.
    if (!fbo_) return;
    Renderer::instance().pushTarget(fbo_, width_, height_, designSize_.width, designSize_.height);
    drawing_ = true;
}

void RenderTarget::beginWithClear(const Color4F& c) {
    begin();
    if (drawing_) Renderer::instance().clear(c);
}

void RenderTarget::end() {
    if (!drawing_) return;
    Renderer::instance().popTarget();
    drawing_ = false;
}

void RenderTarget::clear(const Color4F& c) {
    if (drawing_) {
        Renderer::instance().clear(c);
        return;
    }
    beginWithClear(c);
    end();
}

Image* RenderTarget::newImage() {
    if (!fbo_) return nullptr;
    bool wasDrawing = drawing_;
    // Makes this target the one readPixels reads from; end restores the earlier one.
    if (!wasDrawing) begin();
    Image* image = Renderer::instance().readPixels(0, 0, width_, height_);
    if (!wasDrawing) end();
    return image;
}

bool RenderTarget::saveContents() {
    Image* topDown = newImage();
    if (!topDown) return false;
    // The texture's memory runs bottom-up: keep the rows in that order for the upload.
    size_t stride = static_cast<size_t>(width_) * 4;
    // At height 3, rows 0, 1, 2 take top-down rows 2, 1, 0.
    std::vector<uint8_t> bottomUp(stride * height_);
    for (int row = 0; row < height_; ++row)
        std::copy_n(topDown->data() + stride * (height_ - 1 - row), stride,
                    &bottomUp[stride * row]);
    Image* rows = Image::createWithRawData(bottomUp.data(), width_, height_, true);
    return rows && texture_->keepForReload(rows);
}

bool RenderTarget::reload() {
    if (drawing_) end();
    Renderer& r = Renderer::instance();
    MainGL gl;
    if (fbo_ && generation_ == r.contextGeneration() && r.ready()) {
        GLuint fbo = fbo_;
        glDeleteFramebuffers(1, &fbo);
    }
    // Cleared before the texture reloads, so after a failure there begin draws nothing and
    // newImage returns null.
    fbo_ = 0;
    if (!texture_->reload()) return false;
    return makeFramebuffer();
}

}  // namespace engine
