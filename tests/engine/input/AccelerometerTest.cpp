/*
 * Feeds tilt readings straight into the dispatcher and checks which delegates receive them, then
 * checks which reading intervals are accepted. Recording delegates keep the readings they get. The
 * dispatcher is one shared instance, so the fixture empties its delegate list around each test and
 * puts the interval back afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "engine/input/Accelerometer.h"

namespace engine {
namespace {

struct Tilt : AccelerometerDelegate {
    std::vector<Acceleration> readings;
    std::function<void()> onReading;
    // Stores the reading before running the hook, so a hook that changes the registrations cannot
    // lose this delegate's own record.
    void didAccelerate(const Acceleration& a) override {
        readings.push_back(a);
        if (onReading) onReading();
    }
};

class AccelerometerTest : public ::testing::Test {
protected:
    Accelerometer& acc = Accelerometer::instance();
    void SetUp() override { acc.removeAllDelegates(); }
    void TearDown() override {
        acc.removeAllDelegates();
        acc.setInterval(1.0 / 60.0);
    }
};

TEST_F(AccelerometerTest, EveryDelegateGetsTheWholeReading) {
    Tilt a, b;
    acc.addDelegate(&a);
    acc.addDelegate(&b);
    acc.addDelegate(&a);  // once only
    // A null must not disturb the list: the dispatch below still reaches both a and b.
    acc.addDelegate(nullptr);
    acc.dispatch({0.25, -0.5, -1.0, 12.5});
    ASSERT_EQ(a.readings.size(), 1u);
    ASSERT_EQ(b.readings.size(), 1u);
    EXPECT_EQ(a.readings[0].x, 0.25);
    EXPECT_EQ(a.readings[0].y, -0.5);
    EXPECT_EQ(a.readings[0].z, -1.0);
    EXPECT_EQ(b.readings[0].timestamp, 12.5);
    acc.removeDelegate(&a);
    acc.dispatch({});
    EXPECT_EQ(a.readings.size(), 1u);
    EXPECT_EQ(b.readings.size(), 2u);
}

TEST_F(AccelerometerTest, ChangesDuringAReadingAreSafe) {
    Tilt first, second, late;
    acc.addDelegate(&first);
    acc.addDelegate(&second);
    // The first delegate's game ends on this reading: it removes the second and starts another.
    first.onReading = [&] {
        acc.removeDelegate(&second);
        acc.addDelegate(&late);
    };
    acc.dispatch({0.1, 0, 0, 1});
    // second was removed before its turn came, so it misses a reading that was already under way.
    EXPECT_EQ(second.readings.size(), 0u);
    EXPECT_EQ(late.readings.size(), 0u);
    first.onReading = nullptr;
    acc.dispatch({0.2, 0, 0, 2});
    EXPECT_EQ(late.readings.size(), 1u);
}

TEST_F(AccelerometerTest, IntervalKeepsOnlyPositiveFiniteValues) {
    acc.setInterval(1.0 / 60.0);
    EXPECT_DOUBLE_EQ(acc.interval(), 1.0 / 60.0);
    // NaN fails every ordered comparison, so a check that only rejects values <= 0 would let it
    // through.
    for (double bad : {0.0, -0.1, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()}) {
        acc.setInterval(bad);
        EXPECT_DOUBLE_EQ(acc.interval(), 1.0 / 60.0) << bad;
    }
    acc.setInterval(0.1);
    EXPECT_DOUBLE_EQ(acc.interval(), 0.1);
}

}  // namespace
}  // namespace engine
