#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

class Texture;
class Image;
class GLContextLender;
template <typename Job>
class SubmitThread;

// One vertex: position in design points (already transformed by the node), colour
// premultiplied by opacity (r*a, g*a, b*a, a), texture coordinates.
struct Vertex {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};
struct Quad {
    Vertex tl, bl, tr, br;  // top-left, bottom-left, top-right, bottom-right
};

// Textured: texture x vertex colour. Solid: vertex colour. AlphaTexture: vertex colour x the
// texture's alpha (8-bit coverage, for text).
enum class Program { Textured, Solid, AlphaTexture };

// What the current GL offers that the renderer and textures care about.
struct GLCaps {
    bool npotRepeat = false;  // repeat wrap and mipmaps on non-power-of-two textures
    bool highpFragment = false;
    int maxTextureSize = 2048;
};

// The one GL ES 2.0 renderer: batches quads into one dynamic vertex buffer over a static
// index buffer and keeps a cache of the GL state it sets (texture, program, blend).
class Renderer {
public:
    static constexpr size_t kMaxQuadsPerBatch = 4096;

    static Renderer& instance();

    // Compiles the programs and creates the buffers on the current context; false + log on failure.
    bool initGL();
    bool ready() const { return ready_; }
    // The context the GL objects lived in is gone: recompile programs, forget every cached GL
    // object and state. Texture names of the old context are never deleted in the new one.
    void reloadAfterContextLoss();
    // Called by a platform that destroys its context: GL names of the old context become stale.
    void contextDestroyed();
    // Bumped each time the context is lost; GL names are only valid in the generation they were
    // made in.
    unsigned contextGeneration() const { return generation_; }
    // Someone else's GL code ran: the next draw re-binds target, texture, program and blend.
    void invalidateStateCache();
    const GLCaps& caps() const { return caps_; }
    // For tests of the fallbacks: pretend the GL lacks repeat on non-power-of-two textures.
    void overrideNpotRepeat(bool supported) { caps_.npotRepeat = supported; }

    void setDefaultFramebuffer(unsigned fbo) { defaultFbo_ = fbo; }
    unsigned defaultFramebuffer() const { return defaultFbo_; }

    // Starts drawing into the default framebuffer: the viewport is pixelW x pixelH with its
    // lower-left corner at (originX, originY), and the projection maps the design rectangle
    // (0,0)-(designW,designH) onto it (origin bottom-left, y up). Resets stats.
    void beginFrame(int pixelW, int pixelH, float designW, float designH, int originX = 0,
                    int originY = 0);
    void clear(const Color4F& c);
    // Draws keep inside a box of framebuffer pixels, (x0, y0) to (x1, y1) exclusive, within
    // the boxes pushed before; pop shows again what the previous box showed.
    void pushClip(int x0, int y0, int x1, int y1);
    void popClip();
    // Render targets nest: draws go to `fbo` with the same kind of projection; pop restores.
    void pushTarget(unsigned fbo, int pixelW, int pixelH, float designW, float designH);
    void popTarget();
    size_t targetDepth() const { return targets_.size(); }
    // The current viewport's lower-left corner in framebuffer pixels (clipping boxes add it).
    int viewportX() const { return current_.originX; }
    int viewportY() const { return current_.originY; }

    // Consecutive quads with the same texture, program and blend go out in one draw call.
    // A null texture draws Solid; an 8-bit alpha texture draws AlphaTexture.
    void drawQuad(const Quad& q, Texture* texture, BlendFunc blend) {
        if (Quad* slot = nextQuad(texture, blend)) *slot = q;
    }
    // The batch's next quad, for a caller that sets every field of it in place: a sprite's
    // quad, once a frame each, needs no copy. Null when nothing can be drawn.
    Quad* nextQuad(Texture* texture, BlendFunc blend);
    void drawQuads(const Quad* q, size_t n, Texture* texture, BlendFunc blend, Program program);
    void flush();
    // Waits until the GPU has drawn everything submitted, as a real buffer swap does; a driver
    // that is never made to finish queues whole frames without bound.
    void finishFrame();
    // Draws on a thread of its own: the batches a frame collects go to GL there while the
    // caller goes on with the next frame's update and visit. finishFrame then waits for the
    // frame before, so one frame is in flight at most. `lender` moves the context between the
    // threads; any other GL work takes it back first (`MainGL`). Off by default.
    bool startSubmitThread(GLContextLender* lender);
    // Waits for everything queued; the context is the caller's again.
    void stopSubmitThread();
    bool submitsOnThread() const { return submitThread_ != nullptr; }
    // GL calls outside the renderer's draws run inside a hold: it takes the context back from
    // the submit thread (after everything queued before) and keeps it until released.
    void holdGL();
    void releaseGL() { --holds_; }
    // With submission off, batches are built and counted but never sent to GL: the CPU cost
    // of a frame without the GPU's (benchmarks).
    void setSubmitEnabled(bool on) { submit_ = on; }
    bool isSubmitEnabled() const { return submit_; }

    struct Stats {
        int drawCalls = 0;
        int quads = 0;
    };
    Stats frameStats() const { return stats_; }

    // Reads pixels of the bound framebuffer (after a flush) as top-down premultiplied RGBA.
    Image* readPixels(int x, int y, int w, int h);

    // Used by textures so the state cache stays right.
    void bindTexture(unsigned glName);
    // A texture is about to change or die: draws queued with it go out first, and a deleted
    // name is no longer taken as bound.
    void textureChanging(unsigned glName);
    void textureDeleted(unsigned glName);

private:
    struct Target {
        unsigned fbo;
        int pixelW, pixelH;
        float designW, designH;
        int originX = 0, originY = 0;
        bool sameViewport(const Target& o) const {
            return fbo == o.fbo && pixelW == o.pixelW && pixelH == o.pixelH &&
                   originX == o.originX && originY == o.originY;
        }
    };
    struct Clip {
        bool on = false;
        int x = 0, y = 0, w = 0, h = 0;
        bool operator==(const Clip& o) const {
            return on == o.on && (!on || (x == o.x && y == o.y && w == o.w && h == o.h));
        }
    };
    // One piece of a frame's GL work for the submit thread, with the state it draws under.
    struct SubmitJob {
        enum class Kind : uint8_t { Draw, Clear, Finish };
        Kind kind = Kind::Draw;
        bool marks = false;  // a frame's end, counted when done
        Target target{0, 1, 1, 1, 1};
        Clip clip;
        float projection[4] = {1, 1, -1, -1};
        unsigned projectionVersion = 0;
        unsigned texture = 0;
        Program program = Program::Solid;
        BlendFunc blend;
        Color4F colour;
        std::unique_ptr<Quad[]> quads;
        size_t count = 0;
    };
    // What the submit thread last set in GL; `valid` false means it sets everything again.
    struct SubmitState {
        bool valid = false;
        Target target{0, 1, 1, 1, 1};
        Clip clip;
        unsigned texture = 0;
        int program = -1;
        unsigned projectionVersion[3] = {0, 0, 0};
        BlendFunc blend;
    };
    struct ProgramInfo {
        unsigned id = 0;
        int projection = -1;
        int sampler = -1;
        unsigned projectionVersion = 0;  // of the projection last sent to this program
    };

    Renderer();
    ~Renderer();
    bool compilePrograms();
    void detectCaps();
    void forgetGLObjects();
    void applyTarget(const Target& t);
    void bindTarget();
    void useProgram(Program p);
    void setBlend(BlendFunc b);
    void bindBuffers();
    void applyClip();
    void flushOnThread();
    void runJob(SubmitJob& job);
    std::unique_ptr<Quad[]> spareBatch();
    bool onThread() const { return submitThread_ && holds_ == 0; }

    bool ready_ = false;
    unsigned generation_ = 1;
    GLCaps caps_;
    unsigned defaultFbo_ = 0;
    ProgramInfo programs_[3];
    unsigned vbo_ = 0, ibo_ = 0;

    std::vector<Target> targets_;
    Target current_{0, 1, 1, 1, 1};
    float projection_[4] = {1, 1, -1, -1};  // scale x, scale y, offset x, offset y
    unsigned projectionVersion_ = 1;

    // State cache; `valid` false means the next draw sets it again.
    bool stateValid_ = false;
    unsigned boundTexture_ = 0;
    int boundProgram_ = -1;
    BlendFunc blend_;
    bool buffersBound_ = false;
    bool targetBound_ = false;  // framebuffer and viewport of current_
    bool clipApplied_ = false;  // appliedClip_ is what GL has
    Clip appliedClip_;

    Clip clip_;
    std::vector<Clip> clips_;

    std::unique_ptr<SubmitThread<SubmitJob>> submitThread_;
    SubmitState submitState_;  // the submit thread's alone
    int holds_ = 0;
    uint64_t framesQueued_ = 0;
    std::mutex spareMutex_;
    std::vector<std::unique_ptr<Quad[]>> spare_;  // batches the submit thread is done with

    // The batch being collected.
    std::unique_ptr<Quad[]> pending_;  // room for kMaxQuadsPerBatch, once GL is ready
    size_t pendingCount_ = 0;
    unsigned pendingTexture_ = 0;
    Program pendingProgram_ = Program::Solid;
    BlendFunc pendingBlend_;

    Stats stats_;
    bool warnedNotReady_ = false;
    bool submit_ = true;
};

// Keeps the GL context on this thread for the scope: see Renderer::holdGL.
class MainGL {
public:
    MainGL() { Renderer::instance().holdGL(); }
    ~MainGL() { Renderer::instance().releaseGL(); }
    MainGL(const MainGL&) = delete;
    MainGL& operator=(const MainGL&) = delete;
};

}  // namespace engine
