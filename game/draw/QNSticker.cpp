/*
 * Gives a sprite a sticker look by rendering an outline and a shadow of it into textures and
 * stacking the three as children. initWithSprite and the sprite, border and shadow setters store
 * their values and call reload, which rebuilds the border first, then the shadow, then sizes and
 * positions. The textures are snapshots, so a later change to the sprite's scale or picture shows
 * in them only after another reload. setColor tints the existing pictures without rebuilding.
 */
#include "game/draw/QNSticker.h"

#include <cmath>

#include "engine/render/Renderer.h"

namespace QuilloDraw {

using engine::Color4F;
using engine::RenderTexture;
using engine::Size;
using engine::Vec2;

namespace {

bool sameColor(const Color4F& a, const Color4F& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Absolute scales keep a mirrored node's size positive: 100 by 50 at scale -2 by 1 gives 200 by
// 50.
Size drawnSize(const engine::Node* node) {
    Size s = node->getContentSize();
    return {s.width * std::fabs(node->getScaleX()), s.height * std::fabs(node->getScaleY())};
}

// The sprite that carries a node's picture and blend: the node itself or a render texture's.
engine::Sprite* pictureOf(engine::Node* node) {
    if (auto* texture = dynamic_cast<RenderTexture*>(node)) return texture->getSprite();
    return dynamic_cast<engine::Sprite*>(node);
}

// A picture of the node's size holding the colour only where the node is opaque. The node is
// drawn centred into a picture cleared to the colour with a blend that keeps the colour by the
// node's alpha; its anchor, position, visibility and blend are put back afterwards.
RenderTexture* silhouette(engine::Node* node, const Color4F& color) {
    Size size = drawnSize(node);
    RenderTexture* texture = RenderTexture::create(size.width, size.height);
    if (!texture) return nullptr;
    engine::Sprite* picture = pictureOf(node);
    Vec2 anchor = node->getAnchorPoint(), position = node->getPosition();
    bool visible = node->isVisible();
    engine::BlendFunc blend = picture ? picture->getBlendFunc() : engine::blend::kOver;
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(size.width / 2, size.height / 2);
    // A hidden node is shown for this one visit, so its silhouette is not empty.
    node->setVisible(true);
    if (picture) picture->setBlendFunc(engine::blend::kSilhouette);
    texture->beginWithClear(color.r, color.g, color.b, color.a);
    node->visit(engine::Renderer::instance());
    texture->end();
    if (picture) picture->setBlendFunc(blend);
    node->setVisible(visible);
    node->setPosition(position);
    node->setAnchorPoint(anchor);
    return texture;
}

}  // namespace

QNSticker* QNSticker::create(engine::Sprite* sprite, float borderWidth, const Color4F& borderColor,
                             const Size& shadowOffset, const Color4F& shadowColor) {
    auto* sticker = new QNSticker();
    if (!sticker->initWithSprite(sprite, borderWidth, borderColor, shadowOffset, shadowColor)) {
        delete sticker;
        return nullptr;
    }
    sticker->autorelease();
    return sticker;
}

bool QNSticker::initWithSprite(engine::Sprite* sprite, float borderWidth,
                               const Color4F& borderColor, const Size& shadowOffset,
                               const Color4F& shadowColor) {
    if (!Sprite::init()) return false;
    // Stored directly, not through the setters, so that the pictures are built once.
    sprite_ = sprite;
    borderWidth_ = borderWidth;
    borderColor_ = borderColor;
    shadowOffset_ = shadowOffset;
    shadowColor_ = shadowColor;
    reload();
    return true;
}

void QNSticker::setSprite(engine::Sprite* sprite) {
    // The old sprite has to leave here, since reload detaches only the one now held. Setting the
    // same sprite again forces a rebuild, which the border and shadow setters skip for an
    // unchanged value.
    if (sprite_ && sprite_->getParent() == this) sprite_->removeFromParentAndCleanup(false);
    sprite_ = sprite;
    reload();
}

void QNSticker::setBorderWidth(float width) {
    if (width == borderWidth_) return;
    borderWidth_ = width;
    reload();
}

void QNSticker::setBorderColor(const Color4F& color) {
    if (sameColor(color, borderColor_)) return;
    borderColor_ = color;
    reload();
}

void QNSticker::setShadowOffset(const Size& offset) {
    if (offset.width == shadowOffset_.width && offset.height == shadowOffset_.height) return;
    shadowOffset_ = offset;
    reload();
}

void QNSticker::setShadowColor(const Color4F& color) {
    if (sameColor(color, shadowColor_)) return;
    shadowColor_ = color;
    reload();
}

void QNSticker::setColor(const engine::Color3B& color) {
    Sprite::setColor(color);
    if (sprite_) sprite_->setColor(color);
    if (border_) border_->getSprite()->setColor(color);
    if (shadow_) shadow_->getSprite()->setColor(color);
}

void QNSticker::reload() {
    // The sprite is taken out without cleanup because the same node is added again at the end.
    if (sprite_ && sprite_->getParent()) sprite_->removeFromParentAndCleanup(false);
    if (border_ && border_->getParent()) border_->removeFromParentAndCleanup(false);
    if (shadow_ && shadow_->getParent()) shadow_->removeFromParentAndCleanup(false);
    border_ = nullptr;
    shadow_ = nullptr;

    float b = borderWidth_;
    if (b != 0 && sprite_) {
        if (engine::RefPtr<RenderTexture> outline = silhouette(sprite_.get(), borderColor_)) {
            Size s = outline->getContentSize();
            // Leaves room for the border on both sides: 100 by 80 with a width of 5 gives 110 by
            // 90.
            border_ = RenderTexture::create(s.width + 2 * b, s.height + 2 * b);
            if (border_) {
                border_->begin();
                for (int i = 0; i < kBorderSteps; ++i) {
                    // Stamps the outline at even angles round a circle of radius b, starting
                    // straight up. For the sizes above the centre is (55, 45) and the first copy
                    // lands at (55, 50).
                    double theta = (360.0 / kBorderSteps) * i * M_PI / 180.0;
                    outline->setPosition(
                        b + s.width / 2 + b * static_cast<float>(std::sin(theta)),
                        b + s.height / 2 + b * static_cast<float>(std::cos(theta)));
                    outline->visit(engine::Renderer::instance());
                }
                border_->end();
                border_->setVisible(sprite_->isVisible());
            }
        }
    }
    // Truncated towards zero to whole units, so 2.7 becomes 2 and -2.7 becomes -2.
    auto ox = static_cast<float>(static_cast<int>(shadowOffset_.width));
    auto oy = static_cast<float>(static_cast<int>(shadowOffset_.height));
    if ((shadowOffset_.width != 0 || shadowOffset_.height != 0) && sprite_) {
        // With a border, the shadow follows the bordered shape, not the bare sprite.
        engine::Node* source = border_ ? static_cast<engine::Node*>(border_.get()) : sprite_.get();
        shadow_ = silhouette(source, shadowColor_);
    }

    Size size;
    if (shadow_) {
        Size s = shadow_->getContentSize();
        // Grows by the offset whatever its sign: 110 by 90 with an offset of (4, -6) gives 114 by
        // 96.
        size = Size(s.width + std::fabs(ox), s.height + std::fabs(oy));
    } else if (border_) {
        size = border_->getContentSize();
    } else if (sprite_) {
        size = drawnSize(sprite_.get());
    }
    setContentSize(size);

    // Picture and shadow each move half the offset away from the centre, in opposite directions.
    // In 114 by 96 the picture sits at (55, 51) and the shadow at (59, 45), which is (4, -6)
    // apart, and both just fit.
    Vec2 at((size.width - ox) / 2, (size.height - oy) / 2);
    if (shadow_) {
        shadow_->setPosition((size.width + ox) / 2, (size.height + oy) / 2);
        // Higher z is drawn later: shadow at the back, then border, then sprite.
        addChild(shadow_.get(), 1);
    }
    if (border_) {
        border_->setPosition(at);
        addChild(border_.get(), 2);
    }
    if (sprite_) {
        sprite_->setAnchorPoint({0.5f, 0.5f});
        sprite_->setPosition(at);
        addChild(sprite_.get(), 3);
    }
    // The new pictures take the sticker's colour; the sprite keeps its own until it is set.
    if (border_) border_->getSprite()->setColor(getColor());
    if (shadow_) shadow_->getSprite()->setColor(getColor());
}

}  // namespace QuilloDraw
