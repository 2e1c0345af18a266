// libFuzzer entry: any text as a play script on a headless harness. Every script either plays
// or stops with an error naming its line; none crashes, overflows a number or runs longer than
// its frame budget.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/harness/Harness.h"
#include "engine/harness/ScriptPlayer.h"
#include "engine/scene/Layer.h"
#include "engine/stage/Director.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

engine::Harness& harness() {
    static engine::Harness* h = [] {
        engine::Harness::Options options;
        options.width = 48;
        options.height = 80;
        auto* made = new engine::Harness(options);  // kept to the end of the process
        if (!made->ok()) __builtin_trap();
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::ColorLayer::create(engine::Color4B(40, 90, 160, 255)));
        made->runScene(scene);
        return made;
    }();
    return *h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet();
    engine::Harness& h = harness();
    std::string script(reinterpret_cast<const char*>(data), size);
    engine::ScriptPlayer player(h, fuzz::scratchFolder() + "shots");
    player.setMaxFrames(240);
    unsigned before = engine::Director::instance().frameCount();
    bool played = player.play(script);
    if (!played && player.error().compare(0, 5, "line ") != 0) __builtin_trap();
    if (engine::Director::instance().frameCount() - before > 240 + 2) __builtin_trap();
    engine::AutoreleasePool::instance().drain();
    return 0;
}
