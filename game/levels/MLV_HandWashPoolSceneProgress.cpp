// The level's progress: the arrows that show the next move, the hand-over from one tool to
// the next, and the pass.
#include <initializer_list>

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/scene/Animation.h"
#include "engine/stage/Director.h"
#include "engine/store/UserDefaults.h"
#include "game/app/GameKeys.h"
#include "game/app/GameSharedService.h"
#include "game/app/SceneRoutes.h"
#include "game/levels/LevelKit.h"
#include "game/levels/MLV_HandWashPoolScene.h"
#include "game/levels/MLV_HandWashPoolSceneData.h"

using namespace engine;
using namespace handwash;

Sprite* MLV_HandWashPoolScene::makeArrow(Node* parent, Vec2 position, float rotation, int z,
                                         int tag) {
    Sprite* arrow = Sprite::create(kArrowPicture);
    if (!arrow || !parent) return nullptr;
    arrow->setAnchorPoint({0, 0});
    arrow->setRotation(rotation);
    arrow->setPosition(position);
    arrow->setOpacity(0);
    parent->addChild(arrow, z, tag);
    arrow->runAction(RepeatForever::create(
        Sequence::create({FadeIn::create(0.3f), FadeOut::create(0.5f), DelayTime::create(0.1f)})));
    return arrow;
}

void MLV_HandWashPoolScene::showPrompt(int slot) {
    if (slot < 1 || slot > kStainCount || prompts_[slot]) return;
    if (MLV_Element* stain = getStain(slot - 1))
        prompts_[slot] = makeArrow(sink_, centreOf(stain), kStainArrowRotation[slot - 1],
                                   kStainArrowZ, kStainArrowTag + slot - 1);
}

void MLV_HandWashPoolScene::showPaperPrompt(int ball) {
    if (ball < 1 || ball > kBallCount || paperPrompts_[ball - 1]) return;
    if (MLV_Element* b = elementByTag(kPaperBalls[ball - 1].tag))
        paperPrompts_[ball - 1] = makeArrow(sink_, centreOf(b), kPaperArrowRotation[ball - 1],
                                            kStainArrowZ, kPaperArrowTags[ball - 1]);
}

void MLV_HandWashPoolScene::showTopTapSpPrompt() {
    if (prompts_[4] || !tapHandle_) return;
    Vec2 at = tapHandle_->getPosition();
    Size s = tapHandle_->getContentSize();
    prompts_[4] =
        makeArrow(sink_, {at.x + s.width / 2, at.y - 0.2f * s.height}, 0, kHandleZ, kTapArrowTag);
}

void MLV_HandWashPoolScene::showRubbishPrompt() {
    if (prompts_[5] || !bin_) return;
    prompts_[5] = makeArrow(toolLayer_.get(), bin_->getPosition(), 0, kBinArrowZ, kBinArrowTag);
}

void MLV_HandWashPoolScene::changePrompt(int slot) {
    if (slot == 6) {
        for (Sprite*& arrow : paperPrompts_) {
            if (arrow) arrow->removeFromParent();
            arrow = nullptr;
        }
        return;
    }
    if (slot < 1 || slot >= kPromptSlots || !prompts_[slot]) return;
    prompts_[slot]->removeFromParent();
    prompts_[slot] = nullptr;
}

bool MLV_HandWashPoolScene::checkToolUsedFinish() const {
    for (bool used : toolUsed_)
        if (!used) return false;
    return true;
}

bool MLV_HandWashPoolScene::isStepComplete(int toolIndex) const {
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

void MLV_HandWashPoolScene::afterMovetooTarget(Node* element, int toolIndex) {
    if (checkToolUsedFinish()) return;
    if (element) element->removeFromParent();
    if (toolUsed_[toolIndex] || !isStepComplete(toolIndex)) return;
    toolUsed_[toolIndex] = true;
    if (toolIndex == kInsectSpray) {
        if (!passed_) isPassTheLevel();
        return;
    }
    setToolStatus(true, toolIndex);
    if (toolIndex == kGlove) showTopTapSpPrompt();
}

void MLV_HandWashPoolScene::setToolStatus(bool finished, int toolIndex) {
    if (!finished || toolIndex < 0 || toolIndex >= kInsectSpray) return;
    if (KVTouchableSprite* next = tools_[toolIndex + 1]) playToolAnimation(next);
}

void MLV_HandWashPoolScene::playToolAnimation(KVTouchableSprite* sprite) {
    handOverTool(sprite, kPulse);
}

void MLV_HandWashPoolScene::isPassTheLevel() {
    if (!checkToolUsedFinish()) return;
    setTouchEnabled(false);
    passed_ = true;
    playBalloonCelebration(celebrationLayer_.get(),
                           [this](int finished) { isPassTheLevelCallback(finished); });
}

void MLV_HandWashPoolScene::isPassTheLevelCallback(int finished) {
    balloons_ = finished;
    if (balloons_ != 4) return;
    UserDefaults& store = UserDefaults::instance();
    store.setBoolForKey(GameKeys::kLevelPassed[1], true);
    store.flush();
    GameSharedService::getGameInstance()->finishedScene = 2;
    Scene* display = routes::displayScene(poolLayer_.get(), nullptr, nullptr);
    if (!display) {
        ENGINE_WARN("MLV_HandWashPoolScene: no display scene to show the sink");
        return;
    }
    Director::instance().replaceScene(display);
}
