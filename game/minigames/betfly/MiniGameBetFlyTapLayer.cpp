/*
 * Builds a screen that waits for a tap and then calls goToStart on its delegate, held in a plain
 * node the game can lay over its scene.
 */
#include "game/minigames/betfly/MiniGameBetFlyTapLayer.h"

#include "engine/core/Log.h"

engine::Node* MiniGameBetFlyTapLayer::scene(MiniGameBetFlyTapLayerFinishedDelegate* delegate) {
    engine::Node* holder = engine::Node::create();
    MiniGameBetFlyTapLayer* layer = create(delegate);
    if (!holder || !layer) {
        ENGINE_WARN("MiniGameBetFlyTapLayer: the tap screen cannot be built");
        return nullptr;
    }
    holder->addChild(layer, 1);
    return holder;
}

MiniGameBetFlyTapLayer* MiniGameBetFlyTapLayer::create(
    MiniGameBetFlyTapLayerFinishedDelegate* delegate) {
    return engine::createAutoreleased<MiniGameBetFlyTapLayer>(delegate);
}

bool MiniGameBetFlyTapLayer::init(MiniGameBetFlyTapLayerFinishedDelegate* delegate) {
    // The delegate is kept as a bare pointer, so it must outlive the layer; with null the tap
    // calls nothing.
    return initWithCallback([delegate] {
        if (delegate) delegate->goToStart();
    });
}
