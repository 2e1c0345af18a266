/*
 * Draws a rectangle of a texture as one quad, including frames that were trimmed or stored turned.
 * The initWith functions lead to setTextureRect() or setDisplayFrame(), which store the rect and
 * the content size and then work out where the rect sits inside the content. draw() reads this
 * state afresh, so changes to rect, flip or colour show at the next draw with nothing to rebuild.
 * A flip acts in two places, on the offset and on the texture coordinates, and both must agree for
 * a trimmed picture to mirror correctly.
 */
#include "engine/scene/Sprite.h"

#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& file) {
    auto* s = new Sprite();
    if (!s->initWithFile(file)) {
        // The sprite is not in the autorelease pool yet, so a failed one is deleted directly; only
        // one that initialised is handed to the pool. The factories below follow the same pattern.
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    auto* s = new Sprite();
    if (!s->initWithFile(file, rect)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    auto* s = new Sprite();
    if (!s->initWithTexture(texture)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    auto* s = new Sprite();
    if (!s->initWithTexture(texture, rect)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = new Sprite();
    if (!s->initWithSpriteFrame(frame)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    auto* s = new Sprite();
    if (!s->initWithSpriteFrameName(name)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

// Gives sprites their centred anchor. The initWith functions call this themselves, the file
// versions twice, so an override must bear being run more than once, and an anchor set before them
// is lost.
bool Sprite::init() {
    anchorPoint_ = {0.5f, 0.5f};
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    init();
    Texture* texture = TextureCache::instance().addImage(file);
    if (!texture) return false;
    Size s = texture->contentSize();
    return initWithTexture(texture, Rect(0, 0, s.width, s.height));
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    init();
    Texture* texture = TextureCache::instance().addImage(file);
    if (!texture) return false;
    return initWithTexture(texture, rect);
}

bool Sprite::initWithTexture(Texture* texture) {
    if (!texture) {
        ENGINE_WARN("sprite with a null texture");
        return false;
    }
    Size s = texture->contentSize();
    return initWithTexture(texture, Rect(0, 0, s.width, s.height));
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    init();
    if (!texture) {
        ENGINE_WARN("sprite with a null texture");
        return false;
    }
    texture_ = texture;
    // The rect's size also serves as the untrimmed size, so the content size equals it and the
    // offset comes out as zero. For a rotated rect, the size is still the upright picture's, not
    // that of its area in the texture.
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    init();
    if (!frame) {
        ENGINE_WARN("sprite with a null frame");
        return false;
    }
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::instance().spriteFrameByName(name);
    if (!frame) {
        logMissingResource("sprite frame", name);
        return false;
    }
    return initWithSpriteFrame(frame);
}

void Sprite::setTexture(Texture* texture) {
    // Only a first texture sets the rect to its full size. Replacing one keeps rect, content size
    // and offset, so the new texture is read at the same place. After a null texture, the next one
    // counts as first again.
    bool hadNone = !texture_;
    texture_ = texture;
    if (hadNone && texture) {
        Size s = texture->contentSize();
        setTextureRect(Rect(0, 0, s.width, s.height));
    }
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rectRotated_ = rotated;
    // Must come before updateOffset(), which centres the rect within the content size.
    setContentSize(untrimmedSize);
    updateOffset(Vec2());
}

void Sprite::updateOffset(const Vec2& frameOffset) {
    unflippedOffset_ = frameOffset;
    Vec2 off = frameOffset;
    if (flipX_) off.x = -off.x;
    if (flipY_) off.y = -off.y;
    // The frame offset runs from the content's centre to the rect's centre; the result is the
    // rect's lower-left corner. A 60 x 40 rect in 100 x 80 content with offset (5, -3) lands at (5
    // + 20, -3 + 20) = (25, 17); flipped in x it lands at (15, 17), so the margins of 25 and 15
    // change sides.
    offsetPosition_ = {off.x + (contentSize_.width - rect_.size.width) * 0.5f,
                       off.y + (contentSize_.height - rect_.size.height) * 0.5f};
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    // The fields are set here and not through setTextureRect(), which would reset the frame's
    // offset to zero. Flips already set stay in force and are applied to the new offset.
    texture_ = frame->getTexture();
    rect_ = frame->getRect();
    rectRotated_ = frame->isRotated();
    setContentSize(frame->getOriginalSize());
    updateOffset(frame->getOffset());
}

// Compares texture and rect only: frames that differ just in offset, rotation or original size
// count as the same.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == texture_.get() && frame->getRect() == rect_;
}

SpriteFrame* Sprite::displayFrame() const {
    if (!texture_) return nullptr;
    // Passes the offset as it was before flipping; with the flipped one, showing this frame again
    // on a flipped sprite would mirror it twice.
    return SpriteFrame::create(texture_.get(), rect_, rectRotated_, unflippedOffset_, contentSize_);
}

void Sprite::setFlipX(bool flip) {
    flipX_ = flip;
    updateOffset(unflippedOffset_);
}

void Sprite::setFlipY(bool flip) {
    flipY_ = flip;
    updateOffset(unflippedOffset_);
}

const std::string& Sprite::textureFile() const {
    // Returned by reference, so the empty string has to outlive the call.
    static const std::string none;
    return texture_ ? texture_->sourcePath() : none;
}

// Positions and texture coordinates of the quad; colours are left as they are. Inlined into
// draw(), which sets every field and so needs no zeroed quad first.
inline void Sprite::fillLocalQuad(Quad& q) const {
    float x0 = offsetPosition_.x, y0 = offsetPosition_.y;
    float x1 = x0 + rect_.size.width, y1 = y0 + rect_.size.height;
    q.bl.x = x0, q.bl.y = y0;
    q.br.x = x1, q.br.y = y0;
    q.tl.x = x0, q.tl.y = y1;
    q.tr.x = x1, q.tr.y = y1;
    fillTexCoords(q);
}

inline void Sprite::fillTexCoords(Quad& q) const {
    if (texture_) {
        float tw = static_cast<float>(texture_->pixelsWide());
        float th = static_cast<float>(texture_->pixelsHigh());
        // Texture rows run top-down, so v grows downwards in the picture.
        if (!rectRotated_) {
            float u0 = rect_.minX() / tw, u1 = (rect_.minX() + rect_.size.width) / tw;
            float v0 = rect_.minY() / th, v1 = (rect_.minY() + rect_.size.height) / th;
            if (flipX_) std::swap(u0, u1);
            if (flipY_) std::swap(v0, v1);
            q.tl.u = u0, q.tl.v = v0;
            q.tr.u = u1, q.tr.v = v0;
            q.bl.u = u0, q.bl.v = v1;
            q.br.u = u1, q.br.v = v1;
        } else {
            // Stored turned 90 degrees clockwise: the picture's width runs down the texture.
            float u0 = rect_.minX() / tw, u1 = (rect_.minX() + rect_.size.height) / tw;
            float v0 = rect_.minY() / th, v1 = (rect_.minY() + rect_.size.width) / th;
            if (flipX_) std::swap(v0, v1);
            if (flipY_) std::swap(u0, u1);
            // The rect's size is upright, so its area in the texture is height wide and width
            // tall. A 60 x 40 rect at (10, 20) covers x 10 to 50 and y 20 to 80: the picture's
            // top-left is read at (50, 20) and its top-right at (50, 80). As its width runs along
            // v, flipX swaps v and flipY swaps u.
            q.tl.u = u1, q.tl.v = v0;
            q.tr.u = u1, q.tr.v = v1;
            q.bl.u = u0, q.bl.v = v0;
            q.br.u = u0, q.br.v = v1;
        }
    }
}

Quad Sprite::localQuad() const {
    // Zeroed first because the fill leaves the colours alone, and the texture coordinates too when
    // there is no texture.
    Quad q{};
    fillLocalQuad(q);
    return q;
}

void Sprite::draw(Renderer& renderer, const Affine& toWorld) {
    // The texture check also matters to fillTexCoords(), which writes nothing without one and
    // would leave the slot's coordinates unset.
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
    // Straight into the batch: every field is set below.
    Quad* slot = renderer.nextQuad(texture_.get(), blend_);
    if (!slot) return;
    Quad& q = *slot;
    fillTexCoords(q);
    // One corner through the transform; the others are it plus the transform's axes scaled to
    // the sides.
    Vec2 bl = toWorld.apply(offsetPosition_);
    float w = rect_.size.width, h = rect_.size.height;
    // At a plain scale of 2, a and d are 2 and b and c are 0, so a 60 x 40 rect gets the side
    // vectors (120, 0) and (0, 80).
    float ax = toWorld.a * w, ay = toWorld.b * w;
    float bx = toWorld.c * h, by = toWorld.d * h;
    q.bl.x = bl.x, q.bl.y = bl.y;
    q.br.x = bl.x + ax, q.br.y = bl.y + ay;
    q.tl.x = bl.x + bx, q.tl.y = bl.y + by;
    q.tr.x = q.br.x + bx, q.tr.y = q.br.y + by;
    uint8_t a = displayedOpacity_;
    // Adding 127 rounds to the nearest value: 200 at opacity 128 gives (25600 + 127) / 255 = 100,
    // and full opacity leaves the colour unchanged.
    auto premul = [a](uint8_t c) { return static_cast<uint8_t>((c * a + 127) / 255); };
    uint8_t r = premul(color_.r), g = premul(color_.g), b = premul(color_.b);
    for (Vertex* v : {&q.tl, &q.bl, &q.tr, &q.br}) v->r = r, v->g = g, v->b = b, v->a = a;
}

}  // namespace engine
