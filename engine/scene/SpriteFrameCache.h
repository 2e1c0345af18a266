#pragma once

#include <string>

#include "engine/core/RefArray.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

// Named sprite frames, shared by every sprite that shows one.
class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeAll();
    size_t count() const { return frames_.count(); }

protected:
    RefMap<SpriteFrame> frames_;
};

}  // namespace engine
