#include "engine/scene/SpriteFrameCache.h"

namespace engine {

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    return cache;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    frames_.set(name, frame);
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    return frames_.get(name);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

void SpriteFrameCache::removeAll() { frames_.clear(); }

}  // namespace engine
