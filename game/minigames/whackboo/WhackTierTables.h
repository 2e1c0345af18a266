#pragma once

#include <cstdint>

// Whack-a-ghost's six wave tiers as data. A tier draws r (0-999) to pick a band of wave
// sizes; the band is a list of steps read in order. A step whose guards hold may draw a number
// 0-99 (kept as d, or compared once), and when that number (or d) is below its limit the step
// ends the wave with its plan. The dealing function that reads them keeps every draw in the
// order the tiers were written with.
namespace whacktiers {

// Guards: facts about the band's quotas (has k: some of kind k left) and the tier's two scaled
// quotas a and b.
enum Guard : uint32_t {
    kHas1 = 1u << 0,
    kHas2 = 1u << 1,
    kHas3 = 1u << 2,
    kHas4 = 1u << 3,
    kNoHas1 = 1u << 4,
    kNoHas2 = 1u << 5,
    kNoHas3 = 1u << 6,
    kNoHas4 = 1u << 7,
    kLeft1AtLeast2 = 1u << 8,
    kNoDoubleYet = 1u << 9,  // no double coin planned in the band yet
    kSumAbove3 = 1u << 10,   // a + b > 3
    kSumIs3 = 1u << 11,
    kSumBelow3 = 1u << 12,
    kAFrom1To3 = 1u << 13,
    kBFrom1To3 = 1u << 14,
    kAIs1Or2 = 1u << 15,
    kBIs1Or2 = 1u << 16,
    kAPositive = 1u << 17,
    kBPositive = 1u << 18,
};

// How a tier scales the quotas left of double (a) and shielded (b) coins.
enum class Scale : uint8_t {
    None,
    ByWavesLeft,  // k x left / 10 with k = 6 - waves in the band
    Halved,       // left / 2
    Raw,          // left
};

enum class Draw : uint8_t {
    None,  // the step compares d
    Keep,  // a fresh number becomes d, then it is compared
    Once,  // a fresh number is compared once; d stays
};

// A wave: counts of coins, double coins, shielded coins, clocks and bombs. With `var` 1 (a) or
// 2 (b), that many move from the coins to column `into`.
struct Plan {
    int8_t counts[5];
    int8_t var;
    int8_t into;
};

struct Step {
    uint32_t guards;
    Draw draw;
    int8_t below;  // 100: always; 0: never (a step that only draws)
    bool nothing;  // the wave is empty
    Plan plan;
};

struct Steps {
    const Step* steps;
    int count;
};

struct Band {
    int rMax;
    Steps first;
    Steps then;
};

struct Tier {
    Scale scale;
    bool drawFirst;  // d is drawn right after r
    const Band* bands;
    int bandCount;
};

// Tier 1-6 (index 0-5).
const Tier& tier(int index);

}  // namespace whacktiers
