// The inside of the toilet once the seat is up: the tool sets swapped, the plunger, the
// cleaner, the toilet brush and the flush.
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Animation.h"
#include "game/levels/LevelKit.h"
#include "game/levels/MLV_StoolCleanScene.h"
#include "game/levels/MLV_StoolCleanSceneData.h"

using namespace engine;
using namespace stoolclean;

// Runs the work inside the bowl: the tool sets change places, then the plunger, the cleaner, the
// toilet brush and the flush have their turns. The three move handlers test the dragged tool's
// reference point, in toilet coordinates, against boxes on the toilet. A hit starts timed actions,
// and their closing callbacks pass the tool's index to afterMovetooTarget, while the flush goes to
// isPassTheLevel instead. limescaleHits_ ties the cleaner to the brush: the limescale starts to
// fade only after three hits on the patches the cleaner left.
void MLV_StoolCleanScene::moveInTool() {
    setTouchEnabled(false);
    for (int i : {kSpray, kScrubBrush, kShowerHead})
        if (KVTouchableSprite* tool = tools_[i]) {
            tool->setTouchEnabled(false);
            tool->runAction(MoveTo::create(0.3f, {kGoneX, i == kSpray ? 0.15f * H : 0.13f * H}));
        }
    if (KVTouchableSprite* roll = tools_[kPaperRoll])
        roll->runAction(Sequence::create({MoveTo::create(0.3f, {kGoneX, 0.13f * H}),
                                          CallFuncN::create([this](Node* n) { removeSp(n); })}));
    if (KVTouchableSprite* plunger = tools_[kPlunger])
        plunger->runAction(MoveTo::create(0.3f, kTools[kPlunger].home));
    if (KVTouchableSprite* cleaner = tools_[kCleaner])
        cleaner->runAction(MoveTo::create(0.3f, kTools[kCleaner].home));
    // The end of this slide finishes the swap. Without the brush a plain delay of the same 0.3 s
    // takes its place, so the layer's touch still comes back.
    if (KVTouchableSprite* brush = tools_[kToiletBrush])
        brush->runAction(Sequence::create({MoveTo::create(0.3f, kTools[kToiletBrush].home),
                                           CallFunc::create([this] { afterMoveInTools(); })}));
    else
        runAction(Sequence::create(
            {DelayTime::create(0.3f), CallFunc::create([this] { afterMoveInTools(); })}));
}

void MLV_StoolCleanScene::afterMoveInTools() {
    for (int i : {kSpray, kScrubBrush, kShowerHead})
        if (tools_[i]) tools_[i]->setTouchEnabled(true);
    setTouchEnabled(true);
    showToiletPlungerPrompt();
    dropsDisAppear();
    if (paperSheet_) removeSp(paperSheet_);
    if (tools_[kPaperRoll]) removeSp(tools_[kPaperRoll]);
}

void MLV_StoolCleanScene::moveToiletPlunger(KVTouchableSprite* plunger) {
    // The arrow is the gate: while plungerPrompt_ is null, dragging the plunger over the bowl does
    // nothing.
    if (!plungerPrompt_) return;
    Size wt = toilet_->getContentSize();
    // The bowl is given in fractions of the toilet picture. On a picture of 1000 by 1000 it spans
    // x 482.4 to 698.9 and y 284 to 402.8.
    Rect bowl(0.4824f * wt.width, 0.284f * wt.height, 0.2165f * wt.width, 0.1188f * wt.height);
    Vec2 p = referencePoint(plunger);
    if (!bowl.containsPoint(p)) return;
    changePrompt();
    plunger->moveToParent(toilet_, 1, true);
    plunger->setPosition(p);
    Vec2 target = toiletToToolLayer(Vec2(0.59765f * wt.width, 0.5039f * wt.height));
    plunger->runAction(MoveTo::create(0.3f, target));
    // Both touches stay off through the plunging and come back separately: the plunger's when it
    // reaches its rest, the layer's once the water has sunk.
    plunger->setTouchEnabled(false);
    setTouchEnabled(false);
    plunger->runAction(Sequence::create(
        {Animate::create(Animation::createWithFiles(
             {"xmt_tool_mtb_1.png", "xmt_tool_mtb_2.png", "xmt_tool_mtb_1.png"}, 0.3f, 3)),
         CallFunc::create([this] { afterPlungerCallBack(); })}));
}

void MLV_StoolCleanScene::afterPlungerCallBack() {
    // Water and plunger move at the same time and share one callback, which tells them apart by
    // the node. The water takes 0.5 s and completes the step; with no water, the null node
    // completes it at once.
    if (water_) {
        water_->runAction(Sequence::create(
            {Spawn::create({MoveBy::create(0.5f, {0, -15}), ScaleTo::create(0.5f, 0.95f)}),
             CallFuncN::create([this](Node* n) { afterPlungerMoveToTargetCallBack(n); })}));
    } else {
        afterPlungerMoveToTargetCallBack(nullptr);
    }
    if (KVTouchableSprite* plunger = tools_[kPlunger]) {
        plunger->moveToParent(toolLayer_.get(), kToolZ, true);
        plunger->runAction(Sequence::create(
            {MoveTo::create(0.3f, kPlungerRest),
             CallFuncN::create([this](Node* n) { afterPlungerMoveToTargetCallBack(n); })}));
    }
}

void MLV_StoolCleanScene::afterPlungerMoveToTargetCallBack(Node* node) {
    KVTouchableSprite* plunger = tools_[kPlunger];
    if (plunger && node == plunger) {
        plunger->setScale(0.6f);
        plunger->setTouchEnabled(true);
        return;
    }
    // The water has sunk.
    afterMovetooTarget(nullptr, kPlunger);
    setTouchEnabled(true);
}

void MLV_StoolCleanScene::moveToiletCleaner(KVTouchableSprite* cleaner) {
    Vec2 q = referencePoint(cleaner);
    for (int i = 0; i < 3; ++i) {
        int slot = kFirstCleanerSlot + i;
        Sprite* arrow = prompts_[slot];
        if (!arrow || !arrow->boundingBox().containsPoint(q)) continue;
        squeezeCleaner(cleaner, slot, q);
        return;  // one squeeze per move, even where two arrows overlap
    }
}

void MLV_StoolCleanScene::squeezeCleaner(KVTouchableSprite* cleaner, int slot, Vec2 q) {
    int i = slot - kFirstCleanerSlot;
    Sprite* arrow = prompts_[slot];
    Vec2 a = arrow->getPosition();
    Size sa = arrow->getContentSize();
    cleaner->moveToParent(toilet_, 3, true);
    if (slot == kFirstCleanerSlot) {
        cleaner->setPosition(q.x, q.y + sa.height);
        cleaner->runAction(MoveTo::create(0.3f, {a.x, a.y - 6.5f}));
    } else {
        cleaner->setPosition(q.x + sa.width / 2, q.y + sa.height);
        cleaner->runAction(MoveTo::create(0.1f, a));
    }
    // Touch stays off until the last drop is done: a new drag would make didStartMovingSprite
    // remove the cleaner's children, and with them the drop whose callback ends the squeeze.
    cleaner->setTouchEnabled(false);
    // The half turn points the top of the picture down, so the drops' move of +40 in the cleaner's
    // coordinates runs down the toilet.
    cleaner->setRotation(180);

    Size sc = cleaner->getContentSize();
    for (int d = 0; d < 3; ++d) {
        MLV_Element* drop = MLV_Element::spriteWithFileName("xmt_wt_sd.png");
        if (!drop) continue;
        drop->setAnchorPoint({0.5f, 0});
        drop->setRotation(180);
        drop->setPosition(kCleanerPoints[i].dropX * sc.width, 0.978f * sc.height);
        drop->setVisible(false);
        cleaner->addChild(drop, -1, kCleanerDropTag + 3 * i + d);
        // Drop d waits 0.3 (d + 1) s, moves for 0.3 s and fades for 0.3 s. The third is done at
        // 0.9 + 0.6 = 1.5 s, and it alone carries the callback.
        std::vector<FiniteTimeAction*> steps = {
            DelayTime::create(static_cast<float>(d + 1) * 0.3f),
            CallFuncN::create([this](Node* n) { delegentDiAnimation(n); }),
            MoveBy::create(0.3f, {0, 40}), FadeOut::create(0.3f)};
        if (d == 2) steps.push_back(CallFuncN::create([this](Node* n) { afterCleanCallBack(n); }));
        drop->runAction(Sequence::create(steps));
    }
    changePrompt(slot);
}

void MLV_StoolCleanScene::delegentDiAnimation(Node* drop) {
    drop->setVisible(true);
}

void MLV_StoolCleanScene::afterCleanCallBack(Node* drop) {
    // The drop leaves the cleaner before that is sent home and turned back, or it would go along
    // with it. Its position on the toilet then places the patch.
    drop->moveToParent(toilet_, 1, true);
    if (KVTouchableSprite* cleaner = tools_[kCleaner]) {
        cleaner->moveToParent(toolLayer_.get(), 0, true);
        cleaner->setPosition(kTools[kCleaner].home);
        cleaner->setTouchEnabled(true);
        cleaner->setRotation(0);
    }
    // Tag 2045 gives 5 / 3 = 1, and 2040 + 3 + 2 confirms it as the third drop of that point. The
    // division rounds towards zero, so 2039 would give point 0, but the tag test turns it away.
    int point = (drop->getTag() - kCleanerDropTag) / 3;
    if (point < 0 || point > 2 || drop->getTag() != kCleanerDropTag + 3 * point + 2) return;
    if (point == 0) changePrompt(kFirstCleanerSlot);
    // The draw still advances the shared generator, so removing it would shift the values later
    // lrand48 calls get.
    lrand48();  // drawn and not used, as the level always has
    const CleanerPointSpec& c = kCleanerPoints[point];
    MLV_Element* patch = MLV_Element::spriteWithFileName(c.patch);
    if (!patch) {
        afterCleanCompleteCallBack();
        return;
    }
    Vec2 at = drop->getPosition();
    if (point == 2) at.y += 0.3f * patch->getContentSize().height;
    patch->setPosition(at);
    patch->setOpacity(0);
    patch->setScale(0);
    toilet_->addChild(patch, 1, c.patchTag);
    patch->runAction(Sequence::create(
        {Spawn::create({FadeIn::create(0.3f), ScaleTo::create(0.3f, 0.8f)}),
         DelayTime::create(0.2f), CallFunc::create([this] { afterCleanCompleteCallBack(); })}));
}

void MLV_StoolCleanScene::afterCleanCompleteCallBack() {
    afterMovetooTarget(nullptr, kCleaner);
}

void MLV_StoolCleanScene::moveToiletBrush(KVTouchableSprite* brush) {
    Vec2 p = referencePoint(brush);
    bool overPatch = false;
    for (const CleanerPointSpec& c : kCleanerPoints) {
        MLV_Element* patch = element(toilet_->getChildByTag(c.patchTag));
        if (!patch || !patch->boundingBox().containsPoint(p)) continue;
        overPatch = true;
        // The show flag lets a patch count once. A faded patch stays on the toilet and still sets
        // overPatch, so the sound goes on while the brush is over it.
        if (!patch->getShow()) continue;
        ++limescaleHits_;
        brushId_ = AudioEngine::instance().playEffect(kBrushSound);
        schedule(&MLV_StoolCleanScene::playShuaYaMusic, 2.0f);
        patch->setShow(false);
        patch->runAction(FadeOut::create(0.5f));
    }
    // The brushing sound goes on while the brush is on a patch and stops once it is on none,
    // never in the same pass that started it.
    if (!overPatch) stopBrushingSound();

    if (!limescale_ || limescaleHits_ < 3 || !limescale_->boundingBox().containsPoint(p)) return;
    // The resume comes before the show test because an earlier lift may have paused a fade that
    // has already begun; returning first would leave it frozen.
    limescale_->resumeSchedulerAndActions();
    if (!limescale_->getShow()) return;  // its paused fade goes on
    limescale_->setShow(false);
    limescale_->runAction(
        Sequence::create({FadeOut::create(2.0f), CallFuncN::create([this](Node* n) {
                              if (n == limescale_) limescale_ = nullptr;
                              afterSwitchCallBack();
                              n->removeFromParent();
                          })}));
}

void MLV_StoolCleanScene::afterSwitchCallBack() {
    afterMovetooTarget(nullptr, kToiletBrush);
}

void MLV_StoolCleanScene::afterTouchSwitchCallBack() {
    AudioEngine::instance().playEffect(kFlushSound);
    if (!water_) {
        setNextVisibleTrue();
        return;
    }
    Animation* flush = Animation::createWithFiles(
        {"xmt_wt_cs_2.png", "xmt_wt_cs_3.png", "xmt_wt_cs_3.png", "xmt_wt_cs_2.png",
         "xmt_wt_cs_3.png", "xmt_wt_cs_2.png", "xmt_wt_cs_1.png"},
        0.3f, 1);
    // The Spawn lasts as long as its longer part, so the level check waits for both the pictures
    // and the 1.2 s shrink.
    water_->runAction(
        Sequence::create({Spawn::create({Animate::create(flush), ScaleTo::create(1.2f, 0.79f)}),
                          CallFunc::create([this] { setNextVisibleTrue(); })}));
}

void MLV_StoolCleanScene::setNextVisibleTrue() {
    // Once the level is passed, another flush still plays but does not run the pass check again.
    // The layer's touch is switched on either way.
    if (!passed_) isPassTheLevel();
    setTouchEnabled(true);
}
