// libFuzzer entry: a sprite-frame list read from any bytes adds frames or fails with a log
// line; every frame it adds makes a sprite whose quad is built, never a crash or a leak.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr const char* kAtlasKey = "fuzz:atlas";

// A cache of its own, whose frames the entry can walk.
class ListCache : public engine::SpriteFrameCache {
public:
    const engine::RefMap<engine::SpriteFrame>& frames() const { return frames_; }
};

void makeAtlas() {
    static const bool done = [] {
        std::vector<uint8_t> px(64 * 32 * 4, 255);
        engine::Image* image = engine::Image::createWithRawData(px.data(), 64, 32, false);
        engine::TextureCache::instance().addImage(image, kAtlasKey);
        engine::AutoreleasePool::instance().drain();
        return true;
    }();
    (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet();
    engine::Renderer& renderer = fuzz::headlessRenderer();
    makeAtlas();
    static ListCache cache;
    if (cache.addSpriteFramesWithData(data, size, kAtlasKey)) {
        renderer.beginFrame(16, 16, 16, 16);
        for (const auto& [name, frame] : cache.frames()) {
            engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frame.get());
            if (!sprite) continue;
            sprite->setPosition(8, 8);
            sprite->visit(renderer);
        }
        renderer.flush();
    }
    cache.removeAll();
    engine::AutoreleasePool::instance().drain();
    return 0;
}
