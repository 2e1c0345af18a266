#pragma once

#include <cmath>
#include <limits>

namespace engine {

// Sine and cosine of an angle in degrees, as a node's rotation is kept. The angle is reduced
// in degrees, where a multiple of 90 is exact, so quarter turns give exactly 0 and ±1 (the
// float radian of 90° does not), and the rest is two short polynomials in double on at most
// ±45°: within half a float ulp of the true value, at a fraction of a libm call.
struct SinCos {
    float sin;
    float cos;
};

inline SinCos sinCosDegrees(float degrees) {
    if (!std::isfinite(degrees)) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        return {nan, nan};
    }
    double d = degrees;
    // Whole turns off an angle far beyond any a node makes, so its quarter count fits; fmod
    // is exact.
    if (std::fabs(d) >= 16777216.0) d = std::fmod(d, 360.0);
    const long long q = static_cast<long long>(d * (1.0 / 90) + (d < 0 ? -0.5 : 0.5));
    const double x = (d - 90.0 * static_cast<double>(q)) * (3.14159265358979323846 / 180.0);
    // Taylor terms to x^9 and x^10 (the first left out is below 3e-9 on pi/4), in pairs so
    // that the multiplications do not wait on each other.
    const double x2 = x * x, x4 = x2 * x2;
    const double s =
        x * ((1 - x2 * (1.0 / 6)) + x4 * ((1.0 / 120 - x2 * (1.0 / 5040)) + x4 * (1.0 / 362880)));
    const double c = (1 - x2 * 0.5) + x4 * ((1.0 / 24 - x2 * (1.0 / 720)) +
                                            x4 * (1.0 / 40320 - x2 * (1.0 / 3628800)));
    // The quarter turns swap the two and flip their signs. Neighbouring nodes rarely share a
    // quarter, so this picks without a branch to mispredict.
    const double both[2] = {s, c};
    const int odd = static_cast<int>(q & 1);
    const double sign[2] = {1.0, -1.0};
    return {static_cast<float>(both[odd] * sign[(q >> 1) & 1]),
            static_cast<float>(both[odd ^ 1] * sign[((q + 1) >> 1) & 1])};
}

}  // namespace engine
