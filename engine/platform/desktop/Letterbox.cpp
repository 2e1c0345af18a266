/*
 * Fits a frame of fixed shape into a window and maps window points into it; unusable sizes give an
 * empty box.
 */
#include "engine/platform/desktop/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

Letterbox Letterbox::fit(int windowW, int windowH, float aspect) {
    Letterbox box;
    if (windowW <= 0 || windowH <= 0 || !(aspect > 0)) return box;
    // A 1000 x 800 window (1.25) with aspect 0.6 is too wide: the height stays 800, the width
    // becomes 480 and x is 260.
    if (static_cast<float>(windowW) / windowH > aspect) {
        box.height = windowH;
        box.width = std::clamp(static_cast<int>(std::lround(windowH * aspect)), 1, windowW);
    } else {
        box.width = windowW;
        box.height = std::clamp(static_cast<int>(std::lround(windowW / aspect)), 1, windowH);
    }
    box.x = (windowW - box.width) / 2;
    box.y = (windowH - box.height) / 2;
    return box;
}

Vec2 Letterbox::toFrame(Vec2 p) const {
    return {std::clamp(p.x - x, 0.0f, static_cast<float>(width)),
            std::clamp(p.y - y, 0.0f, static_cast<float>(height))};
}

}  // namespace engine
