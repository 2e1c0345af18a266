#pragma once

#include "engine/scene/Sprite.h"
#include "game/minigames/MiniGameOverlayDelegates.h"
#include "game/widgets/MiniGamePopLayer.h"

// The game-over panel a game adds over its scene when its play ends; OK leads to the result.
class MiniGameGameOver : public engine::Layer {
public:
    static engine::Node* scene(MiniGameGameOverDelegate* delegate);
    static MiniGameGameOver* create(MiniGameGameOverDelegate* delegate);
    using engine::Layer::init;
    bool init(MiniGameGameOverDelegate* delegate);
    const char* className() const override { return "MiniGameGameOver"; }

    void okCallBack(engine::Ref* sender);
    void showInterstitial(float dt);
    engine::Sprite* getPanel() const { return panel_; }

private:
    MiniGameGameOverDelegate* delegate_ = nullptr;  // not owned
    MINIGAMEUI::MiniGamePopLayer* pop_ = nullptr;   // a child
    engine::Sprite* panel_ = nullptr;               // a child of the pop layer
    bool done_ = false;
};
