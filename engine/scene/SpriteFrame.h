#pragma once

#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Texture.h"

namespace engine {

// A rectangle of a texture to show, as packed atlases describe it: the rectangle in texture
// pixels (before rotation), whether it is stored rotated 90 degrees clockwise, the offset of
// its centre from the centre of the untrimmed picture, and the untrimmed size.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture* texture, const Rect& rect);
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    // The whole picture of a file (through the texture cache), or a rect of it.
    static SpriteFrame* createWithFile(const std::string& file);
    static SpriteFrame* createWithFile(const std::string& file, const Rect& rect);

    bool init(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
              const Size& originalSize);

    Texture* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }

private:
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace engine
