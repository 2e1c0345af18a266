#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/TextRasterizer.h"

using engine::rasterizeText;
using engine::TextBitmap;
using engine::TextStyle;

namespace {

// The studio's title font (Comic Neue here), at the titles' size in window pixels.
TextStyle titleStyle(int boxWidth = 0) {
    TextStyle style;
    style.fontName = "ChalkboardSE-Bold";
    style.pixelSize = 33;
    style.boxWidth = boxWidth;
    return style;
}

TextBitmap render(const std::string& text, const TextStyle& style) {
    TextBitmap b;
    EXPECT_TRUE(rasterizeText(text, style, b)) << text;
    return b;
}

// Whether line `index` of a wrapped bitmap holds exactly the pixels of `alone` (the same text
// drawn on one line), with nothing to its right.
::testing::AssertionResult lineShows(const TextBitmap& wrapped, int index,
                                     const TextBitmap& alone) {
    int top = index * alone.height;
    if (top + alone.height > wrapped.height)
        return ::testing::AssertionFailure() << "no line " << index;
    int differing = 0;
    for (int y = 0; y < alone.height; ++y) {
        for (int x = 0; x < wrapped.width; ++x) {
            int want =
                x < alone.width ? alone.coverage[static_cast<size_t>(y) * alone.width + x] : 0;
            int got = wrapped.coverage[static_cast<size_t>(top + y) * wrapped.width + x];
            if (std::abs(want - got) > 8) ++differing;
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ on line " << index;
}

}  // namespace

// Comic Neue kerns only through its layout tables: shaped, "AV" pulls the V under the A's arm,
// so the pair is narrower than the two letters side by side.
TEST(TextShaping, KerningPullsPairsTogether) {
    TextStyle style = titleStyle();
    for (const std::string word : {"AV", "AVATAR"}) {
        int letters = 0;
        for (char c : word) letters += render(std::string(1, c), style).width;
        TextBitmap whole = render(word, style);
        EXPECT_LT(whole.width, letters) << word;
    }
}

// Lines break where the line-breaking rules allow: after the hyphen of an English title, and
// in Japanese never after an opening bracket, which moves to the next line with its word.
TEST(TextShaping, LinesBreakAtAllowedPlacesOnly) {
    struct Case {
        const char* text;
        const char* widthOf;  // the box is as wide as this text on one line
        std::vector<std::string> lines;
    };
    const Case kCases[] = {
        {"Two-color pen", "Two-col", {"Two-", "color", "pen"}},
        {"Two-color pen", "Two-color p", {"Two-color", "pen"}},
        {"\u3042\u3044\u3046\u3048\u304A\u304B\u300C\u304D\u304F\u300D",  // あいうえおか「きく」
         "\u3042\u3044\u3046\u3048\u304A\u304B\u300C",
         {"\u3042\u3044\u3046\u3048\u304A\u304B", "\u300C\u304D\u304F\u300D"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        TextBitmap wrapped = render(c.text, titleStyle(render(c.widthOf, titleStyle()).width));
        ASSERT_EQ(wrapped.lines, static_cast<int>(c.lines.size()));
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_TRUE(lineShows(wrapped, static_cast<int>(i), render(c.lines[i], titleStyle())));
    }
}
