#include "MiniGameBaseLayer.h"

#include "app/PNJni.h"

bool MiniGameBaseLayer::init() {
    if (!engine::Layer::init()) return false;
    setKeypadEnabled(true);
    return true;
}

void MiniGameBaseLayer::keyBackClicked() {
    showExitConfirmDlgJNI();
}
