#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Turn.h"

namespace engine {
namespace {

// The float the true sine or cosine rounds to, from long double.
float rounded(long double v) {
    return static_cast<float>(v);
}

TEST(TurnTest, QuarterTurnsAreExact) {
    struct Case {
        float degrees;
        float sin, cos;
    };
    const Case cases[] = {{0, 0, 1},
                          {90, 1, 0},
                          {180, 0, -1},
                          {270, -1, 0},
                          {360, 0, 1},
                          {-90, -1, 0},
                          {-180, 0, -1},
                          {450, 1, 0},
                          {-720, 0, 1},
                          {36090, 1, 0},
                          // Past 2^24, where whole turns come off first.
                          {33554160, 0, 1},
                          {33554340, 0, -1}};
    for (const Case& c : cases) {
        SinCos t = sinCosDegrees(c.degrees);
        EXPECT_EQ(t.sin, c.sin) << c.degrees;
        EXPECT_EQ(t.cos, c.cos) << c.degrees;
    }
}

TEST(TurnTest, WithinAnUlpOfTheTrueValueOverManyTurns) {
    const long double toRadians = 3.14159265358979323846264338327950288L / 180;
    int checked = 0;
    for (float d = -1080; d <= 1080; d += 0.37f, ++checked) {
        SinCos t = sinCosDegrees(d);
        // The reduced angle is exact, so the only error is the polynomial's and the rounding.
        long double r = std::fmod(static_cast<long double>(d), 360.0L) * toRadians;
        float s = rounded(std::sin(r)), c = rounded(std::cos(r));
        ASSERT_LE(std::fabs(t.sin - s), std::nextafter(std::fabs(s), 2.0f) - std::fabs(s)) << d;
        ASSERT_LE(std::fabs(t.cos - c), std::nextafter(std::fabs(c), 2.0f) - std::fabs(c)) << d;
    }
    EXPECT_GT(checked, 5000);
}

TEST(TurnTest, HugeAndNonFiniteAngles) {
    // Beyond an exact quarter count: still a unit vector of the right turn.
    SinCos big = sinCosDegrees(3.0e20f);
    EXPECT_NEAR(big.sin * big.sin + big.cos * big.cos, 1.0f, 1e-6f);
    for (float bad : {INFINITY, -INFINITY, NAN}) {
        SinCos t = sinCosDegrees(bad);
        EXPECT_TRUE(std::isnan(t.sin) && std::isnan(t.cos)) << bad;
    }
}

}  // namespace
}  // namespace engine
