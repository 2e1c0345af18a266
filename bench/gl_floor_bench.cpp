// The floor: the workloads' quads drawn by the least GL ES 2.0 code that can draw them. One
// program, one vertex buffer refilled each frame and one draw call (the four pictures of the
// texture-switch workload share one texture for it), into a 480 x 800 framebuffer object on
// SDL's offscreen GL ES context. What is left is what the GPU (here Mesa's llvmpipe) needs for
// those pixels and vertices, plus the few CPU instructions that place the corners.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/SdlOffscreen.h"
#include "bench/Workloads.h"

namespace {

using bench::Workload;

const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform vec4 u_projection;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* kFragmentShader = R"(
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() { gl_FragColor = texture2D(u_texture, v_texCoord) * v_color; }
)";

struct Vertex {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};

GLuint compile(GLenum kind, const char* src) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {0};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "shader: %s\n", log);
    }
    return s;
}

// The GL context and target shared by every workload.
struct FloorContext {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    GLuint fbo = 0, colour = 0, program = 0, vbo = 0, ibo = 0;
    bool ok = false;

    bool create() {
        if (!bench::startSdlOffscreen()) return false;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        window = SDL_CreateWindow("floor", 0, 0, bench::kTargetWidth, bench::kTargetHeight,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window || !(gl = SDL_GL_CreateContext(window))) {
            std::fprintf(stderr, "GL context: %s\n", SDL_GetError());
            return false;
        }
        SDL_GL_SetSwapInterval(0);

        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, bench::kTargetWidth, bench::kTargetHeight, 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            std::fprintf(stderr, "framebuffer incomplete\n");
            return false;
        }

        program = glCreateProgram();
        glAttachShader(program, compile(GL_VERTEX_SHADER, kVertexShader));
        glAttachShader(program, compile(GL_FRAGMENT_SHADER, kFragmentShader));
        glBindAttribLocation(program, 0, "a_position");
        glBindAttribLocation(program, 1, "a_color");
        glBindAttribLocation(program, 2, "a_texCoord");
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) return false;
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
        // Pixels with the origin at the bottom-left, y up.
        glUniform4f(glGetUniformLocation(program, "u_projection"), 2.0f / bench::kTargetWidth,
                    2.0f / bench::kTargetHeight, -1.0f, -1.0f);

        // Two triangles per quad; 16-bit indices reach 16384 quads.
        constexpr int kMaxQuads = 16384;
        std::vector<GLushort> indices(kMaxQuads * 6);
        for (int i = 0; i < kMaxQuads; ++i) {
            GLushort b = static_cast<GLushort>(i * 4);
            GLushort q[6] = {b,
                             static_cast<GLushort>(b + 1),
                             static_cast<GLushort>(b + 2),
                             static_cast<GLushort>(b + 3),
                             static_cast<GLushort>(b + 2),
                             static_cast<GLushort>(b + 1)};
            std::copy(q, q + 6, &indices[i * 6]);
        }
        glGenBuffers(1, &ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(GLushort), indices.data(),
                     GL_STATIC_DRAW);
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, x)));
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, r)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, u)));
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied pictures
        glViewport(0, 0, bench::kTargetWidth, bench::kTargetHeight);
        ok = glGetError() == GL_NO_ERROR;
        return ok;
    }

    static FloorContext& instance() {
        static FloorContext* c = [] {
            auto* made = new FloorContext();
            made->create();
            return made;
        }();
        return *c;
    }
};

std::vector<uint8_t> premultiplied(int size, int k) {
    std::vector<uint8_t> px = bench::picturePixels(size, k);
    for (size_t i = 0; i < px.size(); i += 4) {
        for (int c = 0; c < 3; ++c)
            px[i + c] = static_cast<uint8_t>((px[i + c] * px[i + 3] + 127) / 255);
    }
    return px;
}

GLuint uploadTexture(int w, int h, const uint8_t* px) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// Where picture k sits in the texture it is sampled from.
struct UvRect {
    float u0, v0, u1, v1;
};

// The workload's pictures side by side in one texture, two to a row: every quad then comes
// from the same texture and the frame is one draw call.
GLuint uploadAtlas(const Workload& w, std::vector<UvRect>& uv) {
    int cols = w.textures > 1 ? 2 : 1;
    int rows = (w.textures + cols - 1) / cols;
    int aw = cols * w.size, ah = rows * w.size;
    std::vector<uint8_t> atlas(static_cast<size_t>(aw) * ah * 4);
    uv.clear();
    for (int k = 0; k < w.textures; ++k) {
        std::vector<uint8_t> px = premultiplied(w.size, k);
        int x0 = (k % cols) * w.size, y0 = (k / cols) * w.size;
        for (int y = 0; y < w.size; ++y)
            std::copy_n(&px[static_cast<size_t>(y) * w.size * 4], w.size * 4,
                        &atlas[(static_cast<size_t>(y0 + y) * aw + x0) * 4]);
        uv.push_back({static_cast<float>(x0) / aw, static_cast<float>(y0) / ah,
                      static_cast<float>(x0 + w.size) / aw, static_cast<float>(y0 + w.size) / ah});
    }
    return uploadTexture(aw, ah, atlas.data());
}

void fillQuads(const Workload& w, const std::vector<bench::Motion>& motions,
               const std::vector<UvRect>& uv, double t, std::vector<Vertex>& out) {
    float h = w.size * 0.5f;
    Vertex* v = out.data();
    for (size_t i = 0; i < motions.size(); ++i) {
        bench::SpriteState s = bench::stateAt(motions[i], t);
        const UvRect& p = uv[bench::pictureOf(w, static_cast<int>(i))];
        float rad = s.rotation * 3.14159265f / 180.0f;
        float cs = std::cos(rad), sn = std::sin(rad);
        // Clockwise in a y-up space: x' = x cos + y sin, y' = -x sin + y cos.
        float ax = h * cs, ay = -h * sn;  // the local x axis, half a side long
        float bx = h * sn, by = h * cs;   // the local y axis
        uint8_t r = static_cast<uint8_t>((s.r * s.a + 127) / 255);
        uint8_t g = static_cast<uint8_t>((s.g * s.a + 127) / 255);
        uint8_t b = static_cast<uint8_t>((s.b * s.a + 127) / 255);
        // Top-left, bottom-left, top-right, bottom-right; picture rows run top-down.
        v[0] = {s.x - ax + bx, s.y - ay + by, r, g, b, s.a, p.u0, p.v0};
        v[1] = {s.x - ax - bx, s.y - ay - by, r, g, b, s.a, p.u0, p.v1};
        v[2] = {s.x + ax + bx, s.y + ay + by, r, g, b, s.a, p.u1, p.v0};
        v[3] = {s.x + ax - bx, s.y + ay - by, r, g, b, s.a, p.u1, p.v1};
        v += 4;
    }
}

// One texture run at a time: `atlas` puts every picture in one texture and draws the frame
// in one call (the floor); without it each picture is its own texture and each run of ten
// its own draw call, as in the peers.
void drawFrames(benchmark::State& state, const Workload* w, bool atlas) {
    FloorContext& ctx = FloorContext::instance();
    if (!ctx.ok) {
        state.SkipWithError("no GL ES 2.0 context on SDL's offscreen driver");
        return;
    }
    std::vector<GLuint> textures;
    std::vector<UvRect> uv;
    if (atlas) {
        textures.push_back(uploadAtlas(*w, uv));
    } else {
        for (int k = 0; k < w->textures; ++k) {
            std::vector<uint8_t> px = premultiplied(w->size, k);
            textures.push_back(uploadTexture(w->size, w->size, px.data()));
            uv.push_back({0, 0, 1, 1});
        }
    }
    std::vector<bench::Motion> motions = bench::motions(*w);
    std::vector<Vertex> vertices(static_cast<size_t>(w->sprites) * 4);
    double t = 0;
    int drawCalls = 0;
    auto frame = [&] {
        t += bench::kFrameStep;
        fillQuads(*w, motions, uv, t, vertices);
        glBindFramebuffer(GL_FRAMEBUFFER, ctx.fbo);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                     vertices.data(), GL_STREAM_DRAW);
        drawCalls = 0;
        int run = atlas || w->textures == 1 ? w->sprites : w->run;
        for (int first = 0; first < w->sprites; first += run) {
            int n = std::min(run, w->sprites - first);
            glBindTexture(GL_TEXTURE_2D, textures[atlas ? 0 : bench::pictureOf(*w, first)]);
            glDrawElements(
                GL_TRIANGLES, n * 6, GL_UNSIGNED_SHORT,
                reinterpret_cast<void*>(static_cast<uintptr_t>(first) * 6 * sizeof(GLushort)));
            ++drawCalls;
        }
        glFinish();
    };
    // The first frames compile the GL pipeline for this state; keep them out of the timing.
    for (int i = 0; i < bench::kWarmUpFrames; ++i) frame();
    for (auto _ : state) frame();
    glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
    state.counters["draw_calls"] = drawCalls;
    state.counters["quads"] = w->sprites;
    if (glGetError() != GL_NO_ERROR) state.SkipWithError("GL error");
}

void BM_Frame(benchmark::State& state, const Workload* w) {
    drawFrames(state, w, true);
}
void BM_FrameSeparateTextures(benchmark::State& state, const Workload* w) {
    drawFrames(state, w, false);
}

BENCHMARK_CAPTURE(BM_Frame, fill, &bench::kFill)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Frame, vertex, &bench::kVertex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Frame, switch, &bench::kSwitch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FrameSeparateTextures, switch, &bench::kSwitch)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (FloorContext::instance().ok) {
        benchmark::AddCustomContext("gl_renderer",
                                    reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
