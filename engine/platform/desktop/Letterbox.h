#pragma once

#include "engine/core/Geometry.h"

namespace engine {

// The game's frame inside a window of another shape: as large as fits at the frame's aspect
// ratio, centred, with bars on the two other sides (letterbox above and below, pillarbox left
// and right). Window pixels have their origin at the top-left.
struct Letterbox {
    int x = 0, y = 0;  // the frame's top-left corner in the window, pixels
    int width = 0, height = 0;

    // `aspect` is the frame's width over its height.
    static Letterbox fit(int windowW, int windowH, float aspect);
    // A window pixel as a pixel of the frame (origin top-left), held inside the frame so a
    // finger on a bar still lands on the game's edge.
    Vec2 toFrame(Vec2 windowPixel) const;
};

}  // namespace engine
