// The level's own arrows (the stains' blink, the drain) and the completion of its own steps;
// the spray's and the towel's, the hand-over and the pass are the shared steps'.
#include "game/levels/LevelKit.h"
#include "game/levels/MLV_BathRoomCleanScene.h"
#include "game/levels/MLV_BathRoomCleanSceneData.h"

using namespace engine;
using namespace bathroom;

// A new stain arrow starts the blink of all of them afresh, so that they blink together.
void MLV_BathRoomCleanScene::showPrompt(int slot) {
    if (slot < 1 || slot > kStainCount) return;
    steps_.showStainPrompt(slot);
    for (int n = 1; n <= kStainCount; ++n) blinkArrow(getPrompt(n));
}

void MLV_BathRoomCleanScene::showPlugPrompt() {
    if (!drain_ || plugSeated_) return;
    Vec2 at = drain_->getPosition();
    steps_.fillPrompt(
        7, tub_, {{at.x + drain_->getContentSize().width / 2, at.y}, kArrowRotation[7], kArrowZ});
}

bool MLV_BathRoomCleanScene::isStepComplete(int toolIndex) const {
    switch (toolIndex) {
        case kPlug:
            return true;
        case kDrill:
            return !getPrompt(4) && !getPrompt(5) && !getPrompt(6);
        case kPaintCan:
            for (int i = 0; i < kCrackCount; ++i) {
                MLV_Element* crack = getCrack(i);
                if (crack && crack->getOpacity() > 0) return false;
            }
            return true;
        default:
            return false;
    }
}
