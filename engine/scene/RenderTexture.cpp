/*
 * Lets nodes be drawn into an offscreen target and shows the result as part of the scene. The
 * design size is turned into pixels with the director's content scale, and a sprite over the
 * target's texture shows them back at design size. That sprite is not a child: draw() visits it by
 * hand and skips it while the target is being drawn into. Two app notifications carry the pixels
 * over a lost context: they are saved on the way to the background and reloaded on return if the
 * context generation has changed.
 */
#include "engine/scene/RenderTexture.h"

#include <cmath>

#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/stage/Director.h"
#include "engine/stage/GraphicsReload.h"

namespace engine {

namespace {

// Shows a render target's whole texture at the target's design size. The target's rows run
// bottom-up, so v grows upwards here, unlike in a picture loaded from a file.
class TargetSprite : public Sprite {
public:
    static TargetSprite* create(Texture* texture, const Size& designSize) {
        return createAutoreleased<TargetSprite>(texture, designSize);
    }
    using Sprite::init;
    bool init(Texture* texture, const Size& designSize) {
        if (!initWithTexture(texture)) return false;
        // initWithTexture() takes the content size from the texture, so the design size has to be
        // set after it.
        setContentSize(designSize);
        return true;
    }
    const char* className() const override { return "RenderTextureSprite"; }

    void draw(Renderer& renderer, const Affine& toWorld) override {
        if (!texture_) return;
        // Stretches the whole texture over the content size and ignores the sprite's rect and
        // offset, so a texture rect set on this sprite affects it only through the content size.
        float w = contentSize_.width, h = contentSize_.height;
        float u0 = 0, u1 = 1, v0 = 0, v1 = 1;  // v0 at the bottom edge
        if (flipX_) std::swap(u0, u1);
        if (flipY_) std::swap(v0, v1);
        Quad q{};
        q.bl = {0, 0, 0, 0, 0, 0, u0, v0};
        q.br = {w, 0, 0, 0, 0, 0, u1, v0};
        q.tl = {0, h, 0, 0, 0, 0, u0, v1};
        q.tr = {w, h, 0, 0, 0, 0, u1, v1};
        uint8_t a = displayedOpacity_;
        auto premul = [a](uint8_t c) { return static_cast<uint8_t>((c * a + 127) / 255); };
        uint8_t r = premul(color_.r), g = premul(color_.g), b = premul(color_.b);
        for (Vertex* v : {&q.tl, &q.bl, &q.tr, &q.br}) {
            Vec2 p = toWorld.apply({v->x, v->y});
            v->x = p.x;
            v->y = p.y;
            v->r = r, v->g = g, v->b = b, v->a = a;
        }
        renderer.drawQuad(q, texture_.get(), blend_);
    }
};

// Rounds to whole pixels, but never below one: 33 points at scale 1.5 are 49.5 and become 50,
// while 0.2 points at scale 1 would round to 0 and become 1.
int pixelsFor(float designPoints, float scale) {
    return std::max(1, static_cast<int>(std::lround(designPoints * scale)));
}

}  // namespace

RenderTexture* RenderTexture::create(float w, float h) {
    return createAutoreleased<RenderTexture>(w, h);
}

bool RenderTexture::init(float w, float h) {
    if (!Node::init()) return false;
    // The test is negated so that NaN, which fails the comparison, is rejected along with zero and
    // negative sizes.
    if (!(w > 0 && h > 0)) {
        ENGINE_ERROR("render texture: bad size %g x %g", w, h);
        return false;
    }
    float scale = Director::instance().getContentScale();
    target_ = RenderTarget::create(pixelsFor(w, scale), pixelsFor(h, scale), w, h);
    if (!target_) return false;  // the target logged why
    sprite_ = TargetSprite::create(target_->texture(), Size(w, h));
    if (!sprite_) return false;
    contextGeneration_ = Renderer::instance().contextGeneration();
    setContentSize(Size(w, h));
    setAnchorPoint(Vec2(0.5f, 0.5f));
    sprite_->setPosition(Vec2(w * 0.5f, h * 0.5f));

    // Registered last, so a failed init leaves no observer behind. The callbacks hold a bare this,
    // which is why the destructor removes them.
    NotificationCenter& center = NotificationCenter::instance();
    center.addObserver(this, kWillEnterBackgroundNotification,
                       [this](const std::string&) { willEnterBackground(); });
    center.addObserver(this, kComeToForegroundNotification,
                       [this](const std::string&) { comeToForeground(); });
    return true;
}

RenderTexture::~RenderTexture() {
    NotificationCenter::instance().removeAllObservers(this);
}

void RenderTexture::begin() {
    if (target_) target_->begin();
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    if (target_) target_->beginWithClear(Color4F(r, g, b, a));
}

void RenderTexture::end() {
    if (target_) target_->end();
}

void RenderTexture::clear(float r, float g, float b, float a) {
    if (target_) target_->clear(Color4F(r, g, b, a));
}

Image* RenderTexture::newImage() {
    return target_ ? target_->newImage() : nullptr;
}

bool RenderTexture::saveToFile(const std::string& path, bool withAlpha) {
    if (path.empty()) {
        ENGINE_ERROR("render texture: save without a file name");
        return false;
    }
    Image* image = newImage();
    if (!image) return false;
    // The two parts are joined without a separator, so the writable path has to end in one. An
    // empty name would give just the directory, hence the check above.
    std::string full = path[0] == '/' ? path : FileUtils::instance().getWritablePath() + path;
    return image->saveToFile(full, withAlpha);
}

void RenderTexture::draw(Renderer& renderer, const Affine& toWorld) {
    // A texture cannot be read while it is being drawn into.
    if (!sprite_ || isDrawing()) return;
    sprite_->visit(renderer, toWorld, displayedOpacity_);
}

void RenderTexture::willEnterBackground() {
    if (target_ && !target_->saveContents())
        ENGINE_WARN("render texture: could not keep its pixels before going to the background");
}

void RenderTexture::comeToForeground() {
    Renderer& renderer = Renderer::instance();
    // Only a new context needs the pixels put back; the old one still holds them.
    if (!target_ || contextGeneration_ == renderer.contextGeneration()) return;
    // Noted before the reload, so a failed reload is not tried again on a later return with the
    // same context.
    contextGeneration_ = renderer.contextGeneration();
    if (!target_->reload()) ENGINE_ERROR("render texture: reload after a lost context failed");
}

}  // namespace engine
