/*
 * Draws a cut-out of a sprite as one textured quad. Percentage, mid-point and rate are only
 * stored; each draw works out the box afresh through shownFractions, crops the sprite's quad to it
 * and interpolates the texture coordinates. The sprite is held but not added as a child: it
 * supplies the quad, texture, colour, opacity and blend mode, so a change made to it directly
 * shows at the next draw.
 */
#include "engine/ui/ProgressBar.h"

#include "engine/core/Log.h"

namespace engine {

ProgressBar* ProgressBar::create(Sprite* sprite) {
    auto* bar = new ProgressBar();
    if (!bar->initWithSprite(sprite)) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool ProgressBar::initWithSprite(Sprite* sprite) {
    if (!sprite) {
        ENGINE_WARN("progress bar: no sprite given");
        return false;
    }
    if (!Node::init()) return false;
    anchorPoint_ = {0.5f, 0.5f};
    setSprite(sprite);
    return true;
}

void ProgressBar::setSprite(Sprite* sprite) {
    if (!sprite) {
        ENGINE_WARN("progress bar: null sprite refused");
        return;
    }
    // Size, colour and opacity are copied once, here. After resizing the sprite, set it again so
    // that the bar's own content size follows.
    sprite_ = sprite;
    setContentSize(sprite->getContentSize());
    color_ = sprite->getColor();
    opacity_ = sprite->getOpacity();
}

void ProgressBar::setPercentage(float percentage) {
    percentage_ = clampValue(percentage, 0.0f, 100.0f);
}

void ProgressBar::setMidpoint(Vec2 midpoint) {
    midpoint_ = {clampValue(midpoint.x, 0.0f, 1.0f), clampValue(midpoint.y, 0.0f, 1.0f)};
}

void ProgressBar::setBarChangeRate(Vec2 rate) {
    rate_ = {clampValue(rate.x, 0.0f, 1.0f), clampValue(rate.y, 0.0f, 1.0f)};
}

// draw reads the colour from the sprite, so the node's value alone would change nothing on screen.
// setOpacity forwards for the same reason.
void ProgressBar::setColor(const Color3B& c) {
    Node::setColor(c);
    if (sprite_) sprite_->setColor(c);
}

void ProgressBar::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    if (sprite_) sprite_->setOpacity(opacity);
}

void ProgressBar::shownFractions(Vec2& lower, Vec2& upper) const {
    float alpha = percentage_ / 100;
    // Along an axis with rate 1 the box is alpha long, with rate 0 it is whole.
    auto span = [alpha](float mid, float rate, float& lo, float& hi) {
        // At 25 percent with rate 1, half is 0.125: mid-point 0.5 gives 0.375 to 0.625, while
        // mid-point 0 gives -0.125 to 0.125, which the shift below turns into 0 to 0.25.
        float half = ((1 - rate) + alpha * rate) / 2;
        lo = mid - half;
        hi = mid + half;
        if (lo < 0) {
            hi -= lo;
            lo = 0;
        }
        if (hi > 1) {
            lo -= hi - 1;
            hi = 1;
        }
        lo = clampValue(lo, 0.0f, 1.0f);
    };
    span(midpoint_.x, rate_.x, lower.x, upper.x);
    span(midpoint_.y, rate_.y, lower.y, upper.y);
}

void ProgressBar::draw(Renderer& renderer, const Affine& toWorld) {
    if (!sprite_ || !sprite_->getTexture()) return;
    Vec2 lo, hi;
    shownFractions(lo, hi);
    if (hi.x <= lo.x || hi.y <= lo.y) return;
    // The box in the sprite's content space, with texture coordinates interpolated across the
    // sprite's own quad (which knows trimming, rotation and flips).
    Quad full = sprite_->localQuad();
    Size cs = sprite_->getContentSize();
    float qx0 = full.bl.x, qy0 = full.bl.y, qx1 = full.tr.x, qy1 = full.tr.y;
    float qw = qx1 - qx0, qh = qy1 - qy0;
    if (qw <= 0 || qh <= 0) return;
    // Fractions count over the whole content size, but the quad may cover less of it. With a
    // content width of 100 and a quad from 10 to 90, the left half shows 10 to 50.
    float bx0 = std::max(lo.x * cs.width, qx0), bx1 = std::min(hi.x * cs.width, qx1);
    float by0 = std::max(lo.y * cs.height, qy0), by1 = std::min(hi.y * cs.height, qy1);
    if (bx1 <= bx0 || by1 <= by0) return;

    uint8_t a = static_cast<uint8_t>((sprite_->getOpacity() * displayedOpacity_ + 127) / 255);
    // Colours are multiplied by alpha, and adding 127 rounds to nearest: 200 at alpha 128 becomes
    // 100.
    auto premul = [a](uint8_t c) { return static_cast<uint8_t>((c * a + 127) / 255); };
    const Color3B& c = sprite_->getColor();
    auto corner = [&](float x, float y) {
        float s = (x - qx0) / qw, t = (y - qy0) / qh;
        Vertex v{};
        // Bilinear across the quad's corners.
        auto lerp = [](float p, float q, float k) { return p + (q - p) * k; };
        float ub = lerp(full.bl.u, full.br.u, s), ut = lerp(full.tl.u, full.tr.u, s);
        float vb = lerp(full.bl.v, full.br.v, s), vt = lerp(full.tl.v, full.tr.v, s);
        v.u = lerp(ub, ut, t);
        v.v = lerp(vb, vt, t);
        Vec2 p = toWorld.apply({x, y});
        v.x = p.x;
        v.y = p.y;
        v.r = premul(c.r), v.g = premul(c.g), v.b = premul(c.b), v.a = a;
        return v;
    };
    Quad q;
    q.bl = corner(bx0, by0);
    q.br = corner(bx1, by0);
    q.tl = corner(bx0, by1);
    q.tr = corner(bx1, by1);
    renderer.drawQuad(q, sprite_->getTexture(), sprite_->getBlendFunc());
}

}  // namespace engine
