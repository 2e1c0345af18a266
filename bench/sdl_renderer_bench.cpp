// The peer: the same workloads through SDL2's own 2D renderer on its GL ES 2.0 driver, the way
// a game written on it draws sprites: per sprite a colour and alpha modulation and one
// SDL_RenderCopyExF, into a 480 x 800 target texture (a framebuffer object), each frame
// flushed and finished with glFinish.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/SdlOffscreen.h"
#include "bench/Workloads.h"

namespace {

using bench::Workload;

// One window, renderer and target shared by the benchmarks in this process. `ok` turns true only
// after every step of create() has succeeded, so test it before using the other fields.
struct SdlContext {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* target = nullptr;
    void (*finish)() = nullptr;  // glFinish of SDL's context
    bool ok = false;

    // The hints come first because SDL reads the driver and batching hints when it creates the
    // renderer, and the scale quality when it creates a texture.
    bool create() {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");  // as our textures filter
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        if (!bench::startSdlOffscreen()) return false;
        window = SDL_CreateWindow("peer", 0, 0, bench::kTargetWidth, bench::kTargetHeight,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) return fail("SDL_CreateWindow");
        renderer =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!renderer) return fail("SDL_CreateRenderer");
        SDL_RendererInfo info;
        SDL_GetRendererInfo(renderer, &info);
        // The driver hint is only a preference and SDL may fall back to another renderer.
        // Comparing the name keeps such a run from being reported as GL ES 2.0 numbers.
        if (SDL_strcmp(info.name, "opengles2") != 0) {
            std::fprintf(stderr, "SDL picked the %s renderer, not opengles2\n", info.name);
            return false;
        }
        target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET,
                                   bench::kTargetWidth, bench::kTargetHeight);
        if (!target) return fail("SDL_CreateTexture (target)");
        // Looked up through SDL once the renderer has made its GL context, so this code needs no
        // GL header.
        finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
        if (!finish) return fail("glFinish");
        ok = true;
        return true;
    }

    // Returns false so that create() can report and leave in one statement.
    bool fail(const char* what) {
        std::fprintf(stderr, "%s: %s\n", what, SDL_GetError());
        return false;
    }

    // The lambda runs once, on first use. A failed create() is kept too, with `ok` false, and is
    // not tried again; the object is never deleted.
    static SdlContext& instance() {
        static SdlContext* c = [] {
            auto* made = new SdlContext();
            made->create();
            return made;
        }();
        return *c;
    }
};

// Uploads picture k as a static texture with rows of w.size * 4 bytes, or returns null if SDL
// cannot create it. The caller owns the result.
SDL_Texture* picture(SDL_Renderer* r, const Workload& w, int k) {
    std::vector<uint8_t> px = bench::picturePixels(w.size, k);
    SDL_Texture* t =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w.size, w.size);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, px.data(), w.size * 4);
    // SDL's blend mode multiplies the colour by alpha while drawing, so the pixels go up without
    // being premultiplied.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

void BM_Frame(benchmark::State& state, const Workload* w) {
    SdlContext& ctx = SdlContext::instance();
    if (!ctx.ok) {
        state.SkipWithError("no SDL opengles2 renderer on the offscreen driver");
        return;
    }
    std::vector<SDL_Texture*> textures;
    for (int k = 0; k < w->textures; ++k) {
        SDL_Texture* t = picture(ctx.renderer, *w, k);
        if (!t) {
            state.SkipWithError("SDL_CreateTexture failed");
            return;
        }
        textures.push_back(t);
    }
    std::vector<bench::Motion> motions = bench::motions(*w);
    float side = static_cast<float>(w->size);
    double t = 0;
    // `t` is captured by reference and carries on from the warm-up into the timed frames, so each
    // frame draws a new moment of the motion.
    auto frame = [&] {
        t += bench::kFrameStep;
        SDL_SetRenderTarget(ctx.renderer, ctx.target);
        SDL_SetRenderDrawColor(ctx.renderer, 0, 0, 0, 255);
        SDL_RenderClear(ctx.renderer);
        for (int i = 0; i < w->sprites; ++i) {
            bench::SpriteState s = bench::stateAt(motions[i], t);
            SDL_Texture* tex = textures[bench::pictureOf(*w, i)];
            // Modulation belongs to the texture, and sprites share textures. It has to be set
            // before each copy or the sprite would take the colour and alpha of the last one drawn
            // with that picture.
            SDL_SetTextureColorMod(tex, s.r, s.g, s.b);
            SDL_SetTextureAlphaMod(tex, s.a);
            // SDL's y runs down: the centre's y is measured from the top.
            SDL_FRect dst{s.x - side * 0.5f, bench::kTargetHeight - s.y - side * 0.5f, side, side};
            // The null source rectangle takes the whole picture and the null centre turns it about
            // the middle of `dst`. Angles are in degrees, clockwise.
            SDL_RenderCopyExF(ctx.renderer, tex, nullptr, &dst, s.rotation, nullptr, SDL_FLIP_NONE);
        }
        // Batching holds copies in SDL's own queue, and glFinish can wait only for commands that
        // have reached GL, so the flush must come first.
        SDL_RenderFlush(ctx.renderer);
        ctx.finish();
    };
    // The first frames compile the GL pipeline for this state; keep them out of the timing.
    for (int i = 0; i < bench::kWarmUpFrames; ++i) frame();
    for (auto _ : state) frame();
    // The renderer lives on after this benchmark, so its pictures have to be freed here or they
    // would pile up with each call.
    for (SDL_Texture* tex : textures) SDL_DestroyTexture(tex);
    state.counters["quads"] = w->sprites;
}

BENCHMARK_CAPTURE(BM_Frame, fill, &bench::kFill)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Frame, vertex, &bench::kVertex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Frame, switch, &bench::kSwitch)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Creating the context here keeps its setup out of the benchmarks and makes it current for
// glGetString. The custom context entries are added before the run so that they appear in the
// report's header.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (SdlContext::instance().ok) {
        using GetString = const unsigned char* (*)(unsigned);
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        if (getString)
            benchmark::AddCustomContext(
                "gl_renderer",
                reinterpret_cast<const char*>(getString(0x1F01)));  // GL_RENDERER
        SDL_version v;
        // Gives the version of the SDL library loaded at run time, which may differ from the
        // headers compiled against.
        SDL_GetVersion(&v);
        char text[32];
        std::snprintf(text, sizeof text, "%d.%d.%d", v.major, v.minor, v.patch);
        benchmark::AddCustomContext("sdl_version", text);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
