#pragma once

#include <functional>
#include <initializer_list>

#include "engine/core/Geometry.h"

namespace engine {
class Layer;
class Node;
class Scene;
class Sprite;
}  // namespace engine
class KVTouchableSprite;

// Pieces every care level shares: the frame, the tool hand-over, the balloon celebration and
// the way a level's scene is put together.

// The fixed frame every care level is laid out in, in points: each layer is fitted to the
// screen from it, and the levels' tables give places as fractions of it.
namespace levelframe {
inline constexpr float W = 320, H = 480;
}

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

// One of a care level's own layers and its z-order in the scene.
struct LevelLayer {
    engine::Node* node;
    int z;
};

// Puts a care level's scene together: its background picture filling the window at z 0, the
// level layer at z 1, then the level's own layers at their z-orders (null ones skipped).
engine::Scene* assembleLevelScene(const char* background, engine::Layer* level,
                                  std::initializer_list<LevelLayer> layers);

// The top strip "ui_ad.png" along the top edge of a layer fitted to the 320 x 480 frame.
void addTopStrip(engine::Node* topLayer);
