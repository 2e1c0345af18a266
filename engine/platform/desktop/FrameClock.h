#pragma once

namespace engine {

// Paces a fixed-step frame loop: says how many steps of the animation interval are due at a
// given time. After a stall (a breakpoint, a dragged window) at most `maxCatchUp` steps run
// and the rest of the lost time is dropped, so the game slows down instead of racing.
class FrameClock {
public:
    explicit FrameClock(int maxCatchUp = 4) : maxCatchUp_(maxCatchUp < 1 ? 1 : maxCatchUp) {}

    // The first step is due at `now` (start, or coming back after the loop was stopped).
    void reset(double now) { next_ = now; }
    // Steps due at `now`; the clock then waits for the step after them.
    int advance(double now, double interval);
    // Seconds until the next step is due (0 when one is due already).
    double untilNext(double now) const { return next_ > now ? next_ - now : 0; }

private:
    double next_ = 0;
    int maxCatchUp_;
};

}  // namespace engine
