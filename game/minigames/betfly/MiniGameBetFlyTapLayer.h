#pragma once

#include "engine/scene/Layer.h"
#include "widgets/MiniGamePopLayer.h"

// Told when the child has touched the fly game's tap-to-start screen.
class MiniGameBetFlyTapLayerFinishedDelegate {
public:
    virtual ~MiniGameBetFlyTapLayerFinishedDelegate() = default;
    virtual void goToStart() = 0;
};

// The fly game's own "tap to start": a dimmed pop layer with a tapping hand; the first touch
// removes it and calls goToStart.
class MiniGameBetFlyTapLayer : public engine::Layer {
public:
    // A node holding the layer at z-order 1, for the game to add over its scene.
    static engine::Node* scene(MiniGameBetFlyTapLayerFinishedDelegate* delegate);
    static MiniGameBetFlyTapLayer* create(MiniGameBetFlyTapLayerFinishedDelegate* delegate);
    using engine::Layer::init;
    bool init(MiniGameBetFlyTapLayerFinishedDelegate* delegate);
    const char* className() const override { return "MiniGameBetFlyTapLayer"; }
    void update(float dt) override;
    // Removes the layer and tells the delegate; once only.
    void close();

private:
    MiniGameBetFlyTapLayerFinishedDelegate* delegate_ = nullptr;  // not owned
    MINIGAMEUI::MiniGamePopLayer* pop_ = nullptr;                 // a child
    bool done_ = false;
};
