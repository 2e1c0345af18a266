#pragma once

#include "engine/scene/Layer.h"

// The base of every mini-game screen (hub, instruction, pause, boxes, the games' layers): the
// key pad is on, the back key asks the host for its exit dialog, the menu key does nothing.
class MiniGameBaseLayer : public engine::Layer {
public:
    bool init() override;
    const char* className() const override { return "MiniGameBaseLayer"; }
    void keyBackClicked() override;
    void keyMenuClicked() override {}
};
