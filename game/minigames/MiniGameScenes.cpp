#include "game/minigames/MiniGameScenes.h"

#include "game/minigames/MiniGameGlobals.h"
#include "game/minigames/betfly/MiniGameBetFlyScene.h"
#include "game/minigames/birdfly/MiniGameBirdFlyScene.h"
#include "game/minigames/breakout/MiniGameBreakOutScene.h"
#include "game/minigames/finddiff/MiniGameFindDiffScene.h"
#include "game/minigames/fishing/MiniGameFishingScene.h"
#include "game/minigames/getthing/MiniGameGetThingScene.h"
#include "game/minigames/jump/MiniGameJumpScene.h"
#include "game/minigames/sorting/MiniGameSortingScene.h"
#include "game/minigames/whackboo/MiniGameWhackBooLayer.h"

namespace {
// Indexed by game id minus one; null means that the switch below decides.
MiniGameSceneFactory standIns[9] = {};

MiniGameSceneFactory tableFactory(int gameId) {
    // 1 sorting, 2 find the difference, 3 whack-a-ghost, 4 fly swatting, 5 jump, 6 bird
    // flight, 7 brick breaker, 8 catch, 9 fishing: one line each as the games are built.
    switch (gameId) {
        case kMiniGameSorting:
            return &MiniGameSortingScene::scene;
        case kMiniGameFindDiff:
            return &MiniGameFindDiffScene::scene;
        case kMiniGameWhackBoo:
            return &MiniGameWhackBooLayer::scene;
        case kMiniGameBetFly:
            return &MiniGameBetFlyScene::scene;
        case kMiniGameJump:
            return &MiniGameJumpScene::scene;
        case kMiniGameBirdFly:
            return &MiniGameBirdFlyScene::scene;
        case kMiniGameBreakOut:
            return &MiniGameBreakOutScene::scene;
        case kMiniGameGetThing:
            return &MiniGameGetThingScene::scene;
        case kMiniGameFishing:
            return &MiniGameFishingScene::scene;
        default:
            return nullptr;
    }
}
}  // namespace

// The range check must come before the array access: id 0 would otherwise read element -1.
MiniGameSceneFactory miniGameSceneFactory(int gameId) {
    if (gameId < 1 || gameId > 9) return nullptr;
    if (standIns[gameId - 1]) return standIns[gameId - 1];
    return tableFactory(gameId);
}

const char* miniGameName(int gameId) {
    // The order must follow the game ids, as id 3 reads element 2, "whack-a-ghost".
    static constexpr const char* kNames[9] = {
        "sorting",     "find the difference", "whack-a-ghost", "fly swatting", "jump",
        "bird flight", "brick breaker",       "catch",         "fishing"};
    return gameId >= 1 && gameId <= 9 ? kNames[gameId - 1] : "unknown";
}

engine::Scene* createMiniGameScene(int gameId) {
    MiniGameSceneFactory factory = miniGameSceneFactory(gameId);
    return factory ? factory() : nullptr;
}

MiniGameSceneFactory setMiniGameSceneFactory(int gameId, MiniGameSceneFactory factory) {
    if (gameId < 1 || gameId > 9) return nullptr;
    MiniGameSceneFactory before = standIns[gameId - 1];
    standIns[gameId - 1] = factory;
    return before;
}
