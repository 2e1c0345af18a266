/*
 * Collects quads into batches and draws them with GL, skipping state changes GL already has.
 * nextQuad and drawQuads fill pending_ while texture, program and blend stay the same; flush sends
 * the batch, and calls that change the target or clip, clear or read pixels flush first so that
 * drawing order is kept. On one thread flush makes the GL calls against a state cache. With a
 * submit thread it packs the state into a SubmitJob, which runJob draws there against a cache of
 * its own. initGL must succeed before drawing, and again after contextDestroyed.
 */
#include "engine/render/Renderer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Shaders.h"
#include "engine/render/SubmitThread.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// Fixed locations, bound by name before linking, let one set of attribute pointers serve the three
// programs.
constexpr GLuint kPositionAttrib = 0;
constexpr GLuint kColorAttrib = 1;
constexpr GLuint kTexCoordAttrib = 2;

// The batch's vertex and index buffers, and where each attribute sits in a vertex.
void bindQuadBuffers(GLuint vbo, GLuint ibo) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glEnableVertexAttribArray(kPositionAttrib);
    glEnableVertexAttribArray(kColorAttrib);
    glEnableVertexAttribArray(kTexCoordAttrib);
    // A pointer refers to the array buffer bound at the time of the call, so vbo must be bound
    // first.
    glVertexAttribPointer(kPositionAttrib, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    // GL_TRUE scales the colour bytes to 0..1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(kColorAttrib, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glVertexAttribPointer(kTexCoordAttrib, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
}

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
    // Attribute locations take effect at the next link, so these calls must precede glLinkProgram.
    glBindAttribLocation(program, kPositionAttrib, "a_position");
    glBindAttribLocation(program, kColorAttrib, "a_color");
    glBindAttribLocation(program, kTexCoordAttrib, "a_texCoord");
    glLinkProgram(program);
    // GL keeps an attached shader until its program goes away, so the names can be dropped here
    // whether or not the link worked.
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

// strstr alone would also accept a longer name that contains the wanted one, so a match must begin
// at the start or after a space and stop at a space or the end. A null list counts as not having
// the extension.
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

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

Renderer& Renderer::instance() {
    // Never destroyed: textures and surfaces in other static objects call it while exiting.
    static Renderer* renderer = new Renderer();
    return *renderer;
}

void Renderer::detectCaps() {
    // The version test below reads the major number at index 10, right after the ten characters of
    // "OpenGL ES ": "OpenGL ES 3.2" gives '3'. A null string or another prefix counts as not ES 3.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // GL ES 3 repeats any size natively.
    bool es3 = version && std::strncmp(version, "OpenGL ES ", 10) == 0 && version[10] >= '3';
    caps_.npotRepeat = es3 || hasExtension(extensions, "GL_OES_texture_npot");
    GLint range[2] = {0, 0};
    GLint precision = 0;
    glGetShaderPrecisionFormat(GL_FRAGMENT_SHADER, GL_HIGH_FLOAT, range, &precision);
    // GL reports zero precision when fragment shaders have no highp support.
    caps_.highpFragment = precision > 0;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    caps_.maxTextureSize = maxSize > 0 ? maxSize : 2048;
}

bool Renderer::compilePrograms() {
    // The loop index is cast to Program, so this order has to match the enum's values.
    const char* names[3] = {"textured", "solid", "alpha-texture"};
    for (int i = 0; i < 3; ++i) {
        GLuint id = linkProgram(static_cast<Program>(i), names[i]);
        // Programs linked before the failure stay in programs_, where initGL finds and deletes
        // them.
        if (!id) return false;
        programs_[i].id = id;
        programs_[i].projection = glGetUniformLocation(id, "u_projection");
        programs_[i].sampler = glGetUniformLocation(id, "u_texture");
        programs_[i].projectionVersion = 0;
        // A program without u_texture gives location -1 and is skipped. glUniform1i acts on the
        // program in use, hence glUseProgram, and the value 0 stands for GL_TEXTURE0, the unit
        // textures are bound to.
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
    MainGL gl;
    if (!glGetString(GL_VERSION)) {
        ENGINE_ERROR("renderer: no current GL context");
        return false;
    }
    // Discards errors left by earlier GL calls, so the check after the buffers are made does not
    // fail because of them. The context test above has to come first, as glGetError means nothing
    // without a context.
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
        // Indices are 16-bit, so kMaxQuadsPerBatch * 4 may not exceed 65536. Quad 2 has base 8 and
        // gives the triangles 8, 9, 10 and 11, 10, 9.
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
    // Plain memory, so it outlives a lost context and is kept if already there. It starts
    // uninitialised; a flush uploads just the slots counted by pendingCount_.
    if (!pending_) pending_ = std::make_unique_for_overwrite<Quad[]>(kMaxQuadsPerBatch);
    ready_ = true;
    warnedNotReady_ = false;
    invalidateStateCache();
    return true;
}

// Zeroes the names without GL delete calls, because they mean nothing once their context is gone.
// Waiting quads and pushed targets refer to that context too and are dropped.
void Renderer::forgetGLObjects() {
    MainGL gl;
    for (ProgramInfo& p : programs_) p = ProgramInfo{};
    vbo_ = ibo_ = 0;
    ready_ = false;
    pendingCount_ = 0;
    targets_.clear();
    invalidateStateCache();
}

void Renderer::contextDestroyed() {
    forgetGLObjects();
    // Objects that stored the earlier number, such as RenderTarget, can now tell that their GL
    // names are stale.
    ++generation_;
}

void Renderer::reloadAfterContextLoss() {
    // Has to come first: initGL returns at once while ready_ is still true.
    contextDestroyed();
    initGL();
}

// Needed after something else may have changed GL state. boundTexture_ and blend_ keep their
// values, because flush and bindTexture use them to put that state back.
void Renderer::invalidateStateCache() {
    stateValid_ = false;
    clipApplied_ = false;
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
    // On the submit thread each draw carries its target.
    if (onThread())
        targetBound_ = false;
    else
        bindTarget();
    // The four numbers are a scale and an offset that map 0..w and 0..h to -1..1: with w = 960, x
    // = 720 gives 720 * 2 / 960 - 1 = 0.5. A design size of zero or less counts as 1 to avoid
    // dividing by zero.
    float w = t.designW > 0 ? t.designW : 1;
    float h = t.designH > 0 ? t.designH : 1;
    projection_[0] = 2.0f / w;
    projection_[1] = 2.0f / h;
    projection_[2] = -1.0f;
    projection_[3] = -1.0f;
    // Programs compare this with the version they last uploaded, so a program picks up the new
    // projection when it is next used.
    ++projectionVersion_;
}

void Renderer::beginFrame(int pixelW, int pixelH, float designW, float designH, int originX,
                          int originY) {
    // Quads left from the previous frame go out under their own target and clip, before both are
    // reset.
    if (ready_) flush();
    targets_.clear();
    clips_.clear();
    clip_ = Clip{};
    stats_ = Stats{};
    if (!ready_) return;
    applyTarget({defaultFbo_, pixelW, pixelH, designW, designH, originX, originY});
}

void Renderer::clear(const Color4F& c) {
    if (!ready_) return;
    // Quads queued earlier must reach GL before the clear, or they would appear on top of it.
    flush();
    if (onThread()) {
        SubmitJob job;
        job.kind = SubmitJob::Kind::Clear;
        job.target = current_;
        job.clip = clip_;
        job.colour = c;
        submitThread_->enqueue(std::move(job));
        return;
    }
    if (!targetBound_) bindTarget();
    // glClear obeys the scissor box, so the clip has to be up to date here as it does for a draw.
    applyClip();
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Renderer::pushClip(int x0, int y0, int x1, int y1) {
    // flush reads clip_, so quads queued under the old clip go out before it changes.
    flush();
    clips_.push_back(clip_);
    if (clip_.on) {
        // Nested clipping keeps only what both boxes show.
        x0 = std::max(x0, clip_.x);
        y0 = std::max(y0, clip_.y);
        x1 = std::min(x1, clip_.x + clip_.w);
        y1 = std::min(y1, clip_.y + clip_.h);
    }
    // An outer box spanning x 0..100 and an inner one 60..150 give 60..100, width 40. Boxes that
    // do not meet, such as 0..100 and 120..150, would give -20; max turns that into 0, which hides
    // everything, while glScissor rejects negative sizes.
    clip_ = Clip{true, x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void Renderer::popClip() {
    if (clips_.empty()) {
        ENGINE_ERROR("renderer: popClip without a pushed clip");
        return;
    }
    flush();
    clip_ = clips_.back();
    clips_.pop_back();
}

// Compares with what GL was last given, so a clip pushed and popped with no drawing in between
// costs no GL call.
void Renderer::applyClip() {
    if (clipApplied_ && appliedClip_ == clip_) return;
    if (clip_.on) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(clip_.x, clip_.y, clip_.w, clip_.h);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    appliedClip_ = clip_;
    clipApplied_ = true;
}

void Renderer::pushTarget(unsigned fbo, int pixelW, int pixelH, float designW, float designH) {
    if (!ready_) return;
    // flush draws into current_, so waiting quads go out before it is replaced.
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
    // Copied, since pop_back destroys the element that back() refers to.
    Target previous = targets_.back();
    targets_.pop_back();
    applyTarget(previous);
}

// After an invalidation this also restores the fixed state, so flush calls it before the other
// state setters. It turns the scissor test off and marks the clip as not applied, which is why
// applyClip has to come later.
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
        clipApplied_ = false;
        stateValid_ = true;
    }
    glBindTexture(GL_TEXTURE_2D, glName);
    boundTexture_ = glName;
}

void Renderer::textureChanging(unsigned glName) {
    // Quads already queued were meant to show the texture's present contents, so they go out
    // first. Call this before the new pixels are uploaded, not after.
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
    // A uniform value lives in its program, and glUniform4fv writes to the program in use. So the
    // version is kept per program and the upload follows glUseProgram.
    if (info.projectionVersion != projectionVersion_) {
        glUniform4fv(info.projection, 1, projection_);
        info.projectionVersion = projectionVersion_;
    }
}

void Renderer::setBlend(BlendFunc b) {
    if (stateValid_ && blend_ == b) return;
    // Stored before bindTexture, which sends blend_ to GL when it rebuilds the cache.
    blend_ = b;
    if (!stateValid_) {
        bindTexture(boundTexture_);  // re-establishes the whole cache, blend included
        return;
    }
    glBlendFunc(b.src, b.dst);
}

void Renderer::bindBuffers() {
    if (buffersBound_) return;
    bindQuadBuffers(vbo_, ibo_);
    buffersBound_ = true;
}

// Hands out a slot in pending_ that already counts as queued. The caller must fill it before any
// further renderer call that can flush, because the slot would be sent as it stands, and with a
// submit thread the buffer itself moves into a job. Returns null while the renderer is not ready,
// and logs that once until initGL succeeds.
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
    // Solid quads get the name 0 whatever texture came with them, so they can share a batch.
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
    // flush resets the count but not the texture, program and blend stored above, so they hold for
    // later pieces too. With 10 slots free and n = 25, 10 quads are copied, the batch goes out,
    // and the other 15 carry on in the emptied buffer.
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
    // With submit_ off, batches are counted in the stats and dropped without a GL call.
    if (!submit_) {
        stats_.drawCalls += 1;
        stats_.quads += static_cast<int>(pendingCount_);
        pendingCount_ = 0;
        return;
    }
    if (!ready_) return;
    if (onThread()) {
        flushOnThread();
        return;
    }
    if (!targetBound_) bindTarget();
    // Solid quads sample nothing, but an invalid cache must still be restored; bindTexture does
    // that using the texture already on record.
    if (pendingProgram_ != Program::Solid)
        bindTexture(pendingTexture_);
    else if (!stateValid_)
        bindTexture(boundTexture_);
    setBlend(pendingBlend_);
    useProgram(pendingProgram_);
    applyClip();
    // glBufferData fills whichever array buffer is bound, so this must precede the upload.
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
    // Waiting quads belong in the picture, so they are sent before it is read.
    flush();
    MainGL gl;
    size_t stride = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> bottomUp(stride * h);
    // Rows are w * 4 bytes, a multiple of 4, so this alignment adds no padding and the data fits
    // the buffer exactly.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (glGetError() != GL_NO_ERROR) {
        ENGINE_ERROR("renderer: glReadPixels failed");
        return nullptr;
    }
    // GL returns the bottom row first: with h = 3, output rows 0, 1, 2 come from rows 2, 1, 0.
    std::vector<uint8_t> topDown(stride * h);
    for (int row = 0; row < h; ++row)
        std::memcpy(&topDown[stride * row], &bottomUp[stride * (h - 1 - row)], stride);
    return createAutoreleased<Image>(std::move(topDown), w, h, true);
}

void Renderer::finishFrame() {
    if (!ready_ || !submit_) return;
    flush();
    if (onThread()) {
        // The marked job lets this thread count finished frames. The first call waits for 0 marks,
        // the second for 1, so the caller runs at most one frame ahead of the drawing.
        SubmitJob job;
        job.kind = SubmitJob::Kind::Finish;
        job.marks = true;
        submitThread_->enqueue(std::move(job));
        // The frame before this one is done; this one may still be drawing.
        submitThread_->waitForMarks(framesQueued_++);
        return;
    }
    glFinish();
}

bool Renderer::startSubmitThread(GLContextLender* lender) {
    // A second call keeps the running thread and its lender. The renderer must be ready, because
    // jobs use the programs and buffers initGL made.
    if (submitThread_) return true;
    if (!lender || !ready_) return false;
    flush();
    submitState_ = SubmitState{};
    framesQueued_ = 0;
    submitThread_ = std::make_unique<SubmitThread<SubmitJob>>(
        lender, [this](SubmitJob& job) { runJob(job); },
        [this](bool current) {
            // The bindings may have changed while the context was elsewhere, so the next job sets
            // them up again.
            submitState_.valid = false;
            if (!current)
                ENGINE_ERROR("renderer: the submit thread cannot make the context current");
        });
    return true;
}

void Renderer::stopSubmitThread() {
    if (!submitThread_) return;
    flush();
    // Asked before reset, which destroys the object that knows it.
    bool lent = submitThread_->lent();
    submitThread_.reset();  // waits for the queue and hands the context back
    // Cleared without the lock, as the other thread that used this list has ended.
    spare_.clear();         // the batches in flight are not needed on one thread
    if (lent) {
        invalidateStateCache();
        if (ready_) bindTarget();
    }
}

// Holds nest: the first takes the context back and later ones just raise the count, which rises
// even when no submit thread runs.
void Renderer::holdGL() {
    if (holds_++ > 0 || !submitThread_) return;
    if (!submitThread_->takeBack()) return;
    // The submit thread's bindings are in GL now: bind this thread's target as it expects.
    invalidateStateCache();
    if (ready_) bindTarget();
}

// Reuses a buffer runJob has finished with and allocates when none is free, outside the lock so
// the submit thread does not wait for it. The contents are old or uninitialised.
std::unique_ptr<Quad[]> Renderer::spareBatch() {
    {
        std::lock_guard<std::mutex> lock(spareMutex_);
        if (!spare_.empty()) {
            std::unique_ptr<Quad[]> b = std::move(spare_.back());
            spare_.pop_back();
            return b;
        }
    }
    return std::make_unique_for_overwrite<Quad[]>(kMaxQuadsPerBatch);
}

// Target, clip, projection and batch state are copied, because this thread goes on changing them
// while the job waits. The quads are moved instead, so pending_ needs another buffer before the
// next quad arrives.
void Renderer::flushOnThread() {
    SubmitJob job;
    job.target = current_;
    job.clip = clip_;
    std::memcpy(job.projection, projection_, sizeof projection_);
    job.projectionVersion = projectionVersion_;
    job.texture = pendingTexture_;
    job.program = pendingProgram_;
    job.blend = pendingBlend_;
    job.count = pendingCount_;
    job.quads = std::move(pending_);
    pending_ = spareBatch();
    stats_.drawCalls += 1;
    stats_.quads += static_cast<int>(pendingCount_);
    pendingCount_ = 0;
    submitThread_->enqueue(std::move(job));
}

// On the submit thread: the same GL calls a flush makes, against the thread's own cache.
void Renderer::runJob(SubmitJob& job) {
    SubmitState& s = submitState_;
    if (!s.valid) {
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_STENCIL_TEST);
        glBlendFunc(job.blend.src, job.blend.dst);
        bindQuadBuffers(vbo_, ibo_);
        s = SubmitState{};
        s.valid = true;
        s.blend = job.blend;
        // ~0u serves as a name no real framebuffer or texture is expected to have, so the
        // comparisons below see a difference and the next job that needs one binds it.
        s.target.fbo = ~0u;
        s.texture = ~0u;
        s.clip.on = !job.clip.on;  // differs: set below
    }
    // finishFrame fills in no target or clip, so a Finish job has to return before those are
    // compared and applied.
    if (job.kind == SubmitJob::Kind::Finish) {
        glFinish();
        return;
    }
    if (!s.target.sameViewport(job.target)) {
        glBindFramebuffer(GL_FRAMEBUFFER, job.target.fbo);
        glViewport(job.target.originX, job.target.originY, job.target.pixelW, job.target.pixelH);
        s.target = job.target;
    }
    if (!(s.clip == job.clip)) {
        if (job.clip.on) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(job.clip.x, job.clip.y, job.clip.w, job.clip.h);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        s.clip = job.clip;
    }
    // A Clear job carries target, clip and colour but no quads, so it stops before the texture,
    // blend and program steps.
    if (job.kind == SubmitJob::Kind::Clear) {
        glClearColor(job.colour.r, job.colour.g, job.colour.b, job.colour.a);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    if (job.program != Program::Solid && s.texture != job.texture) {
        glBindTexture(GL_TEXTURE_2D, job.texture);
        s.texture = job.texture;
    }
    if (s.blend != job.blend) {
        glBlendFunc(job.blend.src, job.blend.dst);
        s.blend = job.blend;
    }
    int index = programIndex(job.program);
    const ProgramInfo& info = programs_[index];
    if (s.program != index) {
        glUseProgram(info.id);
        s.program = index;
    }
    // Compared with the job's version and not projectionVersion_, which the other thread may have
    // raised since the job was queued.
    if (s.projectionVersion[index] != job.projectionVersion) {
        glUniform4fv(info.projection, 1, job.projection);
        s.projectionVersion[index] = job.projectionVersion;
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(job.count * sizeof(Quad)),
                 job.quads.get(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(job.count * 6), GL_UNSIGNED_SHORT, nullptr);
    // glBufferData has copied the quads, so their buffer can go back for spareBatch to hand out.
    // That runs on the other thread, hence the lock.
    std::lock_guard<std::mutex> lock(spareMutex_);
    spare_.push_back(std::move(job.quads));
}

}  // namespace engine
