#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/harness/Harness.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/stage/Director.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextLabel.h"

using namespace engine;

namespace {

class LogLines {
public:
    LogLines() {
        setLogSink([this](LogLevel, const std::string& line) { lines.push_back(line); });
    }
    ~LogLines() { setLogSink({}); }
    std::vector<std::string> lines;
};

// A headless engine at 480 x 800 pixels: 320 design points wide, content scale 1.5.
class TextLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness = std::make_unique<Harness>();
        ASSERT_TRUE(harness->ok());
    }
    void TearDown() override { harness.reset(); }

    // Window pixels of a design rectangle holding the node colour (bright red, green and blue
    // low), and those outside it that are not black.
    struct Ink {
        int inside = 0;
        int outside = 0;
    };
    Ink redInk(Image* frame, const Rect& design) {
        Ink ink;
        float s = Director::instance().getContentScale();
        for (int y = 0; y < frame->height(); ++y)
            for (int x = 0; x < frame->width(); ++x) {
                const uint8_t* p =
                    frame->data() + (static_cast<size_t>(y) * frame->width() + x) * 4;
                Vec2 d((x + 0.5f) / s, (frame->height() - y - 0.5f) / s);
                bool in = design.containsPoint(d);
                if (in && p[0] > 200 && p[1] < 60 && p[2] < 60) ++ink.inside;
                if (!in && (p[0] > 8 || p[1] > 8 || p[2] > 8)) ++ink.outside;
            }
        return ink;
    }

    std::unique_ptr<Harness> harness;
};

TEST_F(TextLabelTest, ContentSizeFollowsTheTextAtDesignSize) {
    TextLabel* label = TextLabel::create("Pens", "ChalkboardSE-Bold", 22);
    ASSERT_NE(label, nullptr);
    Size one = label->getContentSize();
    EXPECT_GT(one.width, 20);
    // One line of a 22-point font is about 22-30 points high, whatever the content scale.
    EXPECT_GT(one.height, 20);
    EXPECT_LT(one.height, 34);
    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_FLOAT_EQ(label->renderScale(), 1.5f);
    EXPECT_EQ(label->getTexture()->pixelsWide(), static_cast<int>(std::lround(one.width * 1.5f)));
    EXPECT_EQ(label->getTexture()->format(), Texture::Format::Alpha8);

    label->setString("Pens and stamps");
    EXPECT_GT(label->getContentSize().width, one.width * 2);
    EXPECT_FLOAT_EQ(label->getContentSize().height, one.height);
    label->setString("Pens\nstamps");
    EXPECT_EQ(label->lineCount(), 2);
    EXPECT_NEAR(label->getContentSize().height, 2 * one.height, 1);
    label->setString("Pens");
    EXPECT_EQ(label->getContentSize(), one);

    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    EXPECT_EQ(label->getTexture(), nullptr);
    // Dimensions fix the size; the texture still has one pixel per window pixel.
    TextLabel* boxed =
        TextLabel::create("Pens", "ChalkboardSE-Bold", 22, Size(200, 50), TextAlignment::Center);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(boxed->getContentSize(), Size(200, 50));
    ASSERT_NE(boxed->getTexture(), nullptr);
    EXPECT_EQ(boxed->getTexture()->pixelsWide(), 300);
    EXPECT_EQ(boxed->getTexture()->pixelsHigh(), 75);

    TextLabel* empty = TextLabel::create("", "ChalkboardSE-Bold", 22);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));
}

TEST_F(TextLabelTest, DrawsInTheNodeColourWhereTheTextIs) {
    Scene* scene = Scene::create();
    TextLabel* label = TextLabel::create("HELLO", "ChalkboardSE-Bold", 40);
    ASSERT_NE(label, nullptr);
    label->setColor({255, 0, 0});
    label->setPosition(160, 300);
    scene->addChild(label);
    harness->runScene(scene);
    if (const char* dir = std::getenv("SCREENSHOT_DIR"))
        harness->screenshot(std::string(dir) + "/label.png");

    Image* frame = harness->capture();
    ASSERT_NE(frame, nullptr);
    Rect box = label->boundingBox();
    Ink ink = redInk(frame, box);
    // Five bold capitals cover a good part of their box, and nothing is drawn outside it.
    EXPECT_GT(ink.inside, static_cast<int>(box.size.width * box.size.height * 2.25f * 0.15f));
    EXPECT_EQ(ink.outside, 0);
    // Between the letters' strokes the background shows: the text is not a filled box.
    EXPECT_LT(ink.inside, static_cast<int>(box.size.width * box.size.height * 2.25f * 0.8f));

    // After a lost context the text comes back from the pixels the label kept.
    ASSERT_TRUE(harness->loseContext());
    harness->advanceFrames(1);
    EXPECT_EQ(redInk(harness->capture(), box).inside, ink.inside);

    label->setOpacity(0);
    harness->advanceFrames(1);
    EXPECT_EQ(redInk(harness->capture(), box).inside, 0);
}

TEST_F(TextLabelTest, SilhouetteBlendIntoARenderTargetKeepsTheClearColourUnderTheText) {
    // A sticker border: the target is cleared to the border colour and the label, drawn with
    // {ZERO, SRC_ALPHA}, keeps that colour only where its glyphs are.
    TextLabel* label = TextLabel::create("IIII", "ChalkboardSE-Bold", 30);
    ASSERT_NE(label, nullptr);
    label->setBlendFunc(blend::kSilhouette);
    label->setAnchorPoint({0, 0});
    Size size = label->getContentSize();
    RefPtr<RenderTarget> target =
        RenderTarget::create(static_cast<int>(size.width * 1.5f),
                             static_cast<int>(size.height * 1.5f), size.width, size.height);
    ASSERT_TRUE(target);
    target->beginWithClear({0, 0, 1, 1});
    label->visit(Renderer::instance());
    target->end();
    RefPtr<Image> image = target->newImage();
    ASSERT_TRUE(image);
    int blue = 0, clear = 0, other = 0;
    for (size_t i = 0; i < image->dataSize(); i += 4) {
        const uint8_t* p = image->data() + i;
        if (p[3] == 0)
            ++clear;
        else if (p[2] > 0 && p[0] == 0 && p[1] == 0)
            ++blue;
        else
            ++other;
    }
    EXPECT_GT(blue, 50);
    EXPECT_GT(clear, blue);  // thin letters leave most of the box transparent
    EXPECT_EQ(other, 0);
}

TEST_F(TextLabelTest, UnknownFontFallsBackWithOneLogLine) {
    LogLines log;
    TextLabel* label = TextLabel::create("Hello", "NoSuchTypeface-Bold", 20);
    ASSERT_NE(label, nullptr);
    EXPECT_GT(label->getContentSize().width, 10);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("NoSuchTypeface-Bold"), std::string::npos);
    // The name is resolved once: more labels in that font say nothing more.
    ASSERT_NE(TextLabel::create("Again", "NoSuchTypeface-Bold", 20), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);

    // The game's own font names map quietly to a similar installed family.
    std::string chalk = FontLibrary::instance().fontFileFor("ChalkboardSE-Bold");
    EXPECT_NE(chalk.find("ComicNeue-Bold"), std::string::npos) << chalk;
    std::string dejavu = FontLibrary::instance().fontFileFor("DejaVu Sans");
    EXPECT_NE(dejavu.find("DejaVuSans"), std::string::npos) << dejavu;
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(TextLabelTest, PackagedFontFilesAreUsedAndDamagedOnesFallBack) {
    std::string dir = harness->writableDir() + "res/";
    std::filesystem::create_directories(dir + "fonts");
    std::string mono = FontLibrary::instance().fontFileFor("DejaVu Sans Mono");
    ASSERT_FALSE(mono.empty());
    std::filesystem::copy_file(mono, dir + "fonts/Typewriter.ttf");
    std::ofstream(dir + "fonts/Broken.ttf") << "not a font at all";
    FileUtils::instance().addSearchPath(dir, true);

    LogLines log;
    EXPECT_EQ(FontLibrary::instance().fontFileFor("fonts/Typewriter.ttf"),
              dir + "fonts/Typewriter.ttf");
    // A monospaced font gives "iiii" and "MMMM" one width.
    TextLabel* narrow = TextLabel::create("iiii", "fonts/Typewriter.ttf", 20);
    TextLabel* wide = TextLabel::create("MMMM", "fonts/Typewriter.ttf", 20);
    ASSERT_TRUE(narrow && wide);
    EXPECT_NEAR(narrow->getContentSize().width, wide->getContentSize().width, 1.5f);
    EXPECT_TRUE(log.lines.empty());

    TextLabel* broken = TextLabel::create("Still drawn", "fonts/Broken.ttf", 20);
    ASSERT_NE(broken, nullptr);
    EXPECT_GT(broken->getContentSize().width, 20);
    EXPECT_EQ(log.lines.size(), 1u);
    TextLabel* missing = TextLabel::create("Also drawn", "fonts/Gone.ttf", 20);
    ASSERT_NE(missing, nullptr);
    EXPECT_GT(missing->getContentSize().width, 20);
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(TextLabelTest, UnusableSizesGiveNullAndOneLogLine) {
    const float kBad[] = {0, -4, std::numeric_limits<float>::quiet_NaN(), 1e6f};
    for (float size : kBad) {
        SCOPED_TRACE(size);
        LogLines log;
        EXPECT_EQ(TextLabel::create("x", "ChalkboardSE-Bold", size), nullptr);
        EXPECT_EQ(log.lines.size(), 1u);
    }
    TextLabel* label = TextLabel::create("x", "ChalkboardSE-Bold", 20);
    ASSERT_NE(label, nullptr);
    LogLines log;
    label->setFontSize(-1);
    EXPECT_FLOAT_EQ(label->getFontSize(), 20);
    EXPECT_EQ(log.lines.size(), 1u);
}

// Columns of the bitmap that hold any ink: first and one past the last.
std::pair<int, int> inkColumns(const TextBitmap& b) {
    int first = b.width, last = -1;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (b.coverage[static_cast<size_t>(y) * b.width + x] > 64) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last + 1};
}

std::pair<int, int> inkRows(const TextBitmap& b) {
    int first = b.height, last = -1;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (b.coverage[static_cast<size_t>(y) * b.width + x] > 64) {
                first = std::min(first, y);
                last = std::max(last, y);
            }
    return {first, last + 1};
}

TEST(TextRasterizer, AlignsInsideTheBoxAndWrapsWords) {
    TextStyle style;
    style.fontName = "DejaVu Sans";
    style.pixelSize = 20;
    style.boxWidth = 300;
    style.boxHeight = 120;
    struct Case {
        TextAlignment align;
        VerticalTextAlignment valign;
    };
    const Case kCases[] = {
        {TextAlignment::Left, VerticalTextAlignment::Top},
        {TextAlignment::Center, VerticalTextAlignment::Center},
        {TextAlignment::Right, VerticalTextAlignment::Bottom},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        style.align = c.align;
        style.verticalAlign = c.valign;
        TextBitmap b;
        ASSERT_TRUE(rasterizeText("Hello", style, b));
        ASSERT_EQ(b.width, 300);
        ASSERT_EQ(b.height, 120);
        auto [x0, x1] = inkColumns(b);
        auto [y0, y1] = inkRows(b);
        int left = x0, right = b.width - x1, top = y0, bottom = b.height - y1;
        if (c.align == TextAlignment::Left) {
            EXPECT_LE(left, 3);
        }
        if (c.align == TextAlignment::Center) {
            EXPECT_NEAR(left, right, 3);
        }
        if (c.align == TextAlignment::Right) {
            EXPECT_LE(right, 3);
        }
        if (c.valign == VerticalTextAlignment::Top) {
            EXPECT_LT(top, bottom);
        }
        if (c.valign == VerticalTextAlignment::Center) {
            EXPECT_NEAR(top, bottom, 8);
        }
        if (c.valign == VerticalTextAlignment::Bottom) {
            EXPECT_GT(top, bottom);
        }
    }

    style.boxWidth = 90;
    style.boxHeight = 0;
    style.align = TextAlignment::Left;
    TextBitmap wrapped;
    ASSERT_TRUE(rasterizeText("one two three four", style, wrapped));
    EXPECT_GE(wrapped.lines, 3);
    EXPECT_EQ(wrapped.width, 90);
    // A word wider than the box breaks between characters instead of spilling out or looping.
    TextBitmap longWord;
    ASSERT_TRUE(rasterizeText("abcdefghijklmnopqrstuvwxyz", style, longWord));
    EXPECT_GE(longWord.lines, 3);
    EXPECT_LT(inkColumns(longWord).second, 91);
    // Ink left of the pen (the hook of a 'j') is kept, not cut off at the edge.
    auto ink = [](const TextBitmap& b) {
        long sum = 0;
        for (uint8_t c : b.coverage) sum += c;
        return sum;
    };
    style.boxWidth = 0;
    TextBitmap j, spacedJ;
    ASSERT_TRUE(rasterizeText("j", style, j));
    ASSERT_TRUE(rasterizeText(" j", style, spacedJ));
    EXPECT_GT(ink(j), 0);
    EXPECT_EQ(ink(j), ink(spacedJ));
    // Japanese titles in a Latin font draw their own glyphs from a font that has them, not
    // one missing-glyph box for every character.
    style.fontName = "ChalkboardSE-Bold";
    TextBitmap pe, n;
    ASSERT_TRUE(rasterizeText("\u30DA", style, pe));  // katakana pe
    ASSERT_TRUE(rasterizeText("\u30F3", style, n));   // katakana n
    EXPECT_GT(ink(pe), 0);
    EXPECT_GT(ink(n), 0);
    EXPECT_TRUE(pe.coverage != n.coverage);
    // Bytes that are not UTF-8 draw replacement glyphs, never read past the end.
    TextBitmap bad;
    EXPECT_TRUE(rasterizeText(std::string("ok\xE2\x82", 4), style, bad));
    EXPECT_EQ(bad.lines, 1);
}

}  // namespace
