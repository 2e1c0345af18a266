/*
 * Draws a picture at any size by cutting it into a grid of three by three: corners keep their
 * size, edges stretch along one axis and the middle along both. The factories turn a file or frame
 * name into a sprite frame and pass through make, with insets or without. draw sets out two
 * matching sets of grid lines, one in the node's space and one in picture pixels; textureCoord
 * maps the second into the texture, and the quads go to the renderer.
 */
#include "engine/ui/NineSliceSprite.h"

#include "engine/core/Log.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {

namespace {
// Null insets ask for the default thirds. The pointer is read only during the call, so the address
// of a caller's reference will do.
NineSliceSprite* make(SpriteFrame* frame, const Insets* insets) {
    auto* sprite = new NineSliceSprite();
    if (!sprite->initWithSpriteFrame(frame, insets)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

SpriteFrame* frameOfFile(const std::string& file) {
    // The texture cache logs a missing picture.
    return SpriteFrame::createWithFile(file);
}

SpriteFrame* frameOfName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::instance().spriteFrameByName(name);
    if (!frame) logMissingResource("sprite frame", name);
    return frame;
}
}  // namespace

NineSliceSprite* NineSliceSprite::create(const std::string& file) {
    SpriteFrame* frame = frameOfFile(file);
    // Stops here on a null frame, since make would log a second warning for the same failure.
    return frame ? make(frame, nullptr) : nullptr;
}

NineSliceSprite* NineSliceSprite::create(const std::string& file, const Insets& insets) {
    SpriteFrame* frame = frameOfFile(file);
    return frame ? make(frame, &insets) : nullptr;
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = frameOfName(name);
    return frame ? make(frame, nullptr) : nullptr;
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrameName(const std::string& name,
                                                            const Insets& insets) {
    SpriteFrame* frame = frameOfName(name);
    return frame ? make(frame, &insets) : nullptr;
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make(frame, nullptr);
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrame(SpriteFrame* frame, const Insets& insets) {
    return make(frame, &insets);
}

bool NineSliceSprite::initWithSpriteFrame(SpriteFrame* frame, const Insets* insets) {
    if (!frame || !frame->getTexture()) {
        ENGINE_WARN("nine-slice sprite: no sprite frame given");
        return false;
    }
    if (!Node::init()) return false;
    anchorPoint_ = {0.5f, 0.5f};
    frame_ = frame;
    // Starts at the picture's own size, so nothing is stretched until the content size changes.
    setContentSize(frame->getRect().size);
    if (insets)
        setInsets(*insets);
    else
        insets_ = defaultInsets(frame->getRect().size);
    return true;
}

Insets NineSliceSprite::defaultInsets(const Size& picture) {
    // A 90 by 60 picture gets 30 at the left and right and 20 at the top and bottom.
    return {picture.width / 3, picture.height / 3, picture.width / 3, picture.height / 3};
}

bool NineSliceSprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) {
        ENGINE_WARN("nine-slice sprite: null sprite frame refused");
        return false;
    }
    frame_ = frame;
    // Borders fitted to the old picture may not suit the new one, so custom insets must be set
    // again after a swap. The content size is left alone.
    insets_ = defaultInsets(frame->getRect().size);
    return true;
}

void NineSliceSprite::setInsets(const Insets& insets) {
    Size s = getOriginalSize();
    // Borders that do not fit the picture would sample outside it.
    if (insets.left < 0 || insets.right < 0 || insets.top < 0 || insets.bottom < 0 ||
        insets.left + insets.right > s.width || insets.top + insets.bottom > s.height) {
        ENGINE_WARN("nine-slice sprite: insets do not fit a %gx%g picture; thirds kept",
                    static_cast<double>(s.width), static_cast<double>(s.height));
        // On a picture 30 wide, 20 left and 15 right make 35 and are refused. A sum of exactly 30
        // passes and leaves a middle with no width.
        insets_ = defaultInsets(s);
        return;
    }
    insets_ = insets;
}

// px and py count from the picture's bottom-left corner, with y upwards. For an unrotated 40 by 30
// frame at (10, 20) in a 100 by 100 texture, py = 0 gives v = 0.5 and py = 30 gives v = 0.2.
void NineSliceSprite::textureCoord(float px, float py, float& u, float& v) const {
    const Rect& r = frame_->getRect();
    Texture* t = frame_->getTexture();
    float tw = static_cast<float>(t->pixelsWide()), th = static_cast<float>(t->pixelsHigh());
    if (!frame_->isRotated()) {
        // Texture rows run top-down.
        u = (r.minX() + px) / tw;
        v = (r.minY() + (r.size.height - py)) / th;
    } else {
        // Stored turned a quarter clockwise: the picture's bottom edge runs down the texture.
        u = (r.minX() + py) / tw;
        // The axes trade places: py moves along the texture's columns and px down its rows, so a
        // 40 by 30 picture takes up 30 columns and 40 rows.
        v = (r.minY() + px) / th;
    }
}

void NineSliceSprite::draw(Renderer& renderer, const Affine& toWorld) {
    if (!frame_ || contentSize_.width <= 0 || contentSize_.height <= 0) return;
    Size pic = getOriginalSize();
    float l = insets_.left, r = insets_.right, b = insets_.bottom, t = insets_.top;
    float w = contentSize_.width, h = contentSize_.height;
    // Too small for both borders: shrink them together, no middle.
    if (l + r > w && l + r > 0) {
        // Borders of 30 and 30 in a width of 40 give k = 2/3 and 20 each, so both inner lines meet
        // at 20. The ratio between unequal borders is kept.
        float k = w / (l + r);
        l *= k;
        r *= k;
    }
    if (b + t > h && b + t > 0) {
        float k = h / (b + t);
        b *= k;
        t *= k;
    }
    const float xs[4] = {0, l, w - r, w};
    const float ys[4] = {0, b, h - t, h};
    // Uses the full insets, not the shrunken l, r, b and t, so a small sprite squeezes its corners
    // instead of cropping them. Line i here belongs to line i of xs and ys.
    const float pxs[4] = {0, insets_.left, pic.width - insets_.right, pic.width};
    const float pys[4] = {0, insets_.bottom, pic.height - insets_.top, pic.height};

    uint8_t a = displayedOpacity_;
    // Scales colour by opacity, rounding to the nearest step: 200 at opacity 128 becomes (25600 +
    // 127) / 255 = 100. The product is computed as int, so it does not overflow a byte.
    auto premul = [a](uint8_t c) { return static_cast<uint8_t>((c * a + 127) / 255); };
    uint8_t cr = premul(color_.r), cg = premul(color_.g), cb = premul(color_.b);
    auto vertex = [&](int i, int j) {
        Vertex vx{};
        Vec2 p = toWorld.apply({xs[i], ys[j]});
        vx.x = p.x;
        vx.y = p.y;
        vx.r = cr, vx.g = cg, vx.b = cb, vx.a = a;
        textureCoord(pxs[i], pys[j], vx.u, vx.v);
        return vx;
    };
    Quad quads[9];
    size_t n = 0;
    for (int j = 0; j < 3; ++j) {
        // Bands without height are skipped, as are columns without width below. This happens with
        // zero insets or when the borders have used up the whole size.
        if (ys[j + 1] <= ys[j]) continue;
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] <= xs[i]) continue;
            // n advances only for cells that are kept, so quads has no gaps and at most nine
            // entries.
            Quad& q = quads[n++];
            q.bl = vertex(i, j);
            q.br = vertex(i + 1, j);
            q.tl = vertex(i, j + 1);
            q.tr = vertex(i + 1, j + 1);
        }
    }
    for (size_t i = 0; i < n; ++i) renderer.drawQuad(quads[i], frame_->getTexture(), blend_);
}

}  // namespace engine
