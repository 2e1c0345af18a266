// The level's progress: the arrows that show the next move, the hand-over from one tool to
// the next, and the pass.
#include <initializer_list>

#include "engine/actions/Actions.h"
#include "engine/scene/Animation.h"
#include "engine/stage/Director.h"
#include "game/app/GameSharedService.h"
#include "game/levels/LevelKit.h"
#include "game/levels/MLV_BathRoomCleanScene.h"
#include "game/levels/MLV_BathRoomCleanSceneData.h"
#include "game/levels/MLV_CleaningScene.h"

using namespace engine;
using namespace bathroom;

void MLV_BathRoomCleanScene::fillPrompt(int slot, Vec2 position, float rotation) {
    if (prompts_[slot]) return;
    Sprite* arrow = Sprite::create(kArrowPicture);
    if (!arrow) return;
    arrow->setAnchorPoint({0, 0});
    arrow->setRotation(rotation);
    arrow->setPosition(position);
    arrow->setOpacity(0);
    tub_->addChild(arrow, kArrowZ);
    prompts_[slot] = arrow;
}

void MLV_BathRoomCleanScene::blink(Sprite* arrow) {
    if (!arrow) return;
    // A second start would stack a second blink on the first.
    arrow->stopAllActions();
    arrow->runAction(RepeatForever::create(
        Sequence::create({FadeIn::create(0.3f), FadeOut::create(0.5f), DelayTime::create(0.1f)})));
}

void MLV_BathRoomCleanScene::showPrompt(int slot) {
    if (slot < 1 || slot > kStainCount) return;
    if (!prompts_[slot]) {
        if (MLV_Element* stain = getStain(slot - 1)) {
            Vec2 at = stain->getPosition();
            Size s = stain->getContentSize();
            fillPrompt(slot, {at.x + s.width / 2, at.y - s.height / 2}, kArrowRotation[slot]);
        }
    }
    for (int n = 1; n <= kStainCount; ++n) blink(prompts_[n]);
}

void MLV_BathRoomCleanScene::showPlugPrompt() {
    if (!drain_ || plugSeated_) return;
    if (!prompts_[7]) {
        Vec2 at = drain_->getPosition();
        fillPrompt(7, {at.x + drain_->getContentSize().width / 2, at.y}, kArrowRotation[7]);
        blink(prompts_[7]);
    }
}

void MLV_BathRoomCleanScene::changePrompt(int slot) {
    if (slot < 1 || slot >= kPromptSlots || !prompts_[slot]) return;
    prompts_[slot]->removeFromParent();
    prompts_[slot] = nullptr;
}

bool MLV_BathRoomCleanScene::checkToolUsedFinish() const {
    for (bool used : toolUsed_)
        if (!used) return false;
    return true;
}

bool MLV_BathRoomCleanScene::isStepComplete(int toolIndex) const {
    switch (toolIndex) {
        case kSpray:
            return !prompts_[1] && !prompts_[2] && !prompts_[3];
        case kTowel:
            for (int i = 0; i < kStainCount; ++i) {
                MLV_Element* stain = getStain(i);
                MLV_Element* foam = getFoam(i);
                if ((stain && stain->getShow()) || (foam && foam->getShow())) return false;
            }
            return true;
        case kPlug:
            return true;
        case kDrill:
            return !prompts_[4] && !prompts_[5] && !prompts_[6];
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

void MLV_BathRoomCleanScene::afterMovetooTarget(Node* element, int toolIndex) {
    if (checkToolUsedFinish()) return;
    if (element) element->removeFromParent();
    if (toolUsed_[toolIndex] || !isStepComplete(toolIndex)) return;
    toolUsed_[toolIndex] = true;
    if (toolIndex == kPaintCan) {
        if (!passed_) isPassTheLevel();
        return;
    }
    setToolStatus(true, toolIndex);
}

void MLV_BathRoomCleanScene::setToolStatus(bool finished, int toolIndex) {
    if (!finished || toolIndex < 0 || toolIndex >= kPaintCan) return;
    if (KVTouchableSprite* next = tools_[toolIndex + 1]) playToolAnimation(next);
}

void MLV_BathRoomCleanScene::playToolAnimation(KVTouchableSprite* sprite) {
    handOverTool(sprite, kPulse);
}

void MLV_BathRoomCleanScene::isPassTheLevel() {
    if (!checkToolUsedFinish()) return;
    setTouchEnabled(false);
    passed_ = true;
    playBalloonCelebration(celebrationLayer_.get(),
                           [this](int finished) { isPassTheLevelCallback(finished); });
}

void MLV_BathRoomCleanScene::isPassTheLevelCallback(int finished) {
    balloons_ = finished;
    if (balloons_ != 4) return;
    GameSharedService::getGameInstance()->finishedScene = 3;
    Director::instance().replaceScene(MLV_CleaningScene::scene());
}
