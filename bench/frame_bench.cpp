// One frame of a 500-sprite scene with running actions: update (actions, scheduler) + visit +
// batching, with GL submission off (the CPU's share) and on (the whole frame on this GL).
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/actions/Move.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Rotate.h"
#include "engine/actions/Sequence.h"
#include "engine/harness/Harness.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/schedule/Scheduler.h"
#include "engine/stage/Director.h"

using namespace engine;

namespace {

// Fills a 32 x 32 buffer, four bytes a pixel, with one opaque colour. The two pictures are given
// different keys, so the scene has two separate cache entries to switch between.
Texture* picture(const char* key, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> px(32 * 32 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = 255;
    }
    return TextureCache::instance().addImage(Image::createWithRawData(px.data(), 32, 32, false),
                                             key);
}

// 500 sprites from two pictures in runs of ten, each moving back and forth and turning.
Scene* spriteScene() {
    Scene* scene = Scene::create();
    Texture* a = picture("a", 230, 80, 80);
    Texture* b = picture("b", 80, 80, 230);
    // Sprites 0 to 9 use picture a, 10 to 19 picture b, and so on: 50 runs, with the picture
    // changing at each boundary.
    for (int i = 0; i < 500; ++i) {
        Sprite* s = Sprite::createWithTexture((i / 10) % 2 ? b : a);
        // A grid of 25 columns and 20 rows: sprite 0 starts at (10, 10) and sprite 499 at (298,
        // 485).
        s->setPosition(static_cast<float>(i % 25) * 12 + 10, static_cast<float>(i / 25) * 25 + 10);
        // Between 5 and 23 units, so neighbours move at different speeds.
        float dx = static_cast<float>(i % 7) * 3 + 5;
        // The two moves cancel out, so a sprite is back where it began after each second and
        // cannot drift away however many iterations run.
        s->runAction(RepeatForever::create(Sequence::create(
            {MoveBy::create(0.5f, Vec2(dx, 0)), MoveBy::create(0.5f, Vec2(-dx, 0))})));
        s->runAction(RepeatForever::create(RotateBy::create(2.0f, 360)));
        scene->addChild(s);
    }
    return scene;
}

// Actions run before the visit, so the frame draws the positions just computed. The fixed 1/60 s
// step keeps the animation independent of how long an iteration really takes.
void frame(Renderer& renderer, Scene* scene, Director& d) {
    ActionManager::instance().update(1.0 / 60);
    Scheduler::instance().update(1.0 / 60);
    Size px = d.getFrameSize();
    renderer.beginFrame(static_cast<int>(px.width), static_cast<int>(px.height), d.winSize().width,
                        d.winSize().height);
    scene->visit(renderer, Affine::identity(), 255);
    renderer.flush();
}

void BM_FrameCpu500Sprites(benchmark::State& state) {
    Harness harness;
    Scene* scene = spriteScene();
    harness.runScene(scene);
    Renderer& renderer = Renderer::instance();
    Director& d = Director::instance();
    renderer.setSubmitEnabled(false);
    for (auto _ : state) frame(renderer, scene, d);
    // The renderer is a singleton that outlives this benchmark, so submission must be back on for
    // the one that draws for real.
    renderer.setSubmitEnabled(true);
    state.counters["draw_calls"] = renderer.frameStats().drawCalls;
    state.counters["quads"] = renderer.frameStats().quads;
}
BENCHMARK(BM_FrameCpu500Sprites)->Unit(benchmark::kMicrosecond);

void BM_FrameGpu500Sprites(benchmark::State& state) {
    Harness harness;
    Scene* scene = spriteScene();
    harness.runScene(scene);
    Renderer& renderer = Renderer::instance();
    Director& d = Director::instance();
    for (auto _ : state) {
        frame(renderer, scene, d);
        // Blocks until GL has completed the frame. Without it an iteration could end with commands
        // merely queued, and their cost would be missed or land in a later one.
        glFinish();
    }
    state.counters["draw_calls"] = renderer.frameStats().drawCalls;
}
BENCHMARK(BM_FrameGpu500Sprites)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
