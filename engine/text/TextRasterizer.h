#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class TextAlignment { Left, Center, Right };
enum class VerticalTextAlignment { Top, Center, Bottom };

// 8-bit coverage of laid-out text, rows top-down.
struct TextBitmap {
    int width = 0;
    int height = 0;
    int lines = 0;
    std::vector<uint8_t> coverage;
};

struct TextStyle {
    std::string fontName;
    float pixelSize = 12;  // em size in pixels
    // A box in pixels: a width > 0 wraps words to it, a height > 0 clips to it; 0 fits the text.
    int boxWidth = 0;
    int boxHeight = 0;
    TextAlignment align = TextAlignment::Left;
    VerticalTextAlignment verticalAlign = VerticalTextAlignment::Top;
};

// Lays out UTF-8 text ('\n' breaks a line) with FreeType and draws its coverage. Empty text
// gives an empty bitmap the size of the box. False (with a log line) when no font can draw it.
bool rasterizeText(const std::string& text, const TextStyle& style, TextBitmap& out);

}  // namespace engine
