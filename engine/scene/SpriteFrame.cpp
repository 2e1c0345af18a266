/*
 * Builds sprite frames, each a texture plus the rectangle, rotation and trim data needed to show
 * part of it. The shorter create and both createWithFile overloads end in the five-argument
 * create, which refuses a null texture, so callers must be ready for null.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect) {
    // An untrimmed frame: a 30x40 rectangle gets an original size of 30x40 and a zero offset, so
    // the rectangle fills the whole picture.
    return create(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    if (!texture) {
        ENGINE_WARN("sprite frame without a texture");
        return nullptr;
    }
    return createAutoreleased<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

SpriteFrame* SpriteFrame::createWithFile(const std::string& file) {
    Texture* texture = TextureCache::instance().addImage(file);
    if (!texture) return nullptr;
    Size s = texture->contentSize();
    return create(texture, Rect(0, 0, s.width, s.height));
}

SpriteFrame* SpriteFrame::createWithFile(const std::string& file, const Rect& rect) {
    Texture* texture = TextureCache::instance().addImage(file);
    if (!texture) return nullptr;
    return create(texture, rect);
}

bool SpriteFrame::init(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
    texture_ = texture;
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    originalSize_ = originalSize;
    return texture != nullptr;
}

}  // namespace engine
