// The one place that knows the screens of every folder: each route builds its scene here.
#include "game/app/SceneRoutes.h"

#include "game/app/MiniGamePropInfo.h"
#include "game/app/MiniGameSharedService.h"
#include "game/draw/DrawScene.h"
#include "game/flow/MLV_DisplayScene.h"
#include "game/flow/MLV_SelectLevelScene.h"
#include "game/flow/MLV_StartScene.h"
#include "game/levels/MLV_BathRoomCleanScene.h"
#include "game/levels/MLV_DressedGirlScene.h"
#include "game/levels/MLV_HandWashPoolScene.h"
#include "game/levels/MLV_StoolCleanScene.h"
#include "game/levels/TPX_SpaScene.h"
#include "game/minigames/MiniGameMainPage.h"
#include "game/minigames/MiniGameScenes.h"

namespace routes {

engine::Scene* startScene() {
    return MLV_StartScene::scene();
}

engine::Scene* mapScene() {
    return MLV_SelectLevelScene::scene();
}

// Levels are numbered from 1 to 5, and each call asks the matching class for its scene. Level 3
// gives MLV_BathRoomCleanScene, while 0 or 6 gives null, so the caller must check the result
// before using it.
engine::Scene* levelScene(int level) {
    switch (level) {
        case 1:
            return MLV_StoolCleanScene::scene();
        case 2:
            return MLV_HandWashPoolScene::scene();
        case 3:
            return MLV_BathRoomCleanScene::scene();
        case 4:
            return TPX_SpaScene::scene();
        case 5:
            return MLV_DressedGirlScene::scene();
        default:
            return nullptr;
    }
}

// The three pointers are passed on as given, with no null check here.
engine::Scene* displayScene(engine::Node* picture, engine::RenderTexture* renderTexture,
                            engine::Node* overlay) {
    return MLV_DisplayScene::scene(picture, renderTexture, overlay);
}

engine::Scene* miniGameHub(MiniGamePropInfo* reward) {
    // The reward is stored in the shared service before the page is built, so it is already in
    // place while the scene is created. A null reward leaves the stored one untouched; the page is
    // told by the false flag instead.
    if (reward) MiniGameSharedService::getGameInstance()->setCurrentPropInfo(reward);
    return MiniGameMainPage::scene(0, reward != nullptr);
}

// The id is not range-checked here; createMiniGameScene() decides what an unknown one yields.
engine::Scene* miniGameScene(int gameId) {
    return createMiniGameScene(gameId);
}

engine::Scene* drawScene(QuilloDraw::DrawSceneDelegate* delegate) {
    return QuilloDraw::DrawScene::scene(delegate);
}

}  // namespace routes
