/*
 * Builds the wave tables at compile time and hands out one tier by index. Small helpers make plans
 * and steps, steps form lists, lists form bands chosen by r, and bands form tiers. Limits in a
 * list are cumulative and the first matching step wins, so a step's real chance depends on those
 * above it, and reordering lines changes the odds. Guards joined with | must all hold, and a
 * closing step with guard 0 catches what is left.
 */
#include "game/minigames/whackboo/WhackTierTables.h"

namespace whacktiers {
namespace {

// The casts are needed because braces refuse to narrow an int parameter to int8_t. The two zeros
// mean that no coins are moved to another column.
constexpr Plan P(int c0, int c1 = 0, int c2 = 0, int c3 = 0, int c4 = 0) {
    return {{static_cast<int8_t>(c0), static_cast<int8_t>(c1), static_cast<int8_t>(c2),
             static_cast<int8_t>(c3), static_cast<int8_t>(c4)},
            0,
            0};
}
// `coins` in all, a (or b) of them double (or shielded) coins.
constexpr Plan withA(int coins) {
    // withA(3) with a = 2 becomes 1 coin and 2 double coins. The steps using it guard a to 1-3, so
    // the coin count cannot go below zero.
    return {{static_cast<int8_t>(coins), 0, 0, 0, 0}, 1, 1};
}
// The same move with b, into the shielded column: withB(4) with b = 1 gives 3 coins and 1 shielded
// coin.
constexpr Plan withB(int coins) {
    return {{static_cast<int8_t>(coins), 0, 0, 0, 0}, 2, 2};
}

constexpr Step when(uint32_t guards, Plan plan) {
    return {guards, Draw::None, 100, false, plan};
}
// Compares the d already held, so a list must not use it before d has been drawn, by drawD or by
// the tier's drawFirst.
constexpr Step whenD(uint32_t guards, int below, Plan plan) {
    return {guards, Draw::None, static_cast<int8_t>(below), false, plan};
}
// Its number is separate from d, so later whenD steps still see the whole range of d.
constexpr Step whenDrawn(uint32_t guards, int below, Plan plan) {
    return {guards, Draw::Once, static_cast<int8_t>(below), false, plan};
}
constexpr Step nothingWhen(uint32_t guards, int below = 100) {
    return {guards, Draw::None, static_cast<int8_t>(below), true, P(0)};
}
// The limit 0 can never be met, so this step only replaces d and reading goes on.
constexpr Step drawD() {
    return {0, Draw::Keep, 0, false, P(0)};
}

// The length is deduced from the array, but only a pointer is kept, so the array must outlive the
// tables, as the namespace constants do.
template <int N>
constexpr Steps steps(const Step (&s)[N]) {
    return {s, N};
}
constexpr Steps kNone = {nullptr, 0};

// --- tier 1 (seconds 1-5)
constexpr Step kT1Single[] = {whenD(kHas1, 50, P(0, 1)), when(0, P(1))};
// With two or more double coins left, the chances are 50% one double, 15% two (30% of the other
// half) and 35% plain coins.
constexpr Step kT1Pair[] = {whenD(kHas1, 50, P(1, 1)), whenDrawn(kLeft1AtLeast2, 30, P(0, 2)),
                            when(0, P(2))};
constexpr Band kTier1[] = {{649, steps(kT1Single), kNone}, {999, steps(kT1Pair), kNone}};

// --- the three-item row of tier 2, which tier 3 reads with halved quotas
constexpr Step kFullRow[] = {
    when(kNoHas1 | kNoHas2, P(3)),
    drawD(),
    whenD(kSumAbove3, 40, P(1, 1, 1)),
    whenD(kSumAbove3 | kAFrom1To3, 60, withA(3)),
    whenD(kSumAbove3 | kBFrom1To3, 60, withB(3)),
    whenD(kSumAbove3 | kBPositive, 60, P(2, 0, 1)),
    whenD(kSumAbove3 | kAPositive, 60, P(2, 1)),
    nothingWhen(kSumAbove3, 60),
    whenD(kSumAbove3 | kBFrom1To3, 80, withB(3)),
    when(kSumAbove3 | kBPositive, P(2, 0, 1)),
    when(kSumAbove3 | kAPositive, P(2, 1)),
    nothingWhen(kSumAbove3),
    nothingWhen(kSumIs3),
    whenD(kAIs1Or2, 40, withA(3)),
    whenD(kBIs1Or2, 80, withB(3)),
    when(kHas1 | kHas2, P(1, 1, 1)),
    when(0, P(3)),
};
// --- the two-item row of tiers 2 and 3
constexpr Step kPairRow[] = {
    when(kNoHas1 | kNoHas2, P(2)),   when(kNoHas2, P(1, 1)), whenDrawn(kHas1 | kHas2, 50, P(1, 1)),
    when(kHas1 | kHas2, P(1, 0, 1)), when(0, P(1, 0, 1)),
};
// --- tier 2 (seconds 6-15)
constexpr Step kT2Single[] = {
    drawD(),
    when(kNoHas1 | kNoHas2, P(1)),
    whenD(kNoHas1, 50, P(0, 0, 1)),
    when(kNoHas1, P(1)),
    when(kNoHas2 | kNoDoubleYet, P(0, 1)),
    whenD(kNoHas2, 50, P(0, 1)),
    when(kNoHas2, P(1)),
    whenD(0, 33, P(0, 1)),
    whenD(0, 66, P(0, 0, 1)),
    when(0, P(1)),
};
// rMax is inclusive: 351, 333 and 316 of 1000 draws give three, two and one item. In kFullRow, a =
// 2, b = 3 and d = 45 pass the 40 limit and take withA(3), so 1 coin and 2 doubles; d = 65 takes
// withB(3), so 3 shielded coins.
constexpr Band kTier2[] = {
    {350, steps(kFullRow), kNone}, {683, steps(kPairRow), kNone}, {999, steps(kT2Single), kNone}};

// --- tier 3 (seconds 16-25): the band's clock first, while one is left
constexpr Step kT3Clock4[] = {whenDrawn(kHas3, 50, P(3, 0, 0, 1))};
constexpr Step kT3Clock3[] = {whenDrawn(kHas3, 50, P(2, 0, 0, 1))};
constexpr Step kT3Clock2[] = {whenDrawn(kHas3, 50, P(1, 0, 0, 1))};
// The steps for a sum of 3 or below all end the wave before the 1, 1, 1 plan, so the steps from
// there on deal only with sums above 3 and need no sum guard.
constexpr Step kT3Four[] = {
    when(kNoHas1 | kNoHas2, P(4)),
    drawD(),
    nothingWhen(kSumIs3),
    whenD(kSumBelow3 | kAIs1Or2, 40, withA(4)),
    whenD(kSumBelow3 | kBIs1Or2, 80, withB(4)),
    when(kSumBelow3 | kHas1 | kHas2, P(2, 1, 1)),
    when(kSumBelow3, P(4)),
    whenD(0, 40, P(1, 1, 1)),
    whenD(kAFrom1To3, 60, withA(4)),
    whenD(kBFrom1To3, 80, withB(4)),
    when(kBPositive, P(3, 0, 1)),
    when(kAPositive, P(3, 1)),
    nothingWhen(0),
};
// The clock shares d with the steps below. While a clock and both coin quotas are left, d 0-49
// gives the clock, 50-65 a shielded coin and 66-99 a plain one, so the 33 step only counts once
// the clocks are gone.
constexpr Step kT3Single[] = {
    drawD(),
    whenD(kHas3, 50, P(0, 0, 0, 1)),
    when(kNoHas1 | kNoHas2, P(1)),
    whenD(kNoHas2, 50, P(0, 1)),
    when(kNoHas2 | kNoDoubleYet, P(0, 1)),
    when(kNoHas2, P(1)),
    whenD(kNoHas1, 50, P(0, 0, 1)),
    when(kNoHas1, P(1)),
    whenD(0, 33, P(0, 1)),
    whenD(0, 66, P(0, 0, 1)),
    when(0, P(1)),
};
// The first three bands try their clock list and fall through to the common row when it ends
// nothing. The single row has its own clock step, hence kNone.
constexpr Band kTier3[] = {{52, steps(kT3Clock4), steps(kT3Four)},
                           {262, steps(kT3Clock3), steps(kFullRow)},
                           {630, steps(kT3Clock2), steps(kPairRow)},
                           {999, steps(kT3Single), kNone}};

// --- tier 4 (seconds 26-35): bombs
constexpr Step kT4Four[] = {
    whenD(kHas4, 30, P(3, 0, 0, 0, 1)),
    whenD(kHas4, 60, P(2, 1, 0, 0, 1)),
    whenD(kHas4, 80, P(1, 1, 1, 0, 1)),
    whenD(0, 40, P(2, 1, 1)),
    whenD(0, 60, P(3, 0, 1)),
    whenD(0, 80, P(3, 1)),
    when(0, P(0, 3, 1)),
};
// The first bomb step draws its own number, so with a bomb left the plans get 50%, 30%, 10% and,
// for d from 80, the last one 10%.
constexpr Step kT4Three[] = {
    whenDrawn(kHas4, 50, P(2, 0, 0, 0, 1)),
    whenD(kHas4, 60, P(1, 1, 0, 0, 1)),
    whenD(kHas4, 80, P(0, 1, 1, 0, 1)),
    whenD(0, 30, P(1, 1, 1)),
    whenD(0, 50, P(2, 0, 1)),
    whenD(0, 70, P(2, 1)),
    when(0, P(0, 2, 1)),
};
constexpr Step kT4Pair[] = {
    whenDrawn(kHas4, 50, P(1, 0, 0, 0, 1)),
    whenD(kHas4, 60, P(0, 1, 0, 0, 1)),
    whenD(kHas4, 80, P(0, 0, 1, 0, 1)),
    whenD(0, 33, P(0, 1, 1)),
    whenD(0, 66, P(1, 0, 1)),
    when(0, P(1, 1)),
};
// With a bomb left, d below 50 is used up, so a plain coin cannot come: 50% bomb, 16% shielded,
// 34% double.
constexpr Step kT4Single[] = {whenD(kHas4, 50, P(0, 0, 0, 0, 1)), whenD(0, 33, P(1)),
                              whenD(0, 66, P(0, 0, 1)), when(0, P(0, 1))};
// Besides kHas4 no step in this tier checks a quota; double and shielded coins follow the drawn
// numbers alone.
constexpr Band kTier4[] = {{52, steps(kT4Four), kNone},
                           {157, steps(kT4Three), kNone},
                           {631, steps(kT4Pair), kNone},
                           {999, steps(kT4Single), kNone}};

// --- tier 5 (seconds 36-45): clock and bomb together, then shields by what is left
constexpr Step kT5Four[] = {
    whenD(kHas3 | kHas4, 50, P(2, 0, 0, 1, 1)),
    whenD(kHas4 | kNoHas3, 50, P(3, 0, 0, 0, 1)),
    whenD(kHas3 | kNoHas4, 50, P(3, 0, 0, 1)),
    drawD(),
    whenD(kHas2, 40, P(2, 1, 1)),
    whenD(kHas2, 80, withB(4)),
    when(kHas2, P(3, 0, 1)),
    whenD(0, 40, P(3, 1)),
    whenD(0, 80, P(2, 2)),
    whenD(0, 90, P(1, 3)),
    when(0, P(4)),
};
// The second and third steps need no kNoHas guard: with both kinds left, any d below 50 has
// already ended the wave in the first. drawD then gives the shield steps a full 0-99 range instead
// of the leftover 50-99.
constexpr Step kT5Three[] = {
    whenD(kHas3 | kHas4, 50, P(1, 0, 0, 1, 1)),
    whenD(kHas4, 50, P(2, 0, 0, 0, 1)),
    whenD(kHas3, 50, P(2, 0, 0, 1)),
    drawD(),
    whenD(kHas2, 60, P(1, 1, 1)),
    whenD(kHas2, 80, withB(3)),
    when(kHas2, P(2, 0, 1)),
    whenD(0, 40, P(2, 1)),
    whenD(0, 90, P(1, 2)),
    when(0, P(3)),
};
constexpr Step kT5Pair[] = {
    whenD(kHas3 | kHas4, 50, P(0, 0, 0, 1, 1)),
    whenD(kHas4, 50, P(1, 0, 0, 0, 1)),
    whenD(kHas3, 50, P(1, 0, 0, 1)),
    drawD(),
    whenD(kHas2, 60, P(1, 0, 1)),
    when(kHas2, P(0, 1, 1)),
    whenD(0, 40, P(1, 1)),
    when(0, P(0, 2)),
};
// One item cannot be both, so while bombs and clocks are both left the bomb step wins and the
// clock waits until the bombs are gone.
constexpr Step kT5Single[] = {
    whenD(kHas4, 50, P(0, 0, 0, 0, 1)),
    whenD(kHas3, 50, P(0, 0, 0, 1)),
    drawD(),
    whenD(kHas2, 70, P(0, 0, 1)),
    when(kHas2, P(1)),
    whenD(0, 60, P(0, 1)),
    whenD(0, 80, P(1)),
    when(0, P(0, 1)),
};
constexpr Band kTier5[] = {{435, steps(kT5Four), kNone},
                           {819, steps(kT5Three), kNone},
                           {973, steps(kT5Pair), kNone},
                           {999, steps(kT5Single), kNone}};

// --- tier 6 (seconds 46 and later, or 0)
constexpr Step kT6Four[] = {
    whenD(kHas4, 50, P(3, 0, 0, 0, 1)), whenD(kHas4, 80, P(2, 1, 0, 0, 1)),
    whenD(0, 50, P(1, 2, 1)),           whenD(0, 80, P(2, 1, 1)),
    whenD(0, 90, P(1, 1, 2)),           when(0, P(4)),
};
constexpr Step kT6Three[] = {
    whenD(kHas4, 50, P(2, 0, 0, 0, 1)), whenD(kHas4, 80, P(1, 1, 0, 0, 1)),
    whenD(0, 40, P(0, 2, 1)),           whenD(0, 70, P(1, 1, 1)),
    whenD(0, 90, P(0, 1, 2)),           when(0, P(3)),
};
// With a bomb left the last step gets d 70-99, 30%; without one the split is 43%, 23% and 34%.
constexpr Step kT6Pair[] = {
    whenD(kHas4, 50, P(1, 0, 0, 0, 1)),
    whenD(kHas4, 70, P(0, 1, 0, 0, 1)),
    whenD(0, 43, P(1, 0, 1)),
    whenD(0, 66, P(0, 1, 1)),
    when(0, P(1, 1)),
};
// A double coin and a bomb for d 50-69, as the row before plans.
constexpr Step kT6Single[] = {
    whenD(kHas4, 50, P(0, 0, 0, 0, 1)),
    whenD(kHas4, 70, P(0, 1, 0, 0, 1)),
    whenD(0, 43, P(1)),
    whenD(0, 66, P(0, 1)),
    when(0, P(0, 0, 1)),
};
constexpr Band kTier6[] = {{567, steps(kT6Four), kNone},
                           {794, steps(kT6Three), kNone},
                           {930, steps(kT6Pair), kNone},
                           {999, steps(kT6Single), kNone}};

// Tiers 2 and 3 have drawFirst off because their lists draw d before comparing it; the others
// compare it at once. A scale is set just where steps use a or b. The last number must match the
// length of the band array, as only a pointer is stored.
constexpr Tier kTiers[6] = {
    {Scale::None, true, kTier1, 2},    {Scale::ByWavesLeft, false, kTier2, 3},
    {Scale::Halved, false, kTier3, 4}, {Scale::None, true, kTier4, 4},
    {Scale::Raw, true, kTier5, 4},     {Scale::None, true, kTier6, 4},
};

}  // namespace

// Out-of-range indexes are clamped, so -1 reads tier 1 and 9 reads tier 6. The limit 5 goes with
// the six entries of kTiers.
const Tier& tier(int index) {
    if (index < 0) index = 0;
    if (index > 5) index = 5;
    return kTiers[index];
}

}  // namespace whacktiers
