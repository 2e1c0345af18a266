// Our engine on the shared workloads and on game-like frames.
//
// BM_Frame/*      the workloads of Workloads.h as the game draws them: real sprites with running
//                 actions, one director frame (actions, scheduler, drawing) and glFinish, into
//                 a 480 x 800 framebuffer object on the headless EGL context (one point = one
//                 pixel here, so the pictures are drawn 1:1 as with the peers).
// BM_FrameCpu/*   the same frames with GL submission off: update + visit + batching only.
// BM_Level*       a level-like screen at the game's 320-point design width on 480 x 800
//                 pixels: background, 60 sprites from 6 pictures, 4 emitters of 50
//                 particles, 10 labels.
// BM_StartUp      a fresh context to the first drawn frame of that level, pictures read from
//                 generated PNG files, or from the placeholder pack (BENCH_PACK_DIR).
// BM_SceneSwitch  replacing the level by another whose pictures are not loaded yet.
// BM_SavePicture  drawing the level into a 480 x 800 render texture and writing it as PNG.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/Workloads.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Fade.h"
#include "engine/actions/Move.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Rotate.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Tint.h"
#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/harness/Harness.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/schedule/Scheduler.h"
#include "engine/stage/Director.h"
#include "engine/text/TextLabel.h"

using namespace engine;

namespace {

using bench::Workload;

// ---- The shared workloads ----------------------------------------------------------------

Harness::Options onePointOnePixel() {
    Harness::Options o;
    o.width = bench::kTargetWidth;
    o.height = bench::kTargetHeight;
    o.designWidth = static_cast<float>(bench::kTargetWidth);
    return o;
}

// Sprites of the workload, each with the four actions that play its motion.
Scene* workloadScene(const Workload& w) {
    std::vector<Texture*> textures;
    for (int k = 0; k < w.textures; ++k) {
        std::vector<uint8_t> px = bench::picturePixels(w.size, k);
        Image* image = Image::createWithRawData(px.data(), w.size, w.size, false);
        textures.push_back(
            TextureCache::instance().addImage(image, std::string(w.name) + std::to_string(k)));
    }
    Scene* scene = Scene::create();
    std::vector<bench::Motion> motions = bench::motions(w);
    const Color3B white(255, 255, 255);
    for (int i = 0; i < w.sprites; ++i) {
        const bench::Motion& m = motions[i];
        Sprite* s = Sprite::createWithTexture(textures[bench::pictureOf(w, i)]);
        s->setPosition(m.x, m.y);
        float half = m.movePeriod / 2;
        s->runAction(RepeatForever::create(Sequence::create(
            {MoveBy::create(half, Vec2(m.dx, 0)), MoveBy::create(half, Vec2(-m.dx, 0))})));
        s->runAction(RepeatForever::create(RotateBy::create(m.turnPeriod, 360)));
        Color3B tint(m.tint[0], m.tint[1], m.tint[2]);
        s->runAction(RepeatForever::create(Sequence::create(
            {TintTo::create(m.tintPeriod / 2, tint), TintTo::create(m.tintPeriod / 2, white)})));
        s->runAction(RepeatForever::create(Sequence::create(
            {FadeTo::create(m.fadePeriod / 2, m.fadeTo), FadeTo::create(m.fadePeriod / 2, 255)})));
        scene->addChild(s);
    }
    return scene;
}

// One frame's CPU work without the GPU: update, visit and batching, as the director runs them.
void cpuFrame(Renderer& renderer, Scene* scene) {
    Director& d = Director::instance();
    ActionManager::instance().update(bench::kFrameStep);
    Scheduler::instance().update(bench::kFrameStep);
    Size px = d.getFrameSize();
    renderer.beginFrame(static_cast<int>(px.width), static_cast<int>(px.height), d.winSize().width,
                        d.winSize().height);
    scene->visit(renderer, Affine::identity(), 255);
    renderer.flush();
    AutoreleasePool::instance().drain();
}

// The frames the per-sprite figure times, in a function of their own, so that a profiler or a
// cache simulator can count them alone (valgrind --toggle-collect=*measuredCpuFrame*).
[[gnu::noinline]] void measuredCpuFrame(Renderer& renderer, Scene* scene) {
    cpuFrame(renderer, scene);
}

// A director frame, then the renderer's frame end: glFinish on one thread; with the submit
// thread, the wait for the frame before (so the GL has finished every frame but this one).
void wholeFrame() {
    Director::instance().mainLoop(bench::kFrameStep);
    Renderer::instance().finishFrame();
}

void reportStats(benchmark::State& state) {
    Renderer::Stats s = Renderer::instance().frameStats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["quads"] = s.quads;
}

void drawWorkload(benchmark::State& state, const Workload* w, bool submitThread) {
    Harness::Options options = onePointOnePixel();
    options.submitThread = submitThread;
    Harness harness(options);
    if (!harness.ok()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    harness.runScene(workloadScene(*w));
    for (int i = 0; i < bench::kWarmUpFrames; ++i) wholeFrame();
    for (auto _ : state) wholeFrame();
    reportStats(state);
}

void BM_Frame(benchmark::State& state, const Workload* w) {
    drawWorkload(state, w, true);
}
// The same frames with all GL on the caller's thread, one finished frame at a time.
void BM_FrameOneThread(benchmark::State& state, const Workload* w) {
    drawWorkload(state, w, false);
}

void BM_FrameCpu(benchmark::State& state, const Workload* w) {
    Harness harness(onePointOnePixel());
    if (!harness.ok()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    Scene* scene = workloadScene(*w);
    harness.runScene(scene);
    Renderer& renderer = Renderer::instance();
    renderer.setSubmitEnabled(false);
    for (int i = 0; i < bench::kWarmUpFrames; ++i) cpuFrame(renderer, scene);
    for (auto _ : state) cpuFrame(renderer, scene);
    reportStats(state);
    renderer.setSubmitEnabled(true);
}

// The CPU frame's cost per animated sprite as the scene grows: 4-pixel sprites with their four
// running actions, from what fits in the caches to far beyond them. ns_per_sprite should stay
// flat.
void BM_FrameCpuPerSprite(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    static const std::string name = "per_sprite";
    const Workload w{name.c_str(), n, 4, 1, n};
    Harness harness(onePointOnePixel());
    if (!harness.ok()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    Scene* scene = workloadScene(w);
    harness.runScene(scene);
    Renderer& renderer = Renderer::instance();
    renderer.setSubmitEnabled(false);
    for (int i = 0; i < bench::kWarmUpFrames; ++i) cpuFrame(renderer, scene);
    for (auto _ : state) measuredCpuFrame(renderer, scene);
    renderer.setSubmitEnabled(true);
    state.counters["ns_per_sprite"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(BM_Frame, fill, &bench::kFill)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Frame, vertex, &bench::kVertex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Frame, switch, &bench::kSwitch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FrameOneThread, fill, &bench::kFill)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FrameOneThread, vertex, &bench::kVertex)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FrameCpu, fill, &bench::kFill)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameCpu, vertex, &bench::kVertex)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameCpu, switch, &bench::kSwitch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameCpuPerSprite)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);

// ---- A level-like screen -----------------------------------------------------------------

// Pictures of two levels ("a" and "b") and a particle description, written once as files.
class LevelFiles {
public:
    static LevelFiles& instance() {
        static LevelFiles files;
        return files;
    }
    const std::string& folder() const { return folder_; }
    bool ok() const { return ok_; }

private:
    LevelFiles() {
        char tmpl[] = "/tmp/engine-bench-XXXXXX";
        if (!::mkdtemp(tmpl)) return;
        folder_ = std::string(tmpl) + "/";
        // Writing PNGs needs no GL; Image encodes through libpng.
        ok_ = writePicture("a_bg.png", 320, 480, 0) && writePicture("b_bg.png", 320, 480, 1) &&
              writePicture("spark.png", 32, 32, 2);
        for (int k = 0; k < 6 && ok_; ++k) {
            int side = 40 + k * 10;
            ok_ = writePicture("a_prop" + std::to_string(k) + ".png", side, side, k) &&
                  writePicture("b_prop" + std::to_string(k) + ".png", side, side + 8, k + 1);
        }
        std::ofstream(folder_ + "sparkle.plist") << sparklePlist();
    }
    ~LevelFiles() {
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }

    bool writePicture(const std::string& name, int w, int h, int k) {
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        std::vector<uint8_t> disc = bench::picturePixels(64, k);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c)
                    px[(static_cast<size_t>(y) * w + x) * 4 + c] =
                        disc[((static_cast<size_t>(y) * 64 / h) * 64 + x * 64 / w) * 4 + c];
        Image* image = Image::createWithRawData(px.data(), w, h, false);
        return image && image->saveToFile(folder_ + name, true);
    }

    static std::string sparklePlist() {
        const std::pair<const char*, double> fields[] = {{"emitterType", 0},
                                                         {"maxParticles", 50},
                                                         {"duration", -1},
                                                         {"emissionRate", 50},
                                                         {"particleLifespan", 1},
                                                         {"particleLifespanVariance", 0.2},
                                                         {"angle", 90},
                                                         {"angleVariance", 40},
                                                         {"speed", 60},
                                                         {"speedVariance", 20},
                                                         {"gravityx", 0},
                                                         {"gravityy", -40},
                                                         {"startParticleSize", 16},
                                                         {"startParticleSizeVariance", 4},
                                                         {"finishParticleSize", 4},
                                                         {"startColorRed", 1},
                                                         {"startColorGreen", 0.9},
                                                         {"startColorBlue", 0.5},
                                                         {"startColorAlpha", 1},
                                                         {"finishColorRed", 1},
                                                         {"finishColorGreen", 1},
                                                         {"finishColorBlue", 1},
                                                         {"finishColorAlpha", 0},
                                                         {"rotationStart", 0},
                                                         {"rotationEnd", 180},
                                                         {"blendFuncSource", 1},
                                                         {"blendFuncDestination", 771}};
        std::string s =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
        for (const auto& [key, value] : fields)
            s +=
                std::string("  <key>") + key + "</key><real>" + std::to_string(value) + "</real>\n";
        return s + "  <key>textureFileName</key><string>spark.png</string>\n</dict>\n</plist>\n";
    }

    std::string folder_;
    bool ok_ = false;
};

// The pictures and particle description of one level screen.
struct LevelArt {
    std::string background;
    std::string props[6];
    std::string particles;
};

LevelArt generatedLevel(const std::string& set) {
    LevelArt art{set + "_bg.png", {}, "sparkle.plist"};
    for (int k = 0; k < 6; ++k) art.props[k] = set + "_prop" + std::to_string(k) + ".png";
    return art;
}

// Two screens of the placeholder pack: the bathroom and the body, with their own emitters.
const LevelArt kPackLevels[2] = {
    {"ui_bg_4.jpg",
     {"xyg_wt_yg.png", "xyg_wt_xsd.png", "xyg_wt_lf_1.png", "xyg_wt_wz_1.png", "xyg_wt_sz_1.png",
      "xyg_wt_sz.png"},
     "water.plist"},
    {"ui_bg_3.png",
     {"body_body_4.png", "body_head.png", "body_hair_2.png", "body_hair_3.png", "body_body_2.png",
      "body_body_5.png"},
     "keyEffect.plist"},
};

// The placeholder pack, when BENCH_PACK_DIR names a folder holding it (scripts/bench does).
std::string packFolder() {
    const char* dir = std::getenv("BENCH_PACK_DIR");
    if (!dir || !*dir) return "";
    std::string folder = std::string(dir) + "/";
    return std::filesystem::exists(folder + kPackLevels[0].background) ? folder : "";
}

Harness::Options gameLike(const std::string& folder = LevelFiles::instance().folder()) {
    Harness::Options o;
    o.width = bench::kTargetWidth;
    o.height = bench::kTargetHeight;
    o.designWidth = 320;
    o.resourcePaths = {folder};
    return o;
}

// A level screen: the background, 60 sprites in runs of ten per picture (as a level adds its
// props group by group), each moving or turning, 4 sparkle emitters and 10 labels.
Scene* levelScene(const LevelArt& art) {
    Scene* scene = Scene::create();
    Size win = Director::instance().winSize();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    Sprite* bg = Sprite::create(art.background);
    if (!bg) return nullptr;
    bg->setPosition(win.width / 2, win.height / 2);
    bg->setScale(win.width / bg->getContentSize().width, win.height / bg->getContentSize().height);
    layer->addChild(bg, -1);
    uint32_t seed = 99;
    for (int i = 0; i < 60; ++i) {
        Sprite* s = Sprite::create(art.props[i / 10]);
        if (!s) return nullptr;
        float x = 30 + static_cast<float>(bench::nextRandom(seed) % 260);
        float y = 40 + static_cast<float>(bench::nextRandom(seed) % 440);
        s->setPosition(x, y);
        if (i % 3 == 0) {
            s->runAction(RepeatForever::create(RotateBy::create(3, 360)));
        } else if (i % 3 == 1) {
            s->runAction(RepeatForever::create(Sequence::create(
                {MoveBy::create(0.8f, Vec2(12, 6)), MoveBy::create(0.8f, Vec2(-12, -6))})));
        }
        layer->addChild(s, 1);
    }
    for (int e = 0; e < 4; ++e) {
        ParticleSystem* p = ParticleSystem::create(art.particles);
        if (!p) return nullptr;
        p->setPosition(60 + e * 70, 100 + e * 60);
        p->setRandomSeed(static_cast<uint32_t>(e + 1));
        layer->addChild(p, 2);
    }
    const char* words[] = {"Score",      "Time", "Level 1", "Stars",     "Keys",
                           "Bath time!", "Soap", "Towel",   "Well done", "Next"};
    for (int k = 0; k < 10; ++k) {
        TextLabel* label = TextLabel::create(words[k], "Marker Felt", 18 + k % 3 * 4);
        if (!label) return nullptr;
        label->setPosition(60 + (k % 2) * 200, win.height - 20 - (k / 2) * 30);
        layer->addChild(label, 3);
    }
    return scene;
}

// Particles fill up over their first second; measure from the steady state on.
constexpr int kLevelWarmUpFrames = 90;

void BM_LevelFrameCpu(benchmark::State& state) {
    Harness harness(gameLike());
    Scene* scene =
        harness.ok() && LevelFiles::instance().ok() ? levelScene(generatedLevel("a")) : nullptr;
    if (!scene) {
        state.SkipWithError("cannot build the level screen");
        return;
    }
    harness.runScene(scene);
    harness.advanceFrames(kLevelWarmUpFrames);
    Renderer& renderer = Renderer::instance();
    renderer.setSubmitEnabled(false);
    for (auto _ : state) cpuFrame(renderer, scene);
    reportStats(state);
    renderer.setSubmitEnabled(true);
}
BENCHMARK(BM_LevelFrameCpu)->Unit(benchmark::kMillisecond);

void BM_LevelFrame(benchmark::State& state) {
    Harness harness(gameLike());
    Scene* scene =
        harness.ok() && LevelFiles::instance().ok() ? levelScene(generatedLevel("a")) : nullptr;
    if (!scene) {
        state.SkipWithError("cannot build the level screen");
        return;
    }
    harness.runScene(scene);
    harness.advanceFrames(kLevelWarmUpFrames);
    for (auto _ : state) wholeFrame();
    reportStats(state);
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The generated pictures, or the placeholder pack when it is there.
bool levelArt(benchmark::State& state, bool pack, std::string& folder, LevelArt art[2]) {
    if (pack) {
        folder = packFolder();
        if (folder.empty()) {
            state.SkipWithError("no placeholder pack (set BENCH_PACK_DIR)");
            return false;
        }
        art[0] = kPackLevels[0];
        art[1] = kPackLevels[1];
        return true;
    }
    if (!LevelFiles::instance().ok()) {
        state.SkipWithError("cannot write the level's pictures");
        return false;
    }
    folder = LevelFiles::instance().folder();
    art[0] = generatedLevel("a");
    art[1] = generatedLevel("b");
    return true;
}

// From nothing to the first frame on screen: context and renderer, pictures decoded and
// uploaded, the scene built and drawn.
void BM_StartUp(benchmark::State& state, bool pack) {
    std::string folder;
    LevelArt art[2];
    if (!levelArt(state, pack, folder, art)) return;
    for (auto _ : state) {
        auto harness = std::make_unique<Harness>(gameLike(folder));
        Scene* scene = harness->ok() ? levelScene(art[0]) : nullptr;
        if (!scene) {
            state.SkipWithError("cannot build the level screen");
            return;
        }
        harness->runScene(scene);
        glFinish();
        state.PauseTiming();
        harness.reset();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_StartUp, generated, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StartUp, pack, true)->Unit(benchmark::kMillisecond)->UseRealTime();

// Replacing the running level by the other one, whose pictures are not in the cache: build,
// load, switch and draw the first frame of the new scene.
void BM_SceneSwitch(benchmark::State& state, bool pack) {
    std::string folder;
    LevelArt art[2];
    if (!levelArt(state, pack, folder, art)) return;
    Harness harness(gameLike(folder));
    Scene* first = harness.ok() ? levelScene(art[0]) : nullptr;
    if (!first) {
        state.SkipWithError("cannot build the level screen");
        return;
    }
    harness.runScene(first);
    int next = 1;
    for (auto _ : state) {
        Scene* scene = levelScene(art[next]);
        if (!scene) {
            state.SkipWithError("cannot build the level screen");
            return;
        }
        Director::instance().replaceScene(scene);
        wholeFrame();
        state.PauseTiming();
        // The outgoing level's pictures leave the cache, so the next switch loads them again.
        harness.advanceFrames(1);
        TextureCache::instance().removeUnusedTextures();
        next = 1 - next;
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_SceneSwitch, generated, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SceneSwitch, pack, true)->Unit(benchmark::kMillisecond)->UseRealTime();

// The drawing studio's save: the screen drawn into a render texture of the window's pixel
// size (480 x 800), read back and written as PNG.
void BM_SavePicture(benchmark::State& state) {
    Harness harness(gameLike());
    Scene* scene =
        harness.ok() && LevelFiles::instance().ok() ? levelScene(generatedLevel("a")) : nullptr;
    if (!scene) {
        state.SkipWithError("cannot build the level screen");
        return;
    }
    harness.runScene(scene);
    Size win = Director::instance().winSize();
    RefPtr<RenderTexture> canvas = RenderTexture::create(win.width, win.height);
    if (!canvas) {
        state.SkipWithError("cannot make the render texture");
        return;
    }
    std::string path = harness.writableDir() + "picture.png";
    Renderer& renderer = Renderer::instance();
    for (auto _ : state) {
        Size px = Director::instance().getFrameSize();
        renderer.beginFrame(static_cast<int>(px.width), static_cast<int>(px.height), win.width,
                            win.height);
        canvas->beginWithClear(1, 1, 1, 1);
        scene->visit(renderer, Affine::identity(), 255);
        canvas->end();
        if (!canvas->saveToFile(path)) {
            state.SkipWithError("saveToFile failed");
            return;
        }
    }
    Image* saved = Image::createWithFile(path);
    state.counters["width"] = saved ? saved->width() : 0;
    state.counters["height"] = saved ? saved->height() : 0;
}
BENCHMARK(BM_SavePicture)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
