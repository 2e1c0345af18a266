/*
 * Takes a level through its tools in order and decides when it is passed. Spraying puts foam on
 * stains and wiping fades spots out; both end in afterMovetooTarget, which marks a tool used once
 * its step is complete, then lights up the next tool or starts the balloons, the fourth of which
 * leaves the level. Progress is read from the used flags, the arrow slots and the flags on each
 * spot. attach must run before any drag or schedule, as those use the level's nodes unchecked.
 */
#include "game/levels/CleaningSteps.h"

#include <initializer_list>

#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Layer.h"
#include "game/kit/KVTouchableSprite.h"
#include "game/kit/MLV_Element.h"

using namespace engine;

namespace {
constexpr const char* kMistKey = "cleaning.mist";
constexpr const char* kSprayKey = "cleaning.spray-sound";
constexpr float kMistEvery = 0.5f, kSoundEvery = 1.0f;
constexpr float kEffectFrame = 0.2f;
constexpr float kWipeOut = 0.5f;

// The centre of a top-left anchored part.
Vec2 centreOf(const Node* node) {
    // With y growing upwards, half the height is taken off: a 40 x 20 part at (100, 200) has its
    // centre at (120, 190).
    Vec2 at = node->getPosition();
    Size s = node->getContentSize();
    return Vec2(at.x + s.width / 2, at.y - s.height / 2);
}
}  // namespace

// promptSlots must be at least 4, because the stain code indexes slots 1-3 without checking the
// size.
CleaningSteps::CleaningSteps(const Numbers& numbers)
    : numbers_(numbers),
      prompts_(static_cast<size_t>(numbers.promptSlots), nullptr),
      used_(static_cast<size_t>(numbers.toolCount), false) {}

void CleaningSteps::attach(const Nodes& nodes, Hooks hooks) {
    nodes_ = nodes;
    hooks_ = std::move(hooks);
}

int CleaningSteps::indexOf(const KVTouchableSprite* tool) const {
    if (!tool || !nodes_.tools) return -1;
    // The level's live array is searched, so a tool built again in the same slot keeps its index,
    // and one taken out of its slot gives -1.
    for (int i = 0; i < numbers_.toolCount; ++i)
        if (nodes_.tools[i] == tool) return i;
    return -1;
}

Vec2 CleaningSteps::toolLayerToPicture(Vec2 p) const {
    return nodes_.picture->convertToNodeSpace(nodes_.toolLayer->convertToWorldSpace(p));
}

MLV_Element* CleaningSteps::elementByTag(int tag) const {
    return nodes_.picture ? dynamic_cast<MLV_Element*>(nodes_.picture->getChildByTag(tag))
                          : nullptr;
}

MLV_Element* CleaningSteps::getStain(int i) const {
    return i >= 0 && i < kStainCount ? elementByTag(numbers_.firstStainTag + i) : nullptr;
}

MLV_Element* CleaningSteps::getFoam(int i) const {
    // With a first stain tag of 10 and an offset of 100, the foam of stain 2 (the third) is looked
    // up as tag 112.
    return i >= 0 && i < kStainCount
               ? elementByTag(numbers_.firstStainTag + i + numbers_.foamTagOffset)
               : nullptr;
}

void CleaningSteps::startSpray() {
    penwuEffect(0);
    // The lambda holds a bare `this`, so the schedule must not outlive these steps; stopSpray ends
    // it by its key.
    nodes_.level->scheduleFn([this](float dt) { penwuEffect(dt); }, kMistKey, kMistEvery);
    startSpraySound();
}

void CleaningSteps::stopSpray() {
    nodes_.level->unscheduleKey(kMistKey);
    // The mist may have finished and left its parent already, so the parent is checked first. Only
    // the newest one is cut short here.
    if (mist_ && mist_->getParent()) mist_->removeFromParent();
    mist_ = nullptr;
    stopSpraySound();
}

void CleaningSteps::penwuEffect(float) {
    KVTouchableSprite* spray = nodes_.tools[kSprayTool];
    if (!spray) return;
    ParticleSystem* mist = ParticleSystem::create("penwu.plist");
    if (!mist) return;
    Size s = spray->getContentSize();
    mist->setPosition(0.51f * s.width, 0.8261f * s.height);
    spray->addChild(mist, numbers_.mistZ);
    mist->setAutoRemoveOnFinish(true);
    mist->setVisible(true);
    mist_ = mist;  // older mists finish by themselves
}

void CleaningSteps::startSpraySound() {
    soundPenShuiSchedule(0);
    nodes_.level->scheduleFn([this](float dt) { soundPenShuiSchedule(dt); }, kSprayKey,
                             kSoundEvery);
}

void CleaningSteps::stopSpraySound() {
    nodes_.level->unscheduleKey(kSprayKey);
    // Each tick overwrites sprayId_, so the id stopped here is that of the latest play.
    AudioEngine::instance().stopEffect(sprayId_);
    sprayId_ = 0;
}

void CleaningSteps::soundPenShuiSchedule(float) {
    sprayId_ = AudioEngine::instance().playEffect(numbers_.spraySound);
}

Sprite* CleaningSteps::playEffect(KVTouchableSprite* can) {
    if (!can) return nullptr;
    const char* first = numbers_.effectFrames[0];
    // A live effect is reused and stays on the can it was first added to, whatever `can` is passed
    // later.
    if (!effect_) {
        effect_ = Sprite::create(first);
        if (!effect_) return nullptr;
        Size s = can->getContentSize();
        effect_->setPosition(s.width / 2, s.height / 2);
        can->addChild(effect_, -1);
    }
    // Clears the running animation so that repeated calls do not stack a second one.
    effect_->stopAllActions();
    effect_->runAction(RepeatForever::create(Animate::create(
        Animation::createWithFiles({first, numbers_.effectFrames[1]}, kEffectFrame, 1))));
    return effect_;
}

void CleaningSteps::removeEffect() {
    if (effect_) effect_->removeFromParent();
    // The pointer is not an owning one, so it is emptied with the removal; the next playEffect
    // then builds a new sprite.
    effect_ = nullptr;
}

void CleaningSteps::moveDetergent(KVTouchableSprite* spray) {
    Vec2 p = toolLayerToPicture(spray->getPosition());
    for (int i = 0; i < kStainCount; ++i) {
        MLV_Element* stain = getStain(i);
        // The foam flag keeps a stain from being foamed again on each further move event while the
        // spray is still over it.
        if (!stain || stain->getHaveChild() || !stain->boundingBox().containsPoint(p)) continue;
        // The arrow has to go before afterMovetooTarget runs, as the spray step is judged by the
        // arrows. With slots 1 and 2 already empty, foaming the third stain empties slot 3 and the
        // towel lights up in this same call.
        changePrompt(i + 1);
        foamStain(stain, {numbers_.foamPicture, centreOf(stain), numbers_.foamZ,
                          numbers_.firstStainTag + i + numbers_.foamTagOffset, numbers_.foamGrows});
        afterMovetooTarget(nullptr, kSprayTool);
    }
}

void CleaningSteps::moveWipe(KVTouchableSprite* towel) {
    Vec2 p = toolLayerToPicture(towel->getPosition());
    for (int i = 0; i < kStainCount; ++i) {
        // Foam and stain are tested separately, each against its own box, so one pass may wipe
        // both or just one. A spot already fading has its show flag off and is skipped.
        for (MLV_Element* spot : {getFoam(i), getStain(i)}) {
            if (!spot || !spot->getShow() || !spot->boundingBox().containsPoint(p)) continue;
            changePrompt(i + 1);
            wipe(spot);
        }
    }
}

void CleaningSteps::wipe(MLV_Element* element) {
    // Cleared before the fade, so the next move event cannot start a second fade on the same spot.
    element->setShow(false);
    // Progress is checked when the fade ends. The spot stays in the picture at opacity 0, hence
    // the null element. If two last spots fade together, the first callback completes the step and
    // the second finds the tool used.
    element->runAction(Sequence::create({FadeOut::create(kWipeOut), CallFunc::create([this] {
                                             afterMovetooTarget(nullptr, kTowelTool);
                                         })}));
}

Sprite* CleaningSteps::getPrompt(int slot) const {
    return slot >= 0 && slot < numbers_.promptSlots ? prompts_[slot] : nullptr;
}

Sprite* CleaningSteps::fillPrompt(int slot, Node* parent, const PromptArrow& arrow) {
    if (slot < 1 || slot >= numbers_.promptSlots) return nullptr;
    // An occupied slot keeps its arrow and ignores the new parent and settings.
    if (!prompts_[slot]) prompts_[slot] = addBlinkingArrow(parent, arrow);
    return prompts_[slot];
}

void CleaningSteps::showStainPrompt(int n) {
    if (n < 1 || n > kStainCount || prompts_[n]) return;
    MLV_Element* stain = getStain(n - 1);
    if (!stain) return;
    // A negative first tag leaves every stain arrow untagged; otherwise a first tag of 50 gives
    // arrow 3 the tag 52.
    int tag = numbers_.firstStainArrowTag < 0 ? -1 : numbers_.firstStainArrowTag + n - 1;
    fillPrompt(n, nodes_.picture,
               {centreOf(stain), numbers_.stainArrowRotation[n - 1], PromptArrow().z, tag});
}

void CleaningSteps::showStainPrompts() {
    for (int n = 1; n <= kStainCount; ++n) {
        MLV_Element* stain = getStain(n - 1);
        if (stain && !stain->getHaveChild()) showStainPrompt(n);
    }
}

void CleaningSteps::changePrompt(int slot) {
    if (slot < 1 || slot >= numbers_.promptSlots) return;
    clearArrow(prompts_[slot]);
}

void CleaningSteps::afterMovetooTarget(Node* element, int tool) {
    // Once all tools are used, late callbacks stop here, and an element passed in is then left
    // where it is.
    if (checkToolUsedFinish()) return;
    // Taken out before the completeness check, so a level's own test no longer finds it in the
    // tree.
    if (element) element->removeFromParent();
    if (tool < 0 || tool >= numbers_.toolCount) return;
    if (used_[tool] || !isStepComplete(tool)) return;
    // Must be set before isPassTheLevel, which checks again that every tool is used. With 5 tools,
    // index 4 takes that branch and afterHandOver is not called for it.
    used_[tool] = true;
    if (tool == numbers_.toolCount - 1) {
        if (!passed_) isPassTheLevel();
        return;
    }
    setToolStatus(true, tool);
    if (hooks_.afterHandOver) hooks_.afterHandOver(tool);
}

bool CleaningSteps::checkToolUsedFinish() const {
    for (bool used : used_)
        if (!used) return false;
    return true;
}

bool CleaningSteps::isStepComplete(int tool) const {
    switch (tool) {
        case kSprayTool:
            // An empty slot counts as a foamed stain, so the arrows must be up before the first
            // stain is sprayed.
            for (int n = 1; n <= kStainCount; ++n)
                if (prompts_[n]) return false;
            return true;
        case kTowelTool:
            for (int i = 0; i < kStainCount; ++i) {
                MLV_Element* stain = getStain(i);
                MLV_Element* foam = getFoam(i);
                // A stain or foam spot that does not exist counts as clean, so a picture that
                // failed to load does not hold up the towel step.
                if ((stain && stain->getShow()) || (foam && foam->getShow())) return false;
            }
            return true;
        default:
            // Without a level hook, the steps after the towel never count as complete.
            return hooks_.isStepComplete && hooks_.isStepComplete(tool);
    }
}

void CleaningSteps::setToolStatus(bool finished, int tool) {
    if (!finished || tool < 0 || tool >= numbers_.toolCount - 1) return;
    if (KVTouchableSprite* next = nodes_.tools[tool + 1]) playToolAnimation(next);
}

void CleaningSteps::playToolAnimation(KVTouchableSprite* sprite) {
    handOverTool(sprite, numbers_.pulse);
}

void CleaningSteps::isPassTheLevel() {
    if (!checkToolUsedFinish()) return;
    // Touch goes off before the balloons start, so the level layer takes no new input while they
    // rise.
    nodes_.level->setTouchEnabled(false);
    passed_ = true;
    playBalloonCelebration(nodes_.celebrationLayer,
                           [this](int finished) { isPassTheLevelCallback(finished); });
}

void CleaningSteps::isPassTheLevelCallback(int finished) {
    balloons_ = finished;
    // Counts 1 to 3 are only stored; waiting for 4 lets the slowest balloon get out of the frame
    // first.
    if (balloons_ != 4) return;
    leaveLevel(numbers_.passedKey, numbers_.finishedScene, hooks_.nextScene);
}

bool CleaningSteps::isToolUsed(int tool) const {
    return tool >= 0 && tool < numbers_.toolCount && used_[tool];
}
