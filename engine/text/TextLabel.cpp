/*
 * Turns a string into one coverage texture and draws it as a single tinted quad. Text, font, box
 * and alignment are kept as fields in design points; creation and the setters store them and then
 * go through refresh(), which rasterizes at the window's content scale and converts the result
 * back to points. draw() compares the scale used then with the current one and refreshes first
 * when they differ. Between refreshes the texture is reused, and a foreground notification uploads
 * it again.
 */
#include "engine/text/TextLabel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/stage/Director.h"
#include "engine/stage/GraphicsReload.h"

namespace engine {
namespace {

// Larger text than this is a mistake, not a title; it would only make huge textures.
constexpr float kMaxFontSize = 512;

// NaN fails the first comparison and infinity the second, so neither gets through; exactly 512
// does.
bool validSize(float size) {
    return size > 0 && size <= kMaxFontSize;
}

// refresh() divides by this value, and draw() compares it with the last one. A NaN would never
// equal itself and would rasterize the text again on each draw, so unusable scales become 1.
float currentScale() {
    float s = Director::instance().getContentScale();
    return s > 0 && std::isfinite(s) ? s : 1.0f;
}

}  // namespace

TextLabel* TextLabel::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextAlignment::Left);
}

TextLabel* TextLabel::create(const std::string& text, const std::string& fontName, float fontSize,
                             const Size& dimensions, TextAlignment align,
                             VerticalTextAlignment verticalAlign) {
    auto* label = new TextLabel();
    if (!label->initWithString(text, fontName, fontSize, dimensions, align, verticalAlign)) {
        delete label;
        return nullptr;
    }
    // Only a label that initialized joins the autorelease pool, which is why the failure path
    // above can delete it directly.
    label->autorelease();
    return label;
}

bool TextLabel::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                               const Size& dimensions, TextAlignment align,
                               VerticalTextAlignment verticalAlign) {
    init();
    if (!validSize(fontSize)) {
        ENGINE_ERROR("text label \"%s\": font size %g is not usable", text.c_str(), fontSize);
        return false;
    }
    text_ = text;
    fontName_ = fontName;
    fontSize_ = fontSize;
    // Zero means the rasterized text decides that side. Negative values become zero, and so does
    // NaN, because std::max returns its first argument when the comparison is false.
    dimensions_ = {std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height)};
    align_ = align;
    verticalAlign_ = verticalAlign;
    if (!refresh()) return false;
    // Coverage textures keep their pixels; after a lost context they go up again.
    NotificationCenter::instance().addObserver(this, kComeToForegroundNotification,
                                               [this](const std::string&) {
                                                   // The field is read when the notification arrives,
                                                   // so this reloads the current texture even after
                                                   // later refreshes replaced it.
                                                   if (texture_) texture_->reload();
                                               });
    observing_ = true;
    return true;
}

TextLabel::~TextLabel() {
    // The observer's callback holds a bare pointer to this label, so it must go before the label
    // does.
    if (observing_) NotificationCenter::instance().removeAllObservers(this);
}

void TextLabel::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    refresh();
}

void TextLabel::setFontName(const std::string& fontName) {
    if (fontName == fontName_) return;
    fontName_ = fontName;
    refresh();
}

void TextLabel::setFontSize(float size) {
    if (!validSize(size)) {
        ENGINE_WARN("text label \"%s\": font size %g ignored", text_.c_str(), size);
        return;
    }
    fontSize_ = size;
    refresh();
}

void TextLabel::setDimensions(const Size& dimensions) {
    dimensions_ = {std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height)};
    refresh();
}

void TextLabel::setHorizontalAlignment(TextAlignment align) {
    if (align == align_) return;
    align_ = align;
    refresh();
}

void TextLabel::setVerticalAlignment(VerticalTextAlignment align) {
    if (align == verticalAlign_) return;
    verticalAlign_ = align;
    refresh();
}

bool TextLabel::refresh() {
    renderScale_ = currentScale();
    TextStyle style;
    style.fontName = fontName_;
    style.pixelSize = fontSize_ * renderScale_;
    style.boxWidth = static_cast<int>(std::lround(dimensions_.width * renderScale_));
    style.boxHeight = static_cast<int>(std::lround(dimensions_.height * renderScale_));
    style.align = align_;
    style.verticalAlign = verticalAlign_;
    TextBitmap bitmap;
    // On failure the previous texture and size stay. The scale is already recorded, so draw() does
    // not try again each frame.
    if (!rasterizeText(text_, style, bitmap)) return false;
    lines_ = bitmap.lines;

    Size size(static_cast<float>(bitmap.width) / renderScale_,
              static_cast<float>(bitmap.height) / renderScale_);
    // A requested side is kept exactly, free of pixel rounding: 33 points at scale 1.25 ask for 41
    // pixels, which would come back as 32.8.
    if (dimensions_.width > 0) size.width = dimensions_.width;
    if (dimensions_.height > 0) size.height = dimensions_.height;
    // Empty text leaves this null, and draw() then skips the label.
    texture_ = nullptr;
    if (bitmap.lines > 0 && !bitmap.coverage.empty())
        texture_ = Texture::createWithAlphaData(bitmap.coverage.data(), bitmap.width,
                                                bitmap.height);  // logs when it fails
    // The rectangle is in design points: the texture is drawn whole over the content box.
    rect_ = Rect(0, 0, size.width, size.height);
    rectRotated_ = false;
    setContentSize(size);
    updateOffset(Vec2());
    return true;
}

void TextLabel::draw(Renderer& renderer, const Affine& toWorld) {
    // The window's scale changed since the text was drawn: draw it again, sharp.
    if (currentScale() != renderScale_) refresh();
    if (!texture_ || contentSize_.width <= 0 || contentSize_.height <= 0) return;
    float w = contentSize_.width, h = contentSize_.height;
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;  // texture rows run top-down
    if (flipX_) std::swap(u0, u1);
    if (flipY_) std::swap(v0, v1);
    uint8_t a = displayedOpacity_;
    // Premultiplies with rounding to nearest: 3 at opacity 128 gives 511 / 255 = 2, where plain
    // division would give 1.
    auto premul = [a](uint8_t c) { return static_cast<uint8_t>((c * a + 127) / 255); };
    uint8_t r = premul(color_.r), g = premul(color_.g), b = premul(color_.b);
    auto vertex = [&](float x, float y, float u, float v) {
        Vec2 p = toWorld.apply({x, y});
        return Vertex{p.x, p.y, r, g, b, a, u, v};
    };
    // The edge at y = h takes v0, the texture's first row. Flips swap only texture coordinates, so
    // the quad's corners stay put.
    Quad q{vertex(0, h, u0, v0), vertex(0, 0, u0, v1), vertex(w, h, u1, v0), vertex(w, 0, u1, v1)};
    renderer.drawQuad(q, texture_.get(), blend_);
}

}  // namespace engine
