// libFuzzer entry: a particle system made from a description parsed from any bytes is made
// or refused with a log line; one that is made emits, moves and builds its quads for a few
// frames, never a crash, a hang or a leak. Pictures embedded in the description are decoded.
#include <cstddef>
#include <cstdint>

#include "engine/assets/PropertyList.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet();
    engine::Renderer& renderer = fuzz::headlessRenderer();
    engine::PlistValue dict;
    if (engine::PropertyList::parse(reinterpret_cast<const char*>(data), size, dict, "fuzz")) {
        engine::RefPtr<engine::ParticleSystem> system =
            engine::ParticleSystem::createWithDictionary(dict);
        if (system) {
            system->setPosition(8, 8);
            renderer.beginFrame(16, 16, 16, 16);
            for (int frame = 0; frame < 6; ++frame) {
                system->update(1.0f / 60);
                system->visit(renderer);
            }
            renderer.flush();
            volatile size_t n = system->particleWorldPositions().size();
            (void)n;
        }
    }
    engine::AutoreleasePool::instance().drain();
    // Pictures decoded from earlier inputs go, so memory stays flat over a long run.
    engine::TextureCache::instance().removeUnusedTextures();
    return 0;
}
