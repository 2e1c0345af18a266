/*
 * Maps a level number to the function that builds its scene; no scene is created until the caller
 * invokes the returned pointer.
 */
#include "MLV_LevelScenes.h"

#include "levels/MLV_BathRoomCleanScene.h"
#include "levels/MLV_DressedGirlScene.h"
#include "levels/MLV_HandWashPoolScene.h"
#include "levels/MLV_StoolCleanScene.h"
#include "levels/TPX_SpaScene.h"

LevelSceneFactory levelSceneFactory(int level) {
    // 1 toilet, 2 sink, 3 bathtub (then shower), 4 spa, 5 dress-up.
    switch (level) {
        case 1:
            return &MLV_StoolCleanScene::scene;
        case 2:
            return &MLV_HandWashPoolScene::scene;
        case 3:
            return &MLV_BathRoomCleanScene::scene;
        case 4:
            return &TPX_SpaScene::scene;
        case 5:
            return &MLV_DressedGirlScene::scene;
        // Numbers outside 1 to 5 give null, so check the result before calling it.
        default:
            return nullptr;
    }
}
