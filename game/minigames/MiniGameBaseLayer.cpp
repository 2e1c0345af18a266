/*
 * Enables the keypad once the base layer is initialised, so that keyBackClicked() can ask for the
 * exit dialog.
 */
#include "game/minigames/MiniGameBaseLayer.h"

#include "game/app/PNJni.h"

bool MiniGameBaseLayer::init() {
    if (!engine::Layer::init()) return false;
    setKeypadEnabled(true);
    return true;
}

void MiniGameBaseLayer::keyBackClicked() {
    showExitConfirmDlgJNI();
}
