#pragma once

#include <string>

#include "engine/scene/Sprite.h"
#include "engine/text/TextRasterizer.h"

namespace engine {

// A sprite showing text drawn with an installed or packaged font. The text is rasterised into
// an 8-bit coverage texture at the director's content scale, so it is sharp on the window, and
// drawn at its size in design points; the node's colour and opacity colour it, and its blend
// function applies as on any sprite. Content size follows the text, or is the dimensions when
// they are set (words then wrap to the width). An empty string has no texture and, without
// dimensions, zero size.
class TextLabel : public Sprite {
public:
    // Null (with a log line) for a size that is not positive or when no font is installed.
    static TextLabel* create(const std::string& text, const std::string& fontName, float fontSize);
    static TextLabel* create(const std::string& text, const std::string& fontName, float fontSize,
                             const Size& dimensions, TextAlignment align,
                             VerticalTextAlignment verticalAlign = VerticalTextAlignment::Top);

    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions, TextAlignment align,
                        VerticalTextAlignment verticalAlign);
    ~TextLabel() override;
    const char* className() const override { return "TextLabel"; }
    LayoutRole layoutRole() const override { return LayoutRole::Text; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    // Zero width: one line per '\n', as wide as the text. Zero height: as high as the text.
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextAlignment align);
    TextAlignment getHorizontalAlignment() const { return align_; }
    void setVerticalAlignment(VerticalTextAlignment align);
    VerticalTextAlignment getVerticalAlignment() const { return verticalAlign_; }

    // Texture pixels per design point the text was last drawn at.
    float renderScale() const { return renderScale_; }
    int lineCount() const { return lines_; }

    void draw(Renderer& renderer, const Affine& toWorld) override;

private:
    bool refresh();

    std::string text_;
    std::string fontName_;
    float fontSize_ = 12;
    Size dimensions_;
    TextAlignment align_ = TextAlignment::Left;
    VerticalTextAlignment verticalAlign_ = VerticalTextAlignment::Top;
    float renderScale_ = 1;
    int lines_ = 0;
    bool observing_ = false;
};

}  // namespace engine
