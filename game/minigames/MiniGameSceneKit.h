#pragma once

#include <functional>
#include <string>
#include <type_traits>

#include "game/minigames/MiniGameCommomBgLayer.h"
#include "game/minigames/MiniGameOverlayDelegates.h"

namespace engine {
class Layer;
class Scene;
}  // namespace engine

// How a mini-game's scene is put together: the z-orders, the display's timer and the way the
// play opens are each game's data; assembleGameScene builds every game's scene from them.

// The z-order of the display (the heads-up layer) and of the overlays added over a game.
constexpr int kMiniGameDisplayZ = 3;
constexpr int kMiniGameOverlayZ = 10;

// What stands between the scene appearing and the play.
enum class MiniGameOpening {
    None,       // the play starts at once (or the game opens itself)
    CountDown,  // 3-2-1-GO, then goStart
    Tap,        // the tap-to-start hint, then goStart
};

struct MiniGameSceneSpec {
    const char* name;        // the game's class, for the log line
    std::string background;  // full picture path; empty: no background layer
    int backgroundZ;
    int gameZ;
    bool showTimer;   // the display's count-down timer
    int displayTime;  // the display's initial time
    int shownTime;    // time sent to the display with score 0 at once; -1: nothing sent
    MiniGameOpening opening;
};

// Adds the background, the display and the game layer to a new scene as the setup says. Null
// (logged) when the scene, the game or the display is missing.
engine::Scene* assembleGameScene(const MiniGameSceneSpec& setup, engine::Layer* game,
                                 MiniGameCommomBgLayer* display);

// Adds the count-down with `delegate` over `scene`; false (logged) when it cannot be built.
bool addCountDown(engine::Node* scene, MiniGameCountDownFinishedDelegate* delegate);
// Adds the tap-to-start hint with `delegate` over `scene`; false (logged) when it cannot be built.
bool addTapToStart(engine::Node* scene, MiniGameTapLayerFinishedDelegate* delegate);
// Logs a game whose setup names an opening its class has no delegate for.
void logUnopenedGame(const char* name);

// Builds game `Game` (its create(), setDisplay() and, with an opening, setPaused(Game::kWaiting))
// into a scene
// as `setup` says: the opening is added over it and the game waits for it. `gameOut`, when
// given, receives the game layer (null with a null scene).
template <class Game>
engine::Scene* assembleGameScene(const MiniGameSceneSpec& setup, Game** gameOut = nullptr) {
    if (gameOut) *gameOut = nullptr;
    Game* game = Game::create();
    MiniGameCommomBgLayer* display =
        MiniGameCommomBgLayer::creatUILayer(setup.showTimer, setup.displayTime);
    engine::Scene* scene = assembleGameScene(setup, game, display);
    if (!scene) return nullptr;
    game->setDisplay(display);
    if (setup.shownTime >= 0) display->getScoreAndTimer(setup.shownTime, 0);
    bool waiting = false;
    bool opened = setup.opening == MiniGameOpening::None;
    if constexpr (std::is_base_of_v<MiniGameCountDownFinishedDelegate, Game>) {
        if (setup.opening == MiniGameOpening::CountDown) {
            waiting = addCountDown(scene, game);
            opened = true;
        }
    }
    if constexpr (std::is_base_of_v<MiniGameTapLayerFinishedDelegate, Game>) {
        if (setup.opening == MiniGameOpening::Tap) {
            waiting = addTapToStart(scene, game);
            opened = true;
        }
    }
    // An opening the game has no goStart for: it plays at once.
    if (!opened) logUnopenedGame(setup.name);
    if constexpr (requires { game->setPaused(Game::kWaiting); }) {
        if (waiting) game->setPaused(Game::kWaiting);
    }
    if (gameOut) *gameOut = game;
    return scene;
}
