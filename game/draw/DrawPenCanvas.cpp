/*
 * Paints strokes by stamping small brush sprites into a render texture, closely enough to read as
 * lines. A touch goes through touchBeganAtPoint() and touchMovedAtPoint(), which draw into the
 * main layer and, for the light and double-colour pens, also into an overlay shown above it.
 * endStroke() merges the overlay into the main layer, commits the result to the undo history and
 * tells the undo listener. The brush is set in init() and setBrush() refuses null, so the touch
 * code uses it without checking.
 */
#include "game/draw/DrawPenCanvas.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Renderer.h"
#include "game/draw/ResourcesLoader.h"

namespace QuilloDraw {

namespace {

using engine::Color3B;
using engine::Sprite;
using engine::Vec2;

// Five brush types draw with this picture: normal, light (its centre line), double-colour,
// random-colour and eraser. A change to it shows in all of them.
constexpr const char* kPenBrush1 = "DrawResources/brush/pen_brush_1.png";
constexpr const char* kPenBrush2 = "DrawResources/brush/pen_brush_2.png";
constexpr const char* kPenBrush3 = "DrawResources/brush/pen_brush_3.png";
constexpr const char* kPenBrush4 = "DrawResources/brush/pen_brush_4.png";

constexpr Color3B kDefaultPenColor{166, 166, 166};
// The light pen's glow is built up by dense stamping of a nearly transparent picture.
constexpr uint8_t kGlowOpacity = 8;

// A brush sprite from a picture (or a sprite frame), scaled, tinted and blended; null (logged
// by the engine) when the picture is missing.
Sprite* brushSprite(const std::string& picture, bool isFrame, float scale, Color3B tint,
                    const engine::BlendFunc& blend, uint8_t opacity = 255) {
    Sprite* s = isFrame ? Sprite::createWithSpriteFrameName(picture) : Sprite::create(picture);
    if (!s) {
        ENGINE_ERROR("draw canvas: no brush picture %s", picture.c_str());
        return nullptr;
    }
    s->setScale(scale);
    s->setColor(tint);
    s->setOpacity(opacity);
    s->setBlendFunc(blend);
    s->setRotation(0);
    return s;
}

// A non-negative random integer below 2^31 read as degrees, kept in one turn so that the
// float rotation loses nothing.
float randomDegrees() {
    // Floats just below 2^31 are 128 apart, so the remainder is taken in double before narrowing.
    // A draw of 1000 gives 280 degrees.
    return static_cast<float>(std::fmod(static_cast<double>(lrand48()), 360));
}

}  // namespace

DrawPenCanvas* DrawPenCanvas::create(int w, int h) {
    return engine::createAutoreleased<DrawPenCanvas>(w, h);
}

bool DrawPenCanvas::init(int w, int h) {
    if (!Sprite::init()) return false;
    if (w <= 0 || h <= 0) {
        ENGINE_ERROR("draw canvas: bad size %d x %d", w, h);
        return false;
    }
    setContentSize(engine::Size(static_cast<float>(w), static_cast<float>(h)));
    Vec2 centre(w * 0.5f, h * 0.5f);

    renderTexture_ = engine::RenderTexture::create(static_cast<float>(w), static_cast<float>(h));
    auxRenderTexture_ = engine::RenderTexture::create(static_cast<float>(w), static_cast<float>(h));
    if (!renderTexture_ || !auxRenderTexture_) return false;  // the engine logged why
    renderTexture_->setPosition(centre);
    auxRenderTexture_->setPosition(centre);
    addChild(renderTexture_.get());
    addChild(auxRenderTexture_.get());  // added last: drawn above the main layer

    NormalPen* pen = NormalPen::create();
    pen->setColor(kDefaultPenColor);
    pen->setScale(1.0f);
    // Colour and scale must be set before this call, because it copies them into the brush sprite.
    setBrush(pen);
    lastPoint_ = Vec2(0, 0);
    // The blank canvas is the history's starting picture.
    history_.reset(renderTexture_->getTarget());
    return true;
}

DrawPenCanvas::~DrawPenCanvas() {
    // The dispatcher does not own its handlers; never leave it one that is gone.
    engine::TouchDispatcher::instance().removeDelegate(this);
}

void DrawPenCanvas::setBrush(Brush* brush) {
    if (!brush) {
        ENGINE_WARN("draw canvas: null brush ignored");
        return;
    }
    // Passing the brush already in use does not rebuild its sprites, so a colour or scale changed
    // on it since does not show. Pass a new brush to change the look.
    if (brush == brush_.get()) return;
    brush_ = brush;
    prepareBrushSprites();
}

void DrawPenCanvas::prepareBrushSprites() {
    const float scale = brush_->getScale();
    const engine::BlendFunc& over = engine::blend::kOver;
    // The casts below rely on each brush class fixing its own type number in its constructor.
    // Sprites 2 and 3 may stay behind from an earlier pen; the touch code only uses those that
    // belong to the current type.
    switch (brush_->getBrushType()) {
        case Brush::kNormalPen: {
            auto* pen = static_cast<NormalPen*>(brush_.get());
            setBrushSprite1(brushSprite(kPenBrush1, false, scale, pen->getColor(), over));
            break;
        }
        case Brush::kLightPen: {
            auto* pen = static_cast<LightPen*>(brush_.get());
            // Sprite 1 is the core and sprite 2 the glow, both for the main layer; sprite 3 is the
            // centre line for the overlay.
            setBrushSprite1(brushSprite(kPenBrush4, false, scale, pen->getMainColor(), over));
            setBrushSprite2(
                brushSprite(kPenBrush3, false, scale, pen->getShadowColor(), over, kGlowOpacity));
            setBrushSprite3(brushSprite(kPenBrush1, false, scale, pen->getCenterColor(), over));
            break;
        }
        case Brush::kDoubleColorPen: {
            auto* pen = static_cast<DoubleColorPen*>(brush_.get());
            // Both sprites use the same picture, so the scale alone makes the band: at brush scale
            // 0.5 the outside is drawn at 1.0 and the inside at 0.5.
            setBrushSprite1(
                brushSprite(kPenBrush1, false, 2 * scale, pen->getOutsideColor(), over));
            setBrushSprite2(brushSprite(kPenBrush1, false, scale, pen->getInsideColor(), over));
            break;
        }
        case Brush::kChalkPen: {
            auto* pen = static_cast<ChalkPen*>(brush_.get());
            setBrushSprite1(brushSprite(kPenBrush2, false, scale, pen->getColor(), over));
            break;
        }
        case Brush::kRandomColorPen:
            // Tinted afresh at every touch event.
            setBrushSprite1(brushSprite(kPenBrush1, false, scale, Color3B::white(), over));
            break;
        case Brush::kStamp: {
            auto* stamp = static_cast<Stamp*>(brush_.get());
            setBrushSprite1(brushSprite(stamp->getFileName(), true, scale, Color3B::white(), over));
            break;
        }
        case Brush::kEraser:
            // The eraser is an ordinary round of stamping; only the blend function makes it take
            // paint away.
            setBrushSprite1(
                brushSprite(kPenBrush1, false, scale, Color3B::white(), engine::blend::kErase));
            break;
        default:
            ENGINE_ERROR("draw canvas: unknown brush type %d", brush_->getBrushType());
            // Without sprite 1 an unknown type draws nothing, as the stamping helpers return on a
            // null sprite.
            setBrushSprite1(nullptr);
            break;
    }
}

void DrawPenCanvas::setStartNode(engine::Node* node) {
    if (!node || !renderTexture_) return;
    renderTexture_->begin();
    // The node itself is moved, to (160, 240) on a 320 x 480 canvas, and is drawn over whatever
    // the layer already holds.
    node->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
    node->visit(engine::Renderer::instance());
    renderTexture_->end();
    // The history starts again from this picture, so earlier strokes are no longer steps to undo.
    history_.reset(renderTexture_->getTarget());
    qnCall(undoListener_, undoSelector_, this);
}

bool DrawPenCanvas::undo() {
    // Refused while a stroke is open: part of it may still be on the overlay, and its end would
    // merge and commit that onto the restored picture.
    if (strokeActive_ || !renderTexture_) return false;
    if (!history_.undo(renderTexture_->getTarget())) return false;
    qnCall(undoListener_, undoSelector_, this);
    return true;
}

void DrawPenCanvas::stampOnce(engine::RenderTexture* layer, Sprite* sprite, const Vec2& p,
                              bool randomRotation) {
    if (!layer || !sprite) return;
    // Drawing lands in the layer only between begin() and end(), so the sprite is positioned and
    // visited inside the pair.
    layer->begin();
    sprite->setPosition(p);
    if (randomRotation) sprite->setRotation(randomDegrees());
    sprite->visit(engine::Renderer::instance());
    layer->end();
}

void DrawPenCanvas::touchBeganAtPoint(const Vec2& point) {
    lastPoint_ = point;
    // Marks a stroke for endStroke() to commit, so even a tap without movement becomes a step.
    strokeActive_ = true;
    engine::RenderTexture* main = renderTexture_.get();
    engine::RenderTexture* overlay = auxRenderTexture_.get();
    switch (brush_->getBrushType()) {
        case Brush::kNormalPen:
        case Brush::kStamp:
        case Brush::kEraser:
            stampOnce(main, brushSprite1_.get(), point, false);
            break;
        case Brush::kChalkPen:
            stampOnce(main, brushSprite1_.get(), point, true);
            break;
        case Brush::kLightPen:
            if (main) {
                main->begin();
                // Core first, glow second, in one pass over the main layer; the loop skips a
                // sprite whose picture failed to load.
                for (Sprite* s : {brushSprite1_.get(), brushSprite2_.get()}) {
                    if (!s) continue;
                    s->setPosition(point);
                    s->visit(engine::Renderer::instance());
                }
                main->end();
            }
            stampOnce(overlay, brushSprite3_.get(), point, false);
            break;
        case Brush::kDoubleColorPen:
            stampOnce(main, brushSprite1_.get(), point, false);
            stampOnce(overlay, brushSprite2_.get(), point, false);
            break;
        case Brush::kRandomColorPen:
            if (brushSprite1_)
                brushSprite1_->setColor(QNSingleton<ResourcesLoader>::instance()->randomColor());
            stampOnce(main, brushSprite1_.get(), point, false);
            break;
        default:
            break;
    }
}

int DrawPenCanvas::chalkStep() const {
    if (!brushSprite1_) return 1;
    // Chalk marks are spaced 2.5 to a brush width so the rotated grains stay visible. A picture 32
    // wide at scale 1 gives 12.8, cut to 12; a tiny brush that would give 0 uses 1, since a zero
    // step would never end the loop in drawLine().
    int step =
        static_cast<int>(brushSprite1_->getContentSize().width * brushSprite1_->getScale() / 2.5f);
    return step < 1 ? 1 : step;
}

void DrawPenCanvas::touchMovedAtPoint(const Vec2& previous, const Vec2& current) {
    engine::RenderTexture* main = renderTexture_.get();
    engine::RenderTexture* overlay = auxRenderTexture_.get();
    auto lineInto = [&](engine::RenderTexture* layer, std::initializer_list<Sprite*> sprites,
                        int step, bool randomRotation) {
        if (!layer) return;
        layer->begin();
        // Each sprite runs the whole segment before the next one starts, so the light pen's glow
        // lies over its core along the full length.
        for (Sprite* s : sprites) drawLine(previous, current, s, step, randomRotation);
        layer->end();
    };
    switch (brush_->getBrushType()) {
        case Brush::kNormalPen:
        case Brush::kEraser:
            lineInto(main, {brushSprite1_.get()}, 1, false);
            break;
        case Brush::kChalkPen:
            lineInto(main, {brushSprite1_.get()}, chalkStep(), true);
            break;
        case Brush::kLightPen:
            lineInto(main, {brushSprite1_.get(), brushSprite2_.get()}, 1, false);
            lineInto(overlay, {brushSprite3_.get()}, 1, false);
            break;
        case Brush::kDoubleColorPen:
            lineInto(main, {brushSprite1_.get()}, 1, false);
            lineInto(overlay, {brushSprite2_.get()}, 1, false);
            break;
        case Brush::kRandomColorPen:
            // One colour is chosen per move event, so the whole segment shares it and the next
            // segment gets another.
            if (brushSprite1_)
                brushSprite1_->setColor(QNSingleton<ResourcesLoader>::instance()->randomColor());
            lineInto(main, {brushSprite1_.get()}, 1, false);
            break;
        default:  // a stamp is placed once per touch
            lastPoint_ = current;
            return;
    }
    // Set here as well, so movement is committed even when no touch-began came before it.
    strokeActive_ = true;
    lastPoint_ = current;
}

void DrawPenCanvas::drawLine(const Vec2& from, const Vec2& to, Sprite* sprite, int step,
                             bool randomRotation) {
    if (!sprite) return;
    if (step < 1) step = 1;
    float dx = to.x - from.x, dy = to.y - from.y;
    float d = std::sqrt(dx * dx + dy * dy);
    // One stamp position per whole unit of length, thinned by step. From (0, 0) to (3, 4) the
    // length is 5 and t runs 0, 0.2, 0.4, 0.6, 0.8; with step 12 only the start is stamped. The
    // end point is left out because the next segment starts there.
    int count;
    if (d < 1.0f) {
        count = 1;
        // A segment shorter than one unit gets a single stamp at its start, and a length of 1
        // avoids dividing by zero when the finger has not moved.
        d = 1.0f;
    } else {
        count = static_cast<int>(d);
    }
    engine::Renderer& renderer = engine::Renderer::instance();
    for (int i = 0; i < count; i += step) {
        float t = static_cast<float>(i) / d;
        sprite->setPosition(Vec2(from.x + dx * t, from.y + dy * t));
        if (randomRotation) sprite->setRotation(randomDegrees());
        sprite->visit(renderer);
    }
}

void DrawPenCanvas::touchesBegan(engine::TouchSet& touches, engine::Event*) {
    engine::Touch* touch = touches.first();
    if (!touch) return;
    touchBeganAtPoint(touch->location());
}

void DrawPenCanvas::touchesMoved(engine::TouchSet& touches, engine::Event*) {
    // Leaves a stamp's touch without any line work, since its picture was placed when the touch
    // began.
    if (brush_->getBrushType() == Brush::kStamp) return;
    engine::Touch* touch = touches.first();
    if (!touch) return;
    Vec2 previous = lastPoint_;
    // (0, 0) stands for no last point, as set by init() and endStroke(); the touch's own previous
    // location is used then.
    if (previous.x == 0 && previous.y == 0) previous = touch->previousLocation();
    touchMovedAtPoint(previous, touch->location());
}

void DrawPenCanvas::touchesEnded(engine::TouchSet&, engine::Event*) {
    endStroke();
}

// A cancelled touch ends its stroke like a lift would, so the overlay is never left unmerged.
void DrawPenCanvas::touchesCancelled(engine::TouchSet&, engine::Event*) {
    endStroke();
}

void DrawPenCanvas::endStroke() {
    if (renderTexture_ && auxRenderTexture_) {
        // The merge comes before the commit, so the saved step includes the centre or inside line.
        // It runs even with no stroke open, when the overlay is normally empty.
        renderTexture_->begin();
        auxRenderTexture_->getSprite()->visit(engine::Renderer::instance());
        renderTexture_->end();
        // Cleared to transparent after merging; otherwise the next stroke's end would paint this
        // line again, over anything drawn or erased since.
        auxRenderTexture_->clear(0, 0, 0, 0);
    }
    lastPoint_ = Vec2(0, 0);
    if (!strokeActive_) return;
    // Lowered before the listener is called, so an undo() made from that call is not refused.
    strokeActive_ = false;
    // A stroke that changed nothing (the eraser over bare canvas) is no step.
    if (renderTexture_) history_.commit(renderTexture_->getTarget());
    // Told after the commit, so the listener finds the history up to date.
    qnCall(undoListener_, undoSelector_, this);
}

}  // namespace QuilloDraw
