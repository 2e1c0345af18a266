#pragma once

#include "engine/scene/Sprite.h"
#include "game/minigames/MiniGameOverlayDelegates.h"
#include "game/widgets/MiniGamePopLayer.h"

// The 3-2-1-GO count-down over a game's scene; swallows touches until it ends (4 s), then
// removes itself and calls the delegate's goStart.
class MiniGameCountDownLayer : public engine::Layer {
public:
    static constexpr float kStepSeconds = 1.0f;

    // A game adds the node to its own scene at z-order 10.
    static engine::Node* scene(MiniGameCountDownFinishedDelegate* delegate);
    static MiniGameCountDownLayer* create(MiniGameCountDownFinishedDelegate* delegate);
    using engine::Layer::init;
    bool init(MiniGameCountDownFinishedDelegate* delegate);
    const char* className() const override { return "MiniGameCountDownLayer"; }

    // The picture shown now (0 for 3, 1 for 2, 2 for 1, 3 for GO).
    int getStep() const { return step_; }
    engine::Sprite* getNumberSprite() const { return number_; }

private:
    void showStep();
    void stepDone();

    MiniGameCountDownFinishedDelegate* delegate_ = nullptr;  // not owned
    MINIGAMEUI::MiniGamePopLayer* pop_ = nullptr;            // a child
    engine::Sprite* number_ = nullptr;                       // a child of the pop layer
    int step_ = 0;
};
