/*
 * Turns elapsed time into a count of due steps, moving the deadline by whole intervals so the pace
 * does not drift.
 */
#include "engine/platform/desktop/FrameClock.h"

#include <cmath>

namespace engine {

int FrameClock::advance(double now, double interval) {
    if (!(interval > 0) || now < next_) return 0;
    // With next_ 1.0, interval 0.5 and now 2.2, floor(2.4) + 1 gives 3 steps and next_ becomes
    // 2.5.
    double due = std::floor((now - next_) / interval) + 1;
    if (due > maxCatchUp_) {
        next_ = now + interval;
        return maxCatchUp_;
    }
    next_ += due * interval;
    return static_cast<int>(due);
}

}  // namespace engine
