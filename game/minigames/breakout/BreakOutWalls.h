#pragma once

// The play area of the brick breaker, in the game layer's points: balls bounce inside
// [left, right] x [.., top] and are lost below `floor`.
struct BreakOutWalls {
    float left = 0;
    float right = 320;
    float top = 380;
    float floor = 0;
};
