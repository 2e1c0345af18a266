/*
 * Checks that the coin counter keeps its number inside its box and clear of the coin, from zero up
 * to the largest int. The fixture shows one counter in a scene of its own, and the test changes
 * its value in place, running a frame before it measures world boxes.
 */
#include <climits>

#include "engine/harness/LayoutCheck.h"
#include "game/minigames/MiniGameCoinCounter.h"
#include "tests/game/minigames/MiniGameFixture.h"

namespace {

using engine::LayoutCheck;
using engine::Rect;

class CoinCounterTest : public MiniGameTest {
protected:
    MiniGameCoinCounter* counter = nullptr;

    void SetUp() override {
        MiniGameTest::SetUp();
        engine::Scene* scene = engine::Scene::create();
        counter = MiniGameCoinCounter::create();
        ASSERT_NE(counter, nullptr);
        counter->setPosition(160, 240);
        scene->addChild(counter);
        show(scene);
    }
    // Allows a hundredth of a unit on each side, so that float rounding in the world boxes does
    // not fail the test.
    static bool inside(const Rect& inner, const Rect& outer) {
        const float e = 0.01f;
        return inner.minX() >= outer.minX() - e && inner.maxX() <= outer.maxX() + e &&
               inner.minY() >= outer.minY() - e && inner.maxY() <= outer.maxY() + e;
    }
};

TEST_F(CoinCounterTest, NumberStaysInItsBoxRightOfTheCoinAndShrinksOnlyWhenTooWide) {
    struct Case {
        int coins;
        bool plus;
        const char* text;
        bool shrunk;
    };
    // INT_MAX with a plus gives eleven characters, the longest text here, while five digits must
    // still fit at full scale. A negative count is shown as 0.
    const Case cases[] = {
        {0, false, "0", false},
        {7, true, "+7", false},
        {99999, false, "99999", false},  // the biggest total a child is likely to reach
        {123456789, false, "123456789", true},
        {INT_MAX, true, "+2147483647", true},
        {-5, false, "0", false},  // a broken store never shows a minus
    };
    for (const Case& c : cases) {
        counter->setCoins(c.coins, c.plus);
        harness->advanceFrames(1);
        EXPECT_EQ(counter->getText(), c.text);
        // One glyph per character, the plus included: "+7" has two. A character without a picture
        // would be missed here.
        EXPECT_EQ(counter->getLabel()->getGlyphs().count(), std::string(c.text).size());
        EXPECT_EQ(counter->getLabel()->getScale() < 1, c.shrunk) << c.text;
        Rect box = LayoutCheck::worldBox(counter->getBox());
        Rect number = LayoutCheck::worldBox(counter->getLabel());
        EXPECT_TRUE(inside(number, box)) << c.text;
        // The coin and the number do not overlap.
        engine::Node* coin = harness->findByTexture("MiniGames/UICommon/coin.png");
        ASSERT_NE(coin, nullptr);
        EXPECT_LE(LayoutCheck::worldBox(coin).maxX(), number.minX() + 0.01f) << c.text;
        EXPECT_TRUE(harness->checkLayout().empty()) << c.text;
    }
    counter->setCoins(99999);
    look("minigames_coin_counter");
}

}  // namespace
