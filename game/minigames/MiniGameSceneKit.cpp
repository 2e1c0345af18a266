/*
 * Stacks a game's layers in a fresh scene and lays the opening overlays on top. The header's
 * template calls the assembler first, then at most one overlay helper, and pauses the game only if
 * that helper returned true.
 */
#include "game/minigames/MiniGameSceneKit.h"

#include "engine/core/Log.h"
#include "engine/scene/Layer.h"
#include "game/minigames/MiniGameBgLayer.h"
#include "game/minigames/MiniGameCountDownLayer.h"
#include "game/minigames/MiniGameTapLayer.h"

engine::Scene* assembleGameScene(const MiniGameSceneSpec& setup, engine::Layer* game,
                                 MiniGameCommomBgLayer* display) {
    engine::Scene* scene = engine::Scene::create();
    if (!scene || !game || !display) {
        ENGINE_WARN("%s: the game cannot be built", setup.name);
        return nullptr;
    }
    // The background is optional: an empty path or a layer that cannot be made leaves the scene
    // without one, and the game still opens.
    if (!setup.background.empty())
        if (MiniGameBgLayer* bg = MiniGameBgLayer::layerWithFile(setup.background))
            scene->addChild(bg, setup.backgroundZ);
    scene->addChild(display, kMiniGameDisplayZ);
    scene->addChild(game, setup.gameZ);
    return scene;
}

// On false the delegate has been given no overlay to wait for, so a caller that has already paused
// its game must start it itself.
bool addCountDown(engine::Node* scene, MiniGameCountDownFinishedDelegate* delegate) {
    engine::Node* countDown = scene ? MiniGameCountDownLayer::scene(delegate) : nullptr;
    if (!countDown) {
        ENGINE_WARN("MiniGame: no count-down; the play starts now");
        return false;
    }
    scene->addChild(countDown, kMiniGameOverlayZ);
    return true;
}

bool addTapToStart(engine::Node* scene, MiniGameTapLayerFinishedDelegate* delegate) {
    engine::Node* tap = scene ? MiniGameTapLayer::scene(delegate) : nullptr;
    if (!tap) {
        ENGINE_WARN("MiniGame: no tap-to-start screen; the play starts now");
        return false;
    }
    scene->addChild(tap, kMiniGameOverlayZ);
    return true;
}

void logUnopenedGame(const char* name) {
    ENGINE_WARN("%s: no delegate for its opening; the play starts now", name);
}
