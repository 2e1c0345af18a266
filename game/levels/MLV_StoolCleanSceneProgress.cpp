// The level's progress: the arrows that show the next move, the hand-over from one tool to
// the next, and the pass.
#include <algorithm>

#include "game/app/GameKeys.h"
#include "game/app/SceneRoutes.h"
#include "game/levels/LevelKit.h"
#include "game/levels/MLV_StoolCleanScene.h"
#include "game/levels/MLV_StoolCleanSceneData.h"

using namespace engine;
using namespace stoolclean;

// Keeps the level's order of play. Arrows are state as well as pictures: prompts_, touchPrompt_
// and plungerPrompt_ hold the ones on show, and an emptied slot can complete a step. Tools report
// to afterMovetooTarget, which asks isStepComplete, closes the step and either hands over through
// setToolStatus or puts up the arrow for a touch by the player. When toolUsed_ is full,
// isPassTheLevel can start the celebration that leads out of the level.
Sprite* MLV_StoolCleanScene::makePrompt(const char* picture, Vec2 anchor, float rotation,
                                        Vec2 position, int z, int tag) {
    return addBlinkingArrow(toilet_, {position, rotation, z, tag, anchor, picture});
}

// Arrows have to be up before spraying starts, because isStepComplete reads an empty slot as a
// treated stain. Occupied slots and stains with a child are skipped, so a repeated call adds no
// second arrow.
void MLV_StoolCleanScene::showPrompt() {
    for (int i = 0; i < kStainCount; ++i) {
        MLV_Element* stain = getStain(i);
        if (!stain || stain->getHaveChild() || prompts_[i + 1]) continue;
        Rect box = stain->boundingBox();
        prompts_[i + 1] = makePrompt("ui_jt.png", {0, 0}, kStains[i].arrowRotation,
                                     {box.midX(), box.midY()}, kArrowZ, kStainArrowTag + i);
    }
}

// touchesBegan reads touchPrompt_ too: once it is set, the paper roll no longer answers and the
// closed seat does.
void MLV_StoolCleanScene::showTouchPrompt() {
    if (touchPrompt_) return;
    Vec2 xy = toilet_->getPosition();
    Size wh = toilet_->getContentSize();
    touchPrompt_ =
        makePrompt("signal.png", {0, 1}, 60, {xy.x + 0.4f * wh.width, xy.y - 0.3f * wh.height},
                   kArrowZ, kTouchArrowTag);
}

void MLV_StoolCleanScene::showToiletPlungerPrompt() {
    if (plungerPrompt_) return;
    Vec2 xy = toilet_->getPosition();
    Size wh = toilet_->getContentSize();
    plungerPrompt_ =
        makePrompt("ui_jt.png", {0.5f, 1}, -30, {xy.x + 0.6f * wh.width, xy.y - 0.45f * wh.height},
                   1, kPlungerArrowTag);
}

void MLV_StoolCleanScene::showToiletCleanPrompt() {
    Vec2 xy = toilet_->getPosition();
    Size wh = toilet_->getContentSize();
    for (int i = 0; i < 3; ++i) {
        int slot = kFirstCleanerSlot + i;
        if (prompts_[slot]) continue;
        const CleanerPointSpec& c = kCleanerPoints[i];
        prompts_[slot] =
            makePrompt("ui_jt.png", {0, 0}, c.rotation,
                       {xy.x + c.at.x * wh.width, xy.y - c.at.y * wh.height}, 1, 2027 + i);
    }
}

void MLV_StoolCleanScene::showToiletShiftPrompt() {
    if (prompts_[kFlushSlot] || !handle_) return;
    prompts_[kFlushSlot] =
        makePrompt("ui_jt.png", {0, 0}, 60, handle_->getPosition(), 7, kFlushArrowTag);
}

// Slot 0 and numbers from kPromptSlots on are ignored. isStepComplete relies on a cleared slot
// reading null.
void MLV_StoolCleanScene::changePrompt(int slot) {
    if (slot >= 1 && slot < kPromptSlots) clearArrow(prompts_[slot]);
}

void MLV_StoolCleanScene::changePrompt() {
    clearArrow(touchPrompt_);
    clearArrow(plungerPrompt_);
}

bool MLV_StoolCleanScene::checkToolUsedFinish() const {
    for (bool used : toolUsed_)
        if (!used) return false;
    return true;
}

bool MLV_StoolCleanScene::isStepComplete(int toolIndex) const {
    switch (toolIndex) {
        case kSpray:
            for (int slot = 1; slot <= kStainCount; ++slot)
                if (prompts_[slot]) return false;
            return true;
        case kScrubBrush:
            for (int i = 0; i < kStainCount; ++i)
                if (MLV_Element* stain = getStain(i); stain && stain->getShow()) return false;
            return true;
        case kShowerHead:
            return bubbles_.empty();
        case kPaperRoll:
            return dropsLive_ && currentDrops_.empty();
        case kPlunger:
            // No state to check: the plunger's first report while its step is open completes it.
            return true;
        case kCleaner:
            for (int slot = kFirstCleanerSlot; slot < kFirstCleanerSlot + 3; ++slot)
                if (prompts_[slot]) return false;
            return true;
        case kToiletBrush:
            // A patch counts as cleaned when it is fully transparent or no longer there.
            for (const CleanerPointSpec& c : kCleanerPoints)
                if (Node* patch = toilet_->getChildByTag(c.patchTag);
                    patch && patch->getOpacity() > 0)
                    return false;
            return true;
        default:
            return false;
    }
}

// The element is taken out before the early returns below, so a bubble or drop whose animation
// ends after its step has closed still leaves the picture. It leaves currentDrops_ first, since
// the paper step is judged by that list being empty. Pass null when there is nothing to remove.
void MLV_StoolCleanScene::afterMovetooTarget(Node* element, int toolIndex) {
    if (element) {
        auto drop =
            std::find_if(currentDrops_.begin(), currentDrops_.end(),
                         [element](const RefPtr<MLV_Element>& d) { return d.get() == element; });
        if (drop != currentDrops_.end()) currentDrops_.erase(drop);
        element->removeFromParent();
    }
    if (checkToolUsedFinish()) return;
    if (toolIndex < 0 || toolIndex >= kToolCount || !stepOpen_[toolIndex]) return;
    if (!isStepComplete(toolIndex)) return;
    // A step completes once: several bubbles may report after their list is empty, and the closed
    // step turns the later ones away.
    stepOpen_[toolIndex] = false;
    toolUsed_[toolIndex] = true;
    switch (toolIndex) {
        case kShowerHead:
            setToolStatus(true, toolIndex);
            setTouchEnabled(true);  // the paper is next
            break;
        case kPaperRoll:
            showTouchPrompt();
            break;
        case kPlunger:
            setToolStatus(true, toolIndex);
            showToiletCleanPrompt();
            break;
        case kToiletBrush:
            showToiletShiftPrompt();
            setTouchEnabled(true);  // the flush is next
            break;
        default:
            setToolStatus(true, toolIndex);
            break;
    }
}

// Two chains run here: spray, scrub brush, shower head, paper roll; then plunger, cleaner, toilet
// brush. The last of each has no follower, as the player must first touch the seat or the flush
// handle.
void MLV_StoolCleanScene::setToolStatus(bool finished, int toolIndex) {
    if (!finished) return;
    int next = -1;
    switch (toolIndex) {
        case kSpray:
            next = kScrubBrush;
            break;
        case kScrubBrush:
            next = kShowerHead;
            break;
        case kShowerHead:
            next = kPaperRoll;
            break;
        case kPlunger:
            next = kCleaner;
            break;
        case kCleaner:
            next = kToiletBrush;
            break;
        default:
            return;
    }
    // The paper roll is handed over without touch of its own, because the scene's touchesBegan
    // handles it; that is why the shower step turns scene touch on.
    if (KVTouchableSprite* tool = tools_[next]) playToolAnimation(tool, next, next != kPaperRoll);
}

void MLV_StoolCleanScene::playToolAnimation(KVTouchableSprite* tool, int toolIndex,
                                            bool enableTouch) {
    Vec2 sparkle = toolIndex == kShowerHead ? Vec2(0.2f, 0.8f) : Vec2(0.5f, 0.5f);
    handOverTool(tool, kPulse, sparkle, enableTouch);
}

// Does nothing until each tool is marked used. Scene touch goes off before the celebration, so a
// tap can't start anything during it.
void MLV_StoolCleanScene::isPassTheLevel() {
    if (!checkToolUsedFinish()) return;
    setTouchEnabled(false);
    passed_ = true;
    playBalloonCelebration(celebrationLayer_.get(),
                           [this](int finished) { isPassTheLevelCallback(finished); });
}

void MLV_StoolCleanScene::isPassTheLevelCallback(int finished) {
    if (finished != 4) return;
    leaveLevel(GameKeys::kLevelPassed[0], 1,
               [this] { return routes::displayScene(stoolNode_, nullptr, nullptr); });
}
