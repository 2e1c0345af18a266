#include "MiniGameScenes.h"

#include "MiniGameGlobals.h"
#include "betfly/MiniGameBetFlyScene.h"
#include "birdfly/MiniGameBirdFlyScene.h"
#include "breakout/MiniGameBreakOutScene.h"
#include "finddiff/MiniGameFindDiffScene.h"
#include "fishing/MiniGameFishingScene.h"
#include "getthing/MiniGameGetThingScene.h"
#include "jump/MiniGameJumpScene.h"
#include "sorting/MiniGameSortingScene.h"
#include "whackboo/MiniGameWhackBooLayer.h"

namespace {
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

MiniGameSceneFactory miniGameSceneFactory(int gameId) {
    if (gameId < 1 || gameId > 9) return nullptr;
    if (standIns[gameId - 1]) return standIns[gameId - 1];
    return tableFactory(gameId);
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
