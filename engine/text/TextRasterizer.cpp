/*
 * Turns a UTF-8 string into a coverage bitmap: decode, split at '\n', wrap each paragraph, shape
 * the candidate lines, then size the bitmap and draw the glyphs. One Shaper lives for the length
 * of a rasterizeText call and is handed to wrapping, measuring and drawing, so these share its
 * HarfBuzz fonts, fallback choices and rendered glyphs. The requested face must have its final
 * size before the Shaper shapes anything, because fonts and glyph images take the size the face
 * has when they are made. Measuring and drawing read the same glyph images, so a line's measured
 * width agrees with its ink.
 */
#include "engine/text/TextRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>
#include <linebreak.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/text/FontLibrary.h"

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes by lead byte. For the bytes E2 82 AC, E2 >> 4 is 14, so two bytes follow; the lead keeps
// its low bits (2), and each following byte shifts in six more: 2, then 0x82, then 0x20AC. Bad
// input never fails the call: it becomes kReplacement.
std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A byte that cannot lead a sequence, or a sequence cut off by the end of the string. Only
        // this one byte is consumed, so decoding picks up again at the next valid lead byte.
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

// A glyph's coverage, as FreeType renders it.
struct GlyphImage {
    int left = 0, top = 0;
    int width = 0, rows = 0;
    std::vector<uint8_t> pixels;
};

// One glyph of shaped text: which font, which glyph, where it sits relative to the pen
// (pixels), and the character it starts.
struct ShapedGlyph {
    FT_Face face = nullptr;
    unsigned index = 0;
    size_t cluster = 0;
    float advance = 0, xOffset = 0, yOffset = 0;
};

// Shapes text with HarfBuzz, font by font: each character comes from the requested font, or
// from an installed font that has it when the requested one lacks it (Japanese in a Latin
// font). Faces are shared between labels, so each is set to this text's size before use.
class Shaper {
public:
    Shaper(FT_Face face, FT_F26Dot6 size) : primary_(face), size_(size) {}
    ~Shaper() {
        // Each font holds a reference on its face from hb_ft_font_create_referenced; destroying
        // the font gives it back.
        for (auto& [face, font] : fonts_) hb_font_destroy(font);
        if (buffer_) hb_buffer_destroy(buffer_);
    }
    Shaper(const Shaper&) = delete;
    Shaper& operator=(const Shaper&) = delete;

    std::vector<ShapedGlyph> shape(const std::u32string& text) {
        std::vector<ShapedGlyph> out;
        size_t i = 0;
        while (i < text.size()) {
            // A run is the longest stretch served by one face, since HarfBuzz shapes with a single
            // font at a time. Latin text with two ideographs in its middle, missing from the
            // primary font, makes three runs.
            FT_Face face = faceFor(text[i]);
            size_t end = i + 1;
            while (end < text.size() && faceFor(text[end]) == face) ++end;
            shapeRun(text, i, end, face, out);
            i = end;
        }
        return out;
    }

    // Renders a glyph on first use and keeps it. The reference stays valid while more glyphs are
    // added, because a std::map does not move its elements.
    const GlyphImage& image(FT_Face face, unsigned index) {
        auto key = std::make_pair(face, index);
        auto it = images_.find(key);
        if (it != images_.end()) return it->second;
        // The entry is made before loading, so a glyph that fails to load or has no ink, such as a
        // space, is remembered as an empty image and not tried again. Callers check the width
        // before using it.
        GlyphImage& g = images_[key];
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP) != 0) return g;
        const FT_Bitmap& bm = face->glyph->bitmap;
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) return g;
        g.left = face->glyph->bitmap_left;
        g.top = face->glyph->bitmap_top;
        g.width = static_cast<int>(bm.width);
        g.rows = static_cast<int>(bm.rows);
        g.pixels.resize(static_cast<size_t>(g.width) * g.rows);
        // Copied row by row because FreeType's pitch, the step between rows, may differ from the
        // width; the stored pixels are tightly packed.
        for (int y = 0; y < g.rows; ++y)
            std::copy_n(bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch, g.width,
                        g.pixels.begin() + static_cast<ptrdiff_t>(y) * g.width);
        return g;
    }

private:
    // Control characters stay with the primary face, so a tab does not set off a search through
    // the installed fonts or split a run. Other characters the primary lacks are looked up once
    // and remembered in fallbacks_, including those for which nothing was found.
    FT_Face faceFor(char32_t c) {
        if (c < 0x20 || FT_Get_Char_Index(primary_, c) != 0) return primary_;
        auto known = fallbacks_.find(c);
        if (known != fallbacks_.end()) return known->second;
        FT_Face other = FontLibrary::instance().faceForCharacter(c);
        // With no usable fallback the primary face keeps the character and shows its missing-glyph
        // shape.
        FT_Face use = other && sized(other) ? other : primary_;
        fallbacks_[c] = use;
        return use;
    }

    // Gives a fallback face this text's size before its HarfBuzz font is created, as the font
    // takes its scale from the face at that moment. A face already in fonts_ has been through
    // this, and the primary was sized by rasterizeText.
    bool sized(FT_Face face) {
        if (face == primary_ || fonts_.count(face)) return true;
        return FT_Set_Char_Size(face, 0, size_, 72, 72) == 0 && font(face);
    }

    hb_font_t* font(FT_Face face) {
        auto it = fonts_.find(face);
        if (it != fonts_.end()) return it->second;
        hb_font_t* f = hb_ft_font_create_referenced(face);
        fonts_[face] = f;
        return f;
    }

    // Appends the glyphs of text[start, end) to out. The buffer is created once and cleared for
    // each run.
    void shapeRun(const std::u32string& text, size_t start, size_t end, FT_Face face,
                  std::vector<ShapedGlyph>& out) {
        if (!buffer_) buffer_ = hb_buffer_create();
        hb_buffer_clear_contents(buffer_);
        // The whole text goes in as context, so joining and kerning see the run's neighbours.
        hb_buffer_add_utf32(buffer_, reinterpret_cast<const uint32_t*>(text.data()),
                            static_cast<int>(text.size()), static_cast<unsigned>(start),
                            static_cast<int>(end - start));
        // hb_shape needs a direction; it is derived here from the script of the run's characters.
        hb_buffer_guess_segment_properties(buffer_);
        hb_shape(font(face), buffer_, nullptr, 0);
        unsigned count = 0;
        hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &count);
        hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &count);
        for (unsigned k = 0; k < count; ++k) {
            ShapedGlyph g;
            g.face = face;
            g.index = info[k].codepoint;
            g.cluster = info[k].cluster;
            // HarfBuzz positions are in 1/64 pixel here, following the face's scale: an advance of
            // 608 is 9.5 pixels.
            g.advance = static_cast<float>(pos[k].x_advance) / 64.0f;
            g.xOffset = static_cast<float>(pos[k].x_offset) / 64.0f;
            g.yOffset = static_cast<float>(pos[k].y_offset) / 64.0f;
            out.push_back(g);
        }
    }

    FT_Face primary_;
    FT_F26Dot6 size_;
    hb_buffer_t* buffer_ = nullptr;
    std::map<FT_Face, hb_font_t*> fonts_;
    std::map<char32_t, FT_Face> fallbacks_;
    std::map<std::pair<FT_Face, unsigned>, GlyphImage> images_;
};

// How far a run of text reaches from its pen start: ink may start left of it ('j') and end
// right of its last advance (italics).
struct Extent {
    float left = 0, right = 0;
    float width() const { return right - left; }
};

struct Line {
    std::vector<ShapedGlyph> glyphs;
    Extent extent;
};

// Walks the pen as the drawing loop does and widens the extent by each glyph's ink. Both ends
// start at 0, so left is never positive. A single glyph with ink from -2 to 8 and an advance of 7
// gives left -2, right 8 and width 10.
Extent measureExtent(Shaper& shaper, const std::vector<ShapedGlyph>& glyphs) {
    Extent e;
    float pen = 0;
    for (const ShapedGlyph& g : glyphs) {
        const GlyphImage& img = shaper.image(g.face, g.index);
        if (img.width > 0) {
            float x = pen + g.xOffset + static_cast<float>(img.left);
            e.left = std::min(e.left, x);
            e.right = std::max(e.right, x + static_cast<float>(img.width));
        }
        pen += g.advance;
    }
    // Advances count even without ink, so a line of spaces still has a width.
    e.right = std::max(e.right, pen);
    return e;
}

Line shapeLine(Shaper& shaper, const std::u32string& text) {
    Line line;
    line.glyphs = shaper.shape(text);
    line.extent = measureExtent(shaper, line.glyphs);
    return line;
}

bool isSpace(char32_t c) {
    return c == U' ' || c == 0x3000 || c == U'\t';
}

// The part of [start, end) without the spaces at its end.
std::u32string trimmed(const std::u32string& s, size_t start, size_t end) {
    while (end > start && isSpace(s[end - 1])) --end;
    return s.substr(start, end - start);
}

// Greedy wrap of one paragraph at the line-break opportunities of the Unicode line-breaking
// rules (spaces, after hyphens, between ideographs; never after an opening bracket or before a
// closing one). A piece wider than the box alone breaks between characters.
void wrapParagraph(Shaper& shaper, const std::u32string& para, float maxWidth,
                   std::vector<Line>& lines) {
    // Without a box width the paragraph is one line. An empty paragraph also adds a line, with no
    // glyphs, so that a blank line keeps its height.
    if (maxWidth <= 0 || para.empty()) {
        lines.push_back(shapeLine(shaper, para));
        return;
    }
    std::vector<char> breaks(para.size());
    set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(para.data()), para.size(), nullptr,
                         breaks.data());
    // Shapes the candidate afresh each time, since kerning and joining make its width differ from
    // a sum of single characters. Spaces at the end do not count against the box.
    auto fits = [&](size_t start, size_t end) {
        return shapeLine(shaper, trimmed(para, start, end)).extent.width() <= maxWidth;
    };
    size_t start = 0;
    while (start < para.size()) {
        size_t best = 0;
        // breaks[i] tells whether a line may end after character i. Take "aa bb cc" in a box that
        // holds five characters: ends 3 and 6 fit once trimmed, end 8 does not, so the line is "aa
        // bb" and the next starts at 6.
        for (size_t end = start + 1; end <= para.size(); ++end) {
            bool opportunity = end == para.size() || breaks[end - 1] == LINEBREAK_ALLOWBREAK ||
                               breaks[end - 1] == LINEBREAK_MUSTBREAK;
            if (!opportunity) continue;
            if (fits(start, end))
                best = end;
            else
                break;
        }
        // No opportunity fitted, so the piece is cut between characters. Taking at least one
        // character makes start advance, without which a very narrow box would loop forever.
        if (best == 0) {
            // Too wide alone: as many characters as fit, at least one.
            best = start + 1;
            while (best < para.size() && fits(start, best + 1)) ++best;
        }
        lines.push_back(shapeLine(shaper, trimmed(para, start, best)));
        // Spaces at the break belong to neither line. Those at the start of the paragraph are
        // kept, as the skip happens only after a line has been added.
        start = best;
        while (start < para.size() && isSpace(para[start])) ++start;
    }
}

// Draws with the image's top-left corner at (x, y). Pixels outside the bitmap are dropped, which
// is what clips text larger than its box.
void blit(const GlyphImage& g, int x, int y, TextBitmap& out) {
    for (int row = 0; row < g.rows; ++row) {
        int ty = y + row;
        if (ty < 0 || ty >= out.height) continue;
        for (int col = 0; col < g.width; ++col) {
            int tx = x + col;
            if (tx < 0 || tx >= out.width) continue;
            uint8_t& dst = out.coverage[static_cast<size_t>(ty) * out.width + tx];
            // Where glyphs overlap the stronger coverage wins, so a glyph's soft edge cannot erase
            // its neighbour and the sum cannot overflow a byte.
            dst = std::max(dst, g.pixels[static_cast<size_t>(row) * g.width + col]);
        }
    }
}

}  // namespace

bool rasterizeText(const std::string& text, const TextStyle& style, TextBitmap& out) {
    // Cleared first, so a failed call leaves an empty bitmap and not the previous text.
    out = TextBitmap();
    FT_Face face = FontLibrary::instance().faceFor(style.fontName);
    if (!face) return false;
    float pixelSize = std::clamp(style.pixelSize, 1.0f, 1024.0f);
    // FreeType takes sizes in 1/64 point, and at 72 dpi a point is a pixel: 12.5 pixels become
    // 800.
    auto size = static_cast<FT_F26Dot6>(std::lround(pixelSize * 64));
    if (FT_Set_Char_Size(face, 0, size, 72, 72) != 0) {
        ENGINE_ERROR("font \"%s\": cannot use size %.1f", style.fontName.c_str(), pixelSize);
        return false;
    }
    Shaper shaper(face, size);
    // The line-break tables need setting up before set_linebreaks_utf32 runs; the static
    // initialiser does it once per process.
    static const bool breaksReady = [] {
        init_linebreak();
        return true;
    }();
    (void)breaksReady;

    std::vector<Line> lines;
    if (!text.empty()) {
        std::u32string all = decodeUtf8(text);
        // Dropping '\r' makes "\r\n" count as a single line break.
        all.erase(std::remove(all.begin(), all.end(), U'\r'), all.end());
        size_t start = 0;
        while (true) {
            // The piece after the last '\n' is a paragraph too, even when empty: "a\n" gives two
            // lines.
            size_t nl = all.find(U'\n', start);
            std::u32string para = all.substr(start, nl == std::u32string::npos ? nl : nl - start);
            wrapParagraph(shaper, para, static_cast<float>(style.boxWidth), lines);
            if (nl == std::u32string::npos) break;
            start = nl + 1;
        }
    }

    // Line spacing comes from the requested face alone, so lines stay evenly spaced when some
    // glyphs come from a fallback font. Rounding up keeps baselines on whole pixels.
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
    // Nothing to draw is still success; the size and line count are already filled in.
    if (out.coverage.empty()) return true;

    // Text higher than the box gives a negative top: 60 rows centred in 40 start at -10, losing
    // ten rows at each end.
    int top = 0;
    if (style.verticalAlign == VerticalTextAlignment::Center) top = (out.height - textHeight) / 2;
    if (style.verticalAlign == VerticalTextAlignment::Bottom) top = out.height - textHeight;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        float x = 0;
        float w = line.extent.width();
        if (style.align == TextAlignment::Center) x = (out.width - w) * 0.5f;
        if (style.align == TextAlignment::Right) x = out.width - w;
        // Moves the pen right by the ink that reaches left of it, so the ink and not the pen meets
        // the aligned edge. With left -2 and left alignment the pen starts at 2.
        x -= line.extent.left;
        int baseline = top + static_cast<int>(i) * lineHeight + ascender;
        for (const ShapedGlyph& g : line.glyphs) {
            // The pen stays fractional and only the drawn position is rounded, so rounding errors
            // do not add up along the line. Glyph tops and y offsets count upwards from the
            // baseline while rows count down, hence the subtractions.
            const GlyphImage& img = shaper.image(g.face, g.index);
            if (img.width > 0)
                blit(img, static_cast<int>(std::lround(x + g.xOffset)) + img.left,
                     baseline - img.top - static_cast<int>(std::lround(g.yOffset)), out);
            x += g.advance;
        }
    }
    return true;
}

}  // namespace engine
