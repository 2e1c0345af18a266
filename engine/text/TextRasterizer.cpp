#include "engine/text/TextRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/text/FontLibrary.h"

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= s.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok || cp > 0x10FFFF) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

struct Glyph {
    FT_Face face = nullptr;  // the font it came from: kerning pairs only within one font
    unsigned index = 0;
    float advance = 0;  // pixels
    int left = 0, top = 0;
    int width = 0, rows = 0;
    std::vector<uint8_t> pixels;
};

class GlyphSet {
public:
    GlyphSet(FT_Face face, FT_F26Dot6 size) : face_(face), size_(size) { sized_.push_back(face); }

    const Glyph& get(char32_t cp) {
        auto it = glyphs_.find(cp);
        if (it != glyphs_.end()) return it->second;
        Glyph& g = glyphs_[cp];
        g.face = face_;
        g.index = FT_Get_Char_Index(face_, cp);
        if (g.index == 0 && cp >= 0x20) {
            // Characters the font lacks come from a font that has them, at the same size.
            FT_Face other = FontLibrary::instance().faceForCharacter(cp);
            if (other && use(other)) {
                g.face = other;
                g.index = FT_Get_Char_Index(other, cp);
            }
        }
        if (FT_Load_Glyph(g.face, g.index, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP) != 0) return g;
        FT_GlyphSlot slot = g.face->glyph;
        g.advance = static_cast<float>(slot->advance.x) / 64.0f;
        const FT_Bitmap& bm = slot->bitmap;
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) return g;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(bm.width);
        g.rows = static_cast<int>(bm.rows);
        g.pixels.resize(static_cast<size_t>(g.width) * g.rows);
        for (int y = 0; y < g.rows; ++y)
            std::copy_n(bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch, g.width,
                        g.pixels.begin() + static_cast<ptrdiff_t>(y) * g.width);
        return g;
    }

    float kerning(const Glyph& left, const Glyph& right) const {
        if (left.face != right.face || !FT_HAS_KERNING(left.face) || !left.index || !right.index)
            return 0;
        FT_Vector k{};
        if (FT_Get_Kerning(left.face, left.index, right.index, FT_KERNING_DEFAULT, &k) != 0)
            return 0;
        return static_cast<float>(k.x) / 64.0f;
    }

private:
    // Faces are shared between labels, so each is set to this text's size before its first use.
    bool use(FT_Face face) {
        if (std::find(sized_.begin(), sized_.end(), face) != sized_.end()) return true;
        if (FT_Set_Char_Size(face, 0, size_, 72, 72) != 0) return false;
        sized_.push_back(face);
        return true;
    }

    FT_Face face_;
    FT_F26Dot6 size_;
    std::vector<FT_Face> sized_;
    std::unordered_map<char32_t, Glyph> glyphs_;
};

// How far a run of text reaches from its pen start: ink may start left of it ('j') and end
// right of its last advance (italics).
struct Extent {
    float left = 0, right = 0;
    float width() const { return right - left; }
};

struct Line {
    std::u32string text;
    Extent extent;
};

Extent measureExtent(GlyphSet& glyphs, const std::u32string& text) {
    Extent e;
    float pen = 0;
    const Glyph* prev = nullptr;
    for (char32_t cp : text) {
        const Glyph& g = glyphs.get(cp);
        if (prev) pen += glyphs.kerning(*prev, g);
        if (g.width > 0) {
            e.left = std::min(e.left, pen + static_cast<float>(g.left));
            e.right = std::max(e.right, pen + static_cast<float>(g.left + g.width));
        }
        pen += g.advance;
        prev = &g;
    }
    e.right = std::max(e.right, pen);
    return e;
}

float measure(GlyphSet& glyphs, const std::u32string& text) {
    return measureExtent(glyphs, text).width();
}

std::u32string trimmedRight(const std::u32string& s) {
    size_t end = s.find_last_not_of(U' ');
    return end == std::u32string::npos ? std::u32string() : s.substr(0, end + 1);
}

// Greedy word wrap of one paragraph; a word wider than the box breaks between characters.
void wrapParagraph(GlyphSet& glyphs, const std::u32string& para, float maxWidth,
                   std::vector<Line>& lines) {
    if (maxWidth <= 0) {
        lines.push_back({para, measureExtent(glyphs, para)});
        return;
    }
    std::u32string current;
    size_t i = 0;
    auto flush = [&] {
        std::u32string t = trimmedRight(current);
        lines.push_back({t, measureExtent(glyphs, t)});
        current.clear();
    };
    while (i < para.size()) {
        size_t wordEnd = para.find(U' ', i);
        if (wordEnd == std::u32string::npos) wordEnd = para.size();
        size_t spaceEnd = para.find_first_not_of(U' ', wordEnd);
        if (spaceEnd == std::u32string::npos) spaceEnd = para.size();
        std::u32string word = para.substr(i, wordEnd - i);
        std::u32string candidate = current + word;
        if (measure(glyphs, candidate) <= maxWidth) {
            current = candidate + para.substr(wordEnd, spaceEnd - wordEnd);
        } else if (!trimmedRight(current).empty()) {
            flush();
            continue;  // the word starts the next line
        } else {
            // The word alone is too wide: as many characters as fit, at least one.
            size_t n = 1;
            while (n < word.size() && measure(glyphs, word.substr(0, n + 1)) <= maxWidth) ++n;
            current = word.substr(0, n);
            flush();
            i += n;
            continue;
        }
        i = spaceEnd;
    }
    if (!current.empty() || lines.empty() || para.empty()) flush();
}

void blit(const Glyph& g, int x, int y, TextBitmap& out) {
    for (int row = 0; row < g.rows; ++row) {
        int ty = y + row;
        if (ty < 0 || ty >= out.height) continue;
        for (int col = 0; col < g.width; ++col) {
            int tx = x + col;
            if (tx < 0 || tx >= out.width) continue;
            uint8_t& dst = out.coverage[static_cast<size_t>(ty) * out.width + tx];
            dst = std::max(dst, g.pixels[static_cast<size_t>(row) * g.width + col]);
        }
    }
}

}  // namespace

bool rasterizeText(const std::string& text, const TextStyle& style, TextBitmap& out) {
    out = TextBitmap();
    FT_Face face = FontLibrary::instance().faceFor(style.fontName);
    if (!face) return false;
    float pixelSize = std::clamp(style.pixelSize, 1.0f, 1024.0f);
    auto size = static_cast<FT_F26Dot6>(std::lround(pixelSize * 64));
    if (FT_Set_Char_Size(face, 0, size, 72, 72) != 0) {
        ENGINE_ERROR("font \"%s\": cannot use size %.1f", style.fontName.c_str(), pixelSize);
        return false;
    }
    GlyphSet glyphs(face, size);

    std::vector<Line> lines;
    if (!text.empty()) {
        std::u32string all = decodeUtf8(text);
        all.erase(std::remove(all.begin(), all.end(), U'\r'), all.end());
        size_t start = 0;
        while (true) {
            size_t nl = all.find(U'\n', start);
            std::u32string para = all.substr(start, nl == std::u32string::npos ? nl : nl - start);
            wrapParagraph(glyphs, para, static_cast<float>(style.boxWidth), lines);
            if (nl == std::u32string::npos) break;
            start = nl + 1;
        }
    }

    const FT_Size_Metrics& m = face->size->metrics;
    int lineHeight = static_cast<int>(std::ceil(static_cast<float>(m.height) / 64.0f));
    int ascender = static_cast<int>(std::ceil(static_cast<float>(m.ascender) / 64.0f));
    float widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.extent.width());
    int textHeight = lineHeight * static_cast<int>(lines.size());
    out.lines = static_cast<int>(lines.size());
    out.width = style.boxWidth > 0 ? style.boxWidth : static_cast<int>(std::ceil(widest));
    out.height = style.boxHeight > 0 ? style.boxHeight : textHeight;
    if (lines.empty() && style.boxWidth <= 0) out.width = 0;
    if (lines.empty() && style.boxHeight <= 0) out.height = 0;
    out.coverage.assign(static_cast<size_t>(out.width) * out.height, 0);
    if (out.coverage.empty()) return true;

    int top = 0;
    if (style.verticalAlign == VerticalTextAlignment::Center) top = (out.height - textHeight) / 2;
    if (style.verticalAlign == VerticalTextAlignment::Bottom) top = out.height - textHeight;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        float x = 0;
        float w = line.extent.width();
        if (style.align == TextAlignment::Center) x = (out.width - w) * 0.5f;
        if (style.align == TextAlignment::Right) x = out.width - w;
        x -= line.extent.left;
        int baseline = top + static_cast<int>(i) * lineHeight + ascender;
        const Glyph* prev = nullptr;
        for (char32_t cp : line.text) {
            const Glyph& g = glyphs.get(cp);
            if (prev) x += glyphs.kerning(*prev, g);
            if (g.width > 0)
                blit(g, static_cast<int>(std::lround(x)) + g.left, baseline - g.top, out);
            x += g.advance;
            prev = &g;
        }
    }
    return true;
}

}  // namespace engine
