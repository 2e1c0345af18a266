#pragma once

#include <functional>

#include "game/minigames/MiniGameOverlayDelegates.h"
#include "game/widgets/MiniGamePopLayer.h"

// "Tap to start" over a game's scene: a half-dark pop layer with a tapping hand at the centre
// of the 320 x 480 frame; the first touch removes it and calls goStart.
class MiniGameTapLayer : public engine::Layer {
public:
    static engine::Node* scene(MiniGameTapLayerFinishedDelegate* delegate);
    static MiniGameTapLayer* create(MiniGameTapLayerFinishedDelegate* delegate);
    using engine::Layer::init;
    bool init(MiniGameTapLayerFinishedDelegate* delegate);
    const char* className() const override { return "MiniGameTapLayer"; }
    void update(float dt) override;
    // Removes the layer and reports the tap; once only.
    void close();

protected:
    // Builds the hint; `onTap` runs once, after the layer has removed itself.
    bool initWithCallback(std::function<void()> onTap);

private:
    std::function<void()> onTap_;
    MINIGAMEUI::MiniGamePopLayer* pop_ = nullptr;  // a child
    bool done_ = false;
};
