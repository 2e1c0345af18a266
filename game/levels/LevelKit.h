#pragma once

#include <functional>

#include "engine/core/Geometry.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine
class KVTouchableSprite;

// Pieces every care level shares: the tool hand-over and the balloon celebration.

// The pulse of a tool that has just become due: scale to `up` in 0.3 s, wait `pause`, scale to
// `down` in 0.3 s; forever when `times` is 0, else that many times.
struct ToolPulse {
    float up;
    float down;
    float pause = 0.1f;
    unsigned times = 0;
};

// Lights a tool up: touch on (unless `enableTouch` is false: a tool with no touch of its own),
// colour back to white, the pulse, and a "jilu_ok.plist" sparkle that removes itself when it
// ends, at z 11 at `sparkleAt` (a fraction of the tool's size; the centre by default).
void handOverTool(KVTouchableSprite* tool, ToolPulse pulse,
                  engine::Vec2 sparkleAt = engine::Vec2(0.5f, 0.5f), bool enableTouch = true);

// The balloon celebration on `layer` (a left-bottom fitted layer): "cheer.mp3", then four
// balloons rise from below the bottom edge, flapping. `onBalloonDone` runs once per balloon
// as it finishes (after the balloon was removed, unless `removeBalloons` is false) with the
// number finished so far (1-4); the level acts at 4 (the shower scene at the first).
void playBalloonCelebration(engine::Node* layer, std::function<void(int finished)> onBalloonDone,
                            bool removeBalloons = true);
