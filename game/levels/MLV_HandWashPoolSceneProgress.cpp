// The level's own arrows (the paper balls, the tap handle, the bin) and the completion of its
// own steps; the spray's and the towel's, the hand-over and the pass are the shared steps'.
#include "game/levels/LevelKit.h"
#include "game/levels/MLV_HandWashPoolScene.h"
#include "game/levels/MLV_HandWashPoolSceneData.h"

using namespace engine;
using namespace handwash;

void MLV_HandWashPoolScene::showPaperPrompt(int ball) {
    if (ball < 1 || ball > kBallCount || paperPrompts_[ball - 1]) return;
    if (MLV_Element* b = elementByTag(kPaperBalls[ball - 1].tag))
        paperPrompts_[ball - 1] = addBlinkingArrow(
            sink_,
            {centreOf(b), kPaperArrowRotation[ball - 1], kStainArrowZ, kPaperArrowTags[ball - 1]});
}

void MLV_HandWashPoolScene::showTopTapSpPrompt() {
    if (getPrompt(4) || !tapHandle_) return;
    Vec2 at = tapHandle_->getPosition();
    Size s = tapHandle_->getContentSize();
    steps_.fillPrompt(4, sink_,
                      {{at.x + s.width / 2, at.y - 0.2f * s.height}, 0, kHandleZ, kTapArrowTag});
}

void MLV_HandWashPoolScene::showRubbishPrompt() {
    if (getPrompt(5) || !bin_) return;
    steps_.fillPrompt(5, toolLayer_.get(), {bin_->getPosition(), 0, kBinArrowZ, kBinArrowTag});
}

void MLV_HandWashPoolScene::changePrompt(int slot) {
    if (slot == 6) {
        for (Sprite*& arrow : paperPrompts_) clearArrow(arrow);
        return;
    }
    steps_.changePrompt(slot);
}

bool MLV_HandWashPoolScene::isStepComplete(int toolIndex) const {
    switch (toolIndex) {
        case kGlove:
            for (int tag : kPaperTagsChecked)
                if (sink_->getChildByTag(tag)) return false;
            return true;
        case kSpanner:
            return !water_;
        case kInsectSpray:
            return allBugsKilled();
        default:
            return false;
    }
}
