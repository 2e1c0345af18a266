#pragma once

#include <functional>
#include <initializer_list>

#include "engine/core/Geometry.h"

namespace engine {
class Layer;
class MenuItem;
class Node;
class Scene;
class Sprite;
}  // namespace engine
class KVTouchableSprite;
class MLV_Element;

// Pieces every care level shares: the frame, the tool hand-over, the prompt arrows, the balloon
// celebration, the way a level's scene is put together and the way it is left.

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

// A foam spot a spray leaves on a stain: its picture (a pattern with one %ld, drawn 1-3), its
// place, z-order and tag in the stain's parent, and whether it grows in.
struct FoamSpot {
    const char* picture;
    engine::Vec2 at;
    int z;
    int tag;
    bool grows = false;
};

// Foams `stain`: marks it as having foam and adds the spot to its parent at opacity 0, fading
// in over 0.3 s; a growing spot also scales from 0 to 0.60-0.84 meanwhile. The picture is
// drawn first and the size after it (lrand48), as the levels' screens depend on that order.
// Returns the spot, or null (logged) when its picture is missing.
MLV_Element* foamStain(MLV_Element* stain, const FoamSpot& spot);

// Puts the mini-game button `item` (made by the level's base scene) at the right edge of the
// top layer, one button slot ("ui_next_1.png" high) below the top strip.
void placeMiniGameButton(engine::MenuItem* item);

// A prompt arrow: its picture, anchor, rotation, place and z in its parent, and its tag (none by
// default).
struct PromptArrow {
    engine::Vec2 position;
    float rotation = 0;
    int z = 30;
    int tag = -1;
    engine::Vec2 anchor = engine::Vec2(0, 0);
    const char* picture = "ui_jt.png";
};

// Adds the arrow to `parent` at opacity 0 and starts its blink; null (logged) when its picture
// or the parent is missing.
engine::Sprite* addBlinkingArrow(engine::Node* parent, const PromptArrow& arrow);

// Starts an arrow's blink afresh: fade in 0.3 s, fade out 0.5 s, wait 0.1 s, forever. Whatever
// the arrow was running stops, so a second start does not stack a second blink.
void blinkArrow(engine::Sprite* arrow);

// Removes a prompt arrow, if there is one, and empties its slot.
void clearArrow(engine::Sprite*& arrow);

// Leaves a passed care level: stores `passedKey` as true and flushes the store (a level that
// writes no key gives null), records `finishedScene` in the shared game state, then replaces the
// running scene with the one `nextScene` builds, without a transition. The next scene is built
// only after `finishedScene` is set, as the display scene reads it; a null one is logged and
// the level stays.
void leaveLevel(const char* passedKey, int finishedScene,
                const std::function<engine::Scene*()>& nextScene);
