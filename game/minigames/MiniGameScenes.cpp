#include "MiniGameScenes.h"

MiniGameSceneFactory miniGameSceneFactory(int gameId) {
    // 1 sorting, 2 find the difference, 3 whack-a-ghost, 4 fly swatting, 5 jump, 6 bird
    // flight, 7 brick breaker, 8 catch, 9 fishing: one line each as the games are built.
    switch (gameId) {
        default:
            return nullptr;
    }
}

engine::Scene* createMiniGameScene(int gameId) {
    MiniGameSceneFactory factory = miniGameSceneFactory(gameId);
    return factory ? factory() : nullptr;
}
