#include "engine/render/Renderer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Shaders.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

constexpr GLuint kPositionAttrib = 0;
constexpr GLuint kColorAttrib = 1;
constexpr GLuint kTexCoordAttrib = 2;

int programIndex(Program p) {
    return static_cast<int>(p);
}

GLuint compileShader(GLenum kind, const char* source, const char* name) {
    GLuint shader = glCreateShader(kind);
    if (!shader) return 0;
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[512] = {0};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        ENGINE_ERROR("%s %s shader does not compile: %s", name,
                     kind == GL_VERTEX_SHADER ? "vertex" : "fragment", info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint linkProgram(Program p, const char* name) {
    ShaderSources src = shaderSources(p);
    GLuint vs = compileShader(GL_VERTEX_SHADER, src.vertex, name);
    GLuint fs = vs ? compileShader(GL_FRAGMENT_SHADER, src.fragment, name) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glBindAttribLocation(program, kPositionAttrib, "a_position");
    glBindAttribLocation(program, kColorAttrib, "a_color");
    glBindAttribLocation(program, kTexCoordAttrib, "a_texCoord");
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[512] = {0};
        glGetProgramInfoLog(program, sizeof info, nullptr, info);
        ENGINE_ERROR("%s program does not link: %s", name, info);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

bool hasExtension(const char* extensions, const char* name) {
    if (!extensions) return false;
    size_t len = std::strlen(name);
    for (const char* p = extensions; (p = std::strstr(p, name)) != nullptr; p += len) {
        bool startOk = p == extensions || p[-1] == ' ';
        bool endOk = p[len] == ' ' || p[len] == '\0';
        if (startOk && endOk) return true;
    }
    return false;
}

}  // namespace

Renderer& Renderer::instance() {
    // Never destroyed: textures and surfaces in other static objects call it while exiting.
    static Renderer* renderer = new Renderer();
    return *renderer;
}

void Renderer::detectCaps() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // GL ES 3 repeats any size natively.
    bool es3 = version && std::strncmp(version, "OpenGL ES ", 10) == 0 && version[10] >= '3';
    caps_.npotRepeat = es3 || hasExtension(extensions, "GL_OES_texture_npot");
    GLint range[2] = {0, 0};
    GLint precision = 0;
    glGetShaderPrecisionFormat(GL_FRAGMENT_SHADER, GL_HIGH_FLOAT, range, &precision);
    caps_.highpFragment = precision > 0;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    caps_.maxTextureSize = maxSize > 0 ? maxSize : 2048;
}

bool Renderer::compilePrograms() {
    const char* names[3] = {"textured", "solid", "alpha-texture"};
    for (int i = 0; i < 3; ++i) {
        GLuint id = linkProgram(static_cast<Program>(i), names[i]);
        if (!id) return false;
        programs_[i].id = id;
        programs_[i].projection = glGetUniformLocation(id, "u_projection");
        programs_[i].sampler = glGetUniformLocation(id, "u_texture");
        programs_[i].projectionVersion = 0;
        if (programs_[i].sampler >= 0) {
            glUseProgram(id);
            glUniform1i(programs_[i].sampler, 0);
        }
    }
    glUseProgram(0);
    return true;
}

bool Renderer::initGL() {
    if (ready_) return true;
    if (!glGetString(GL_VERSION)) {
        ENGINE_ERROR("renderer: no current GL context");
        return false;
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    detectCaps();
    if (!compilePrograms()) {
        for (ProgramInfo& p : programs_)
            if (p.id) glDeleteProgram(p.id);
        forgetGLObjects();
        return false;
    }

    // Two triangles per quad over the vertex order tl, bl, tr, br.
    std::vector<GLushort> indices(kMaxQuadsPerBatch * 6);
    for (size_t i = 0; i < kMaxQuadsPerBatch; ++i) {
        GLushort base = static_cast<GLushort>(i * 4);
        GLushort* out = &indices[i * 6];
        out[0] = base;
        out[1] = base + 1;
        out[2] = base + 2;
        out[3] = base + 3;
        out[4] = base + 2;
        out[5] = base + 1;
    }
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(GLushort), indices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, kMaxQuadsPerBatch * sizeof(Quad), nullptr, GL_STREAM_DRAW);
    if (glGetError() != GL_NO_ERROR) {
        ENGINE_ERROR("renderer: cannot create vertex buffers");
        forgetGLObjects();
        return false;
    }
    if (!pending_) pending_ = std::make_unique_for_overwrite<Quad[]>(kMaxQuadsPerBatch);
    ready_ = true;
    warnedNotReady_ = false;
    invalidateStateCache();
    return true;
}

void Renderer::forgetGLObjects() {
    for (ProgramInfo& p : programs_) p = ProgramInfo{};
    vbo_ = ibo_ = 0;
    ready_ = false;
    pendingCount_ = 0;
    targets_.clear();
    invalidateStateCache();
}

void Renderer::contextDestroyed() {
    forgetGLObjects();
    ++generation_;
}

void Renderer::reloadAfterContextLoss() {
    contextDestroyed();
    initGL();
}

void Renderer::invalidateStateCache() {
    stateValid_ = false;
    targetBound_ = false;
    buffersBound_ = false;
    boundProgram_ = -1;
    for (ProgramInfo& p : programs_) p.projectionVersion = 0;
}

void Renderer::bindTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, current_.fbo);
    glViewport(current_.originX, current_.originY, current_.pixelW, current_.pixelH);
    targetBound_ = true;
}

void Renderer::applyTarget(const Target& t) {
    current_ = t;
    bindTarget();
    float w = t.designW > 0 ? t.designW : 1;
    float h = t.designH > 0 ? t.designH : 1;
    projection_[0] = 2.0f / w;
    projection_[1] = 2.0f / h;
    projection_[2] = -1.0f;
    projection_[3] = -1.0f;
    ++projectionVersion_;
}

void Renderer::beginFrame(int pixelW, int pixelH, float designW, float designH, int originX,
                          int originY) {
    if (ready_) flush();
    targets_.clear();
    stats_ = Stats{};
    if (!ready_) return;
    applyTarget({defaultFbo_, pixelW, pixelH, designW, designH, originX, originY});
}

void Renderer::clear(const Color4F& c) {
    if (!ready_) return;
    flush();
    if (!targetBound_) bindTarget();
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Renderer::pushTarget(unsigned fbo, int pixelW, int pixelH, float designW, float designH) {
    if (!ready_) return;
    flush();
    targets_.push_back(current_);
    applyTarget({fbo, pixelW, pixelH, designW, designH});
}

void Renderer::popTarget() {
    if (!ready_) return;
    if (targets_.empty()) {
        ENGINE_ERROR("renderer: popTarget without a pushed target");
        return;
    }
    flush();
    Target previous = targets_.back();
    targets_.pop_back();
    applyTarget(previous);
}

void Renderer::bindTexture(unsigned glName) {
    if (stateValid_ && boundTexture_ == glName) return;
    if (!stateValid_) {
        // Re-establish the rest of the cache before trusting it again.
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_BLEND);
        glBlendFunc(blend_.src, blend_.dst);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_STENCIL_TEST);
        stateValid_ = true;
    }
    glBindTexture(GL_TEXTURE_2D, glName);
    boundTexture_ = glName;
}

void Renderer::textureChanging(unsigned glName) {
    if (pendingCount_ > 0 && pendingTexture_ == glName) flush();
}

void Renderer::textureDeleted(unsigned glName) {
    textureChanging(glName);
    // GL unbinds a deleted texture, and may hand its name out again.
    if (boundTexture_ == glName) boundTexture_ = 0;
}

void Renderer::useProgram(Program p) {
    int index = programIndex(p);
    ProgramInfo& info = programs_[index];
    if (boundProgram_ != index) {
        glUseProgram(info.id);
        boundProgram_ = index;
    }
    if (info.projectionVersion != projectionVersion_) {
        glUniform4fv(info.projection, 1, projection_);
        info.projectionVersion = projectionVersion_;
    }
}

void Renderer::setBlend(BlendFunc b) {
    if (stateValid_ && blend_ == b) return;
    blend_ = b;
    if (!stateValid_) {
        bindTexture(boundTexture_);  // re-establishes the whole cache, blend included
        return;
    }
    glBlendFunc(b.src, b.dst);
}

void Renderer::bindBuffers() {
    if (buffersBound_) return;
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(kPositionAttrib);
    glEnableVertexAttribArray(kColorAttrib);
    glEnableVertexAttribArray(kTexCoordAttrib);
    glVertexAttribPointer(kPositionAttrib, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(kColorAttrib, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glVertexAttribPointer(kTexCoordAttrib, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    buffersBound_ = true;
}

Quad* Renderer::nextQuad(Texture* texture, BlendFunc blend) {
    if (!ready_) {
        if (!warnedNotReady_) ENGINE_ERROR("renderer: drawing before initGL");
        warnedNotReady_ = true;
        return nullptr;
    }
    Program p = Program::Solid;
    unsigned name = 0;
    if (texture) {
        p = texture->format() == Texture::Format::Alpha8 ? Program::AlphaTexture
                                                         : Program::Textured;
        name = texture->glName();
    }
    // A full batch goes out before its next quad, so the slot handed out is never sent
    // before the caller has filled it.
    if (pendingCount_ > 0 && (name != pendingTexture_ || p != pendingProgram_ ||
                              blend != pendingBlend_ || pendingCount_ == kMaxQuadsPerBatch))
        flush();
    pendingTexture_ = name;
    pendingProgram_ = p;
    pendingBlend_ = blend;
    return &pending_[pendingCount_++];
}

void Renderer::drawQuads(const Quad* q, size_t n, Texture* texture, BlendFunc blend,
                         Program program) {
    if (!ready_) {
        if (!warnedNotReady_) ENGINE_ERROR("renderer: drawing before initGL");
        warnedNotReady_ = true;
        return;
    }
    if (!q || n == 0) return;
    if (!texture) program = Program::Solid;  // nothing to sample: the colour alone
    unsigned name = program == Program::Solid ? 0 : texture->glName();
    if (pendingCount_ > 0 &&
        (name != pendingTexture_ || program != pendingProgram_ || blend != pendingBlend_))
        flush();
    pendingTexture_ = name;
    pendingProgram_ = program;
    pendingBlend_ = blend;
    if (n == 1) {  // one quad: no loop
        if (pendingCount_ == kMaxQuadsPerBatch) flush();
        pending_[pendingCount_++] = *q;
        return;
    }
    while (n > 0) {
        if (pendingCount_ == kMaxQuadsPerBatch) flush();
        size_t room = kMaxQuadsPerBatch - pendingCount_;
        size_t take = n < room ? n : room;
        std::copy(q, q + take, pending_.get() + pendingCount_);
        pendingCount_ += take;
        q += take;
        n -= take;
    }
}

void Renderer::flush() {
    if (pendingCount_ == 0) return;
    if (!submit_) {
        stats_.drawCalls += 1;
        stats_.quads += static_cast<int>(pendingCount_);
        pendingCount_ = 0;
        return;
    }
    if (!ready_) return;
    if (!targetBound_) bindTarget();
    if (pendingProgram_ != Program::Solid)
        bindTexture(pendingTexture_);
    else if (!stateValid_)
        bindTexture(boundTexture_);
    setBlend(pendingBlend_);
    useProgram(pendingProgram_);
    bindBuffers();
    // A fresh store each batch, so the driver never waits for the previous draw to finish.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pendingCount_ * sizeof(Quad)),
                 pending_.get(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(pendingCount_ * 6), GL_UNSIGNED_SHORT,
                   nullptr);
    stats_.drawCalls += 1;
    stats_.quads += static_cast<int>(pendingCount_);
    pendingCount_ = 0;
}

Image* Renderer::readPixels(int x, int y, int w, int h) {
    if (!Image::dimensionsAllowed(w, h)) {
        ENGINE_ERROR("renderer: cannot read %d x %d pixels", w, h);
        return nullptr;
    }
    flush();
    size_t stride = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> bottomUp(stride * h);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (glGetError() != GL_NO_ERROR) {
        ENGINE_ERROR("renderer: glReadPixels failed");
        return nullptr;
    }
    std::vector<uint8_t> topDown(stride * h);
    for (int row = 0; row < h; ++row)
        std::memcpy(&topDown[stride * row], &bottomUp[stride * (h - 1 - row)], stride);
    return createAutoreleased<Image>(std::move(topDown), w, h, true);
}

void Renderer::finishFrame() {
    if (!ready_ || !submit_) return;
    flush();
    glFinish();
}

}  // namespace engine
