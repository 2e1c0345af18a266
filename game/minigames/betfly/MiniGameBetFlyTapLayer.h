#pragma once

#include "game/minigames/MiniGameTapLayer.h"

// Told when the child has touched the fly game's tap-to-start screen.
class MiniGameBetFlyTapLayerFinishedDelegate {
public:
    virtual ~MiniGameBetFlyTapLayerFinishedDelegate() = default;
    virtual void goToStart() = 0;
};

// The fly game's "tap to start": the shared hint, whose tap calls goToStart (the fly game's
// goStart belongs to the count-down that follows).
class MiniGameBetFlyTapLayer : public MiniGameTapLayer {
public:
    // A node holding the layer at z-order 1, for the game to add over its scene.
    static engine::Node* scene(MiniGameBetFlyTapLayerFinishedDelegate* delegate);
    static MiniGameBetFlyTapLayer* create(MiniGameBetFlyTapLayerFinishedDelegate* delegate);
    using MiniGameTapLayer::init;
    bool init(MiniGameBetFlyTapLayerFinishedDelegate* delegate);
    const char* className() const override { return "MiniGameBetFlyTapLayer"; }
};
