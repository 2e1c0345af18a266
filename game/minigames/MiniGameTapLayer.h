#pragma once

#include "MiniGameOverlayDelegates.h"
#include "widgets/MiniGamePopLayer.h"

// "Tap to start" over a game's scene: the first touch removes it and calls goStart.
class MiniGameTapLayer : public engine::Layer {
public:
    static engine::Node* scene(MiniGameTapLayerFinishedDelegate* delegate);
    static MiniGameTapLayer* create(MiniGameTapLayerFinishedDelegate* delegate);
    using engine::Layer::init;
    bool init(MiniGameTapLayerFinishedDelegate* delegate);
    const char* className() const override { return "MiniGameTapLayer"; }
    void update(float dt) override;

private:
    MiniGameTapLayerFinishedDelegate* delegate_ = nullptr;  // not owned
    MINIGAMEUI::MiniGamePopLayer* pop_ = nullptr;           // a child
    bool done_ = false;
};
