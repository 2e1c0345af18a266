/*
 * Checks the shared catalogue of colours, pens and stamps, and the rule by which it picks random
 * colours. The catalogue is one instance that remembers its last pick across tests, so the random
 * tests first bring that pick to a known value. They then seed the global lrand48 generator, work
 * out the expected indexes themselves, and seed it again before asking the catalogue.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "game/draw/ResourcesLoader.h"

using engine::Color3B;
using QuilloDraw::QNSingleton;
using QuilloDraw::ResourcesLoader;

namespace {

const ResourcesLoader& catalogue() {
    return *QNSingleton<ResourcesLoader>::instance();
}

size_t indexOf(const Color3B& c) {
    // Pointer subtraction is valid only because randomColor returns a reference into this very
    // vector; a copied colour would give a meaningless index. Comparing positions also keeps equal
    // colours at different places apart.
    return &c - catalogue().getRandomColors().data();
}

}  // namespace

TEST(ResourcesLoaderTest, IsOneCatalogueWhosePenRowsFollowTheirPalettes) {
    EXPECT_EQ(QNSingleton<ResourcesLoader>::instance(), QNSingleton<ResourcesLoader>::instance());
    const ResourcesLoader& c = catalogue();
    // The sizes are asserted, not merely expected, because the code below indexes up to 23 and
    // must not run on a shorter table.
    ASSERT_EQ(c.getUsedColors().size(), 24u);
    ASSERT_EQ(c.getDoubleColors().size(), 24u);
    ASSERT_EQ(c.getRandomColors().size(), 21u);

    // Spot checks across the tables, including the studio's default selections.
    EXPECT_EQ(c.getUsedColors()[0], Color3B(0, 0, 0));
    EXPECT_EQ(c.getUsedColors()[1], Color3B(255, 255, 255));
    EXPECT_EQ(c.getUsedColors()[3], Color3B(196, 0, 0));
    EXPECT_EQ(c.getUsedColors()[6], Color3B(0, 120, 255));
    EXPECT_EQ(c.getUsedColors()[23], Color3B(228, 255, 0));
    EXPECT_EQ(c.getDoubleColors()[3].outsideColor, Color3B(255, 233, 0));
    EXPECT_EQ(c.getDoubleColors()[3].insideColor, Color3B(196, 0, 0));
    EXPECT_EQ(c.getDoubleColors()[12].outsideColor, Color3B(3, 33, 100));
    EXPECT_EQ(c.getDoubleColors()[23].insideColor, Color3B(228, 255, 0));
    EXPECT_EQ(c.getRandomColors()[0], Color3B(255, 218, 0));
    EXPECT_EQ(c.getRandomColors()[11], Color3B(0, 0, 255));
    EXPECT_EQ(c.getRandomColors()[20], Color3B(255, 145, 0));

    ASSERT_EQ(c.getNormalPenFiles().size(), 24u);
    ASSERT_EQ(c.getLightPenFiles().size(), 24u);
    ASSERT_EQ(c.getChalkPenFiles().size(), 24u);
    ASSERT_EQ(c.getDoubleColorPenFiles().size(), 24u);
    for (size_t i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c.getNormalPenFiles()[i].color, c.getUsedColors()[i]);
        EXPECT_EQ(c.getLightPenFiles()[i].color, c.getUsedColors()[i]);
        EXPECT_EQ(c.getChalkPenFiles()[i].color, c.getUsedColors()[i]);
        EXPECT_EQ(c.getDoubleColorPenFiles()[i].outsideColor, c.getDoubleColors()[i].outsideColor);
        EXPECT_EQ(c.getDoubleColorPenFiles()[i].insideColor, c.getDoubleColors()[i].insideColor);
    }
    ASSERT_EQ(c.getStampFiles().size(), 24u);
    // File numbers start at one, so row i holds number i + 1.
    EXPECT_EQ(c.getStampFiles()[0].fileName, "stamp_1.png");
    EXPECT_EQ(c.getStampFiles()[9].fileName, "stamp_10.png");
    EXPECT_EQ(c.getStampFiles()[23].fileName, "stamp_24.png");
}

// The generator's draw modulo 21, moved on by one (wrapping) when it repeats the last index.
TEST(ResourcesLoaderTest, RandomColourFollowsTheGeneratorButNeverRepeatsItself) {
    const size_t n = catalogue().getRandomColors().size();
    // One pick made before seeding reveals the index the catalogue remembers, which the first
    // expected value depends on.
    size_t last = indexOf(catalogue().randomColor());
    constexpr long kSeed = 20261223;
    srand48(kSeed);

    std::vector<size_t> want;
    for (int k = 0; k < 3000; ++k) {
        size_t i = static_cast<size_t>(lrand48()) % n;
        // With 21 colours, a draw of 5 after 5 becomes 6, and 20 after 20 becomes 0. The
        // comparison is with the last index handed out, not the last raw draw.
        if (i == (want.empty() ? last : want.back())) i = (i + 1) % n;
        want.push_back(i);
    }
    // Restarts the same sequence for the catalogue. The two stay in step only while randomColor
    // takes exactly one lrand48 value per call.
    srand48(kSeed);
    size_t previous = last;
    bool wrapped = false;
    for (size_t k = 0; k < want.size(); ++k) {
        size_t got = indexOf(catalogue().randomColor());
        ASSERT_EQ(got, want[k]) << "call " << k;
        ASSERT_NE(got, previous) << "call " << k;
        if (previous == n - 1 && got == 0) wrapped = true;
        previous = got;
    }
    EXPECT_TRUE(wrapped) << "the run should include a repeat of the last entry";
}

TEST(ResourcesLoaderTest, ARepeatOfTheLastEntryWrapsToTheFirst) {
    const size_t n = catalogue().getRandomColors().size();
    // Picks until the catalogue remembers the last entry as its latest pick.
    while (indexOf(catalogue().randomColor()) != n - 1) {
    }
    // A seed whose first draw is the last entry again.
    long seed = 0;
    // The search calls lrand48 directly, so the remembered pick stays at n - 1.
    for (;; ++seed) {
        srand48(seed);
        if (static_cast<size_t>(lrand48()) % n == n - 1) break;
    }
    // The search used up this seed's first draw, so seeding again makes randomColor receive it.
    srand48(seed);
    EXPECT_EQ(indexOf(catalogue().randomColor()), 0u);
}
