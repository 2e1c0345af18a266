#pragma once

#include "engine/ui/MenuItem.h"
#include "game/app/ZRKeyPadScence.h"

// The base of every main-game scene: the back key, freeing the previous scene's pictures, and
// the pulsing gift button that opens the mini-game hub.
class ZRSceneBase : public ZRKeyPadScence {
public:
    bool init() override;
    const char* className() const override { return "ZRSceneBase"; }

    // Builds the gift button in a menu added to `layer` at z-order 1; returns the item.
    virtual engine::MenuItem* addMiniGameButton(engine::Node* layer);
    // The gift button's action: free play in the hub, pushed over this scene.
    virtual void showMiniGames();
};
