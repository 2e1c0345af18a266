// The outside of the toilet: detergent spray, scrubbing brush, shower head and the paper that
// wipes the drops away.
#include <algorithm>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Animation.h"
#include "game/app/ZRUtilities.h"
#include "game/levels/LevelKit.h"
#include "game/levels/MLV_StoolCleanScene.h"
#include "game/levels/MLV_StoolCleanSceneData.h"

using namespace engine;
using namespace stoolclean;

// Works the outer side of the toilet. Drag handlers test a tool's reference point against stains,
// bubbles or drops, flag what was hit, start a fade or shrink, and report to afterMovetooTarget,
// which decides whether the step is done. Scrubbed stains leave bubbles in bubbles_ for the shower
// to empty, and currentDrops_ holds the batch the paper must wipe. Sounds and particles begun by
// timers are ended by the matching stop method. Paper, seat and flush handle answer to raw touches
// instead of tool drags.
void MLV_StoolCleanScene::penwuEffect(float) {
    KVTouchableSprite* spray = tools_[kSpray];
    if (!spray) return;
    ParticleSystem* mist = ParticleSystem::create("penwu.plist");
    if (!mist) return;
    Size s = spray->getContentSize();
    mist->setPosition(0.51f * s.width, 0.8261f * s.height);
    mist->setAutoRemoveOnFinish(true);
    mist->setVisible(true);
    spray->addChild(mist, 1);
    mist_ = mist;  // older mists finish by themselves
}

void MLV_StoolCleanScene::soundPenShuiSchedule(float) {
    sprayId_ = AudioEngine::instance().playEffect(kSpraySound);
}

// Both timers have to be dropped here, or the next tick would bring back the mist and the sound
// just ended.
void MLV_StoolCleanScene::stopSpray() {
    unschedule(&MLV_StoolCleanScene::penwuEffect);
    if (mist_ && mist_->getParent()) mist_->removeFromParent();
    mist_ = nullptr;
    unschedule(&MLV_StoolCleanScene::soundPenShuiSchedule);
    AudioEngine::instance().stopEffect(sprayId_);
    sprayId_ = 0;
}

void MLV_StoolCleanScene::moveDetergent(KVTouchableSprite* spray) {
    Vec2 p = referencePoint(spray);
    Size s = spray->getContentSize();
    // The hit area sits around the reference point, mostly left of it and below. For a 200 by 300
    // picture it is 50 wide and 45 high, from 40 left to 10 right of the point and from 30 below
    // to 15 above.
    Rect mist(p.x - 0.2f * s.width, p.y - 0.1f * s.height, 0.25f * s.width, 0.15f * s.height);
    for (int i = 0; i < kStainCount; ++i) {
        MLV_Element* stain = getStain(i);
        if (!stain || stain->getHaveChild() || !stain->boundingBox().intersectsRect(mist)) continue;
        // Stain arrows use slots from 1 upwards, hence i + 1. The arrow goes before the report
        // below, because the spray step is judged by empty slots.
        changePrompt(i + 1);
        Vec2 at = stain->getPosition();
        Size ss = stain->getContentSize();
        // foamAt is a share of the stain's size, counted right and down from its position. The tag
        // must stay the stain's tag plus kFoamTagOffset, since moveBrush finds the foam by that
        // sum.
        foamStain(stain,
                  {"xmt_wt_yt_%ld.png",
                   {at.x + kStains[i].foamAt.x * ss.width, at.y - kStains[i].foamAt.y * ss.height},
                   kFoamZ,
                   kStains[i].tag + kFoamTagOffset});
        afterMovetooTarget(nullptr, kSpray);
    }
}

// Starts one scrub per hit and ignores further moves until brushBusy_ falls, which happens when a
// bubble from makeBubbles has finished growing, or at once when none could be made.
void MLV_StoolCleanScene::moveBrush(KVTouchableSprite* brush) {
    if (brushBusy_) return;
    Vec2 p = referencePoint(brush);
    // The scrub area is measured on the spray's picture, as the level was drawn for it.
    KVTouchableSprite* spray = tools_[kSpray];
    Size s = spray ? spray->getContentSize() : brush->getContentSize();
    // The area lies wholly below the reference point: with a height of 1000 it runs from 144.4 to
    // 41.15 under it, and across from 0.3 widths left to 0.7 right.
    Rect scrub(p.x - 0.3f * s.width, p.y - 0.1444f * s.height, s.width, 0.10325f * s.height);
    for (int i = 0; i < kStainCount; ++i) {
        MLV_Element* stain = getStain(i);
        if (!stain || !stain->getShow() || !stain->boundingBox().intersectsRect(scrub)) continue;
        brushBusy_ = true;
        // Clearing the flag now keeps the stain from being scrubbed twice, and it is what
        // isStepComplete looks at; the picture takes another second to fade.
        stain->setShow(false);
        playDetergentAnimation(brush, stain);
        MLV_Element* foam = element(toilet_->getChildByTag(kStains[i].tag + kFoamTagOffset));
        if (foam && foam->getShow()) {
            foam->setShow(false);
            foam->runAction(FadeOut::create(0.3f));
        }
        return;  // one stain at a time
    }
}

// Scrubs on the spot for one second: five moves of 0.1 s, run twice, match the stain's 1.0 s fade,
// whose callback stops the sound and sends the brush back.
void MLV_StoolCleanScene::playDetergentAnimation(KVTouchableSprite* brush, MLV_Element* stain) {
    brushId_ = AudioEngine::instance().playEffect(kBrushSound);
    schedule(&MLV_StoolCleanScene::playShuaYaMusic, 2.0f);
    brush->setTouchEnabled(false);  // ends the drag
    Rect box = stain->boundingBox();
    Vec2 c = toiletToToolLayer(Vec2(box.midX(), box.midY()));
    float hb = brush->getContentSize().height;
    Vec2 down(c.x, c.y - 0.05f * hb), up(c.x, c.y + 0.05f * hb);
    brush->runAction(
        Repeat::create(Sequence::create({MoveTo::create(0.1f, down), MoveTo::create(0.1f, c),
                                         MoveTo::create(0.1f, up), MoveTo::create(0.1f, c),
                                         MoveTo::create(0.1f, down)}),
                       2));
    stain->runAction(Sequence::create(
        {FadeOut::create(1.0f), CallFunc::create([this] { afterDetergentCallBack(); })}));
    makeBubbles(stain);
}

void MLV_StoolCleanScene::makeBubbles(MLV_Element* stain) {
    Rect box = stain->boundingBox();
    float x = box.minX(), y = box.maxY(), w = box.size.width, h = box.size.height;
    long n = lrand48() % 5 + 5;
    bool made = false;
    for (long j = 0; j < n; ++j) {
        Vec2 at;
        for (int attempt = 0; attempt < kBubbleTries; ++attempt) {
            long k = lrand48() % 5;
            float s = k <= 3 ? -1.0f : 1.0f;
            long a = lrand48() % 25, b = lrand48() % 10;
            at = Vec2(x + w * (s * a * 0.01f + 0.5f), y + h * (s * b * 0.01f - 0.5f));
            if (box.containsPoint(at)) break;
        }
        MLV_Element* bubble = MLV_Element::spriteWithFileName("xmt_wt_pp.png");
        if (!bubble) continue;
        bubble->setAnchorPoint({0.5f, 0.5f});
        bubble->setPosition(at);
        bubble->setScale(0);
        bubbles_.emplace_back(bubble);
        made = true;
        toilet_->addChild(bubble, 10);
        float delay = static_cast<float>(lrand48() % 8) * 0.1f;
        float grown = 0.8f + static_cast<float>(lrand48() % 40) * 0.01f;
        // Each bubble waits 0 to 0.7 s, then grows for 0.5 s to a scale between 0.8 and 1.19; the
        // first one done frees the brush.
        bubble->runAction(Sequence::create({DelayTime::create(delay), ScaleTo::create(0.5f, grown),
                                            CallFunc::create([this] { setBrushMovingStatus(); })}));
    }
    // Without a bubble to grow, nothing would free the brush.
    if (!made) setBrushMovingStatus();
}

void MLV_StoolCleanScene::setBrushMovingStatus() {
    brushBusy_ = false;
}

void MLV_StoolCleanScene::playShuaYaMusic(float) {
    brushId_ = AudioEngine::instance().playEffect(kBrushSound);
}

void MLV_StoolCleanScene::stopBrushingSound() {
    unschedule(&MLV_StoolCleanScene::playShuaYaMusic);
    AudioEngine::instance().stopEffect(brushId_);
    brushId_ = 0;
}

// Runs when a stain has faded. Actions are stopped first so that a leftover scrub move can't pull
// against the way back. The report completes the step once no stain still shows.
void MLV_StoolCleanScene::afterDetergentCallBack() {
    stopBrushingSound();
    if (KVTouchableSprite* brush = tools_[kScrubBrush]) {
        brush->stopAllActions();
        brush->setScale(0.4f);
        brush->runAction(MoveTo::create(0.3f, kScrubBrushReturn));
        brush->setTouchEnabled(true);
    }
    afterMovetooTarget(nullptr, kScrubBrush);
}

void MLV_StoolCleanScene::waterEffect() {
    KVTouchableSprite* shower = tools_[kShowerHead];
    if (!shower) return;
    if (waterEffect_ && waterEffect_->getParent()) waterEffect_->removeFromParent();
    waterEffect_ = nullptr;
    ParticleSystem* water = ParticleSystem::create("water.plist");
    if (!water) return;
    water->setPosition(0, 0.95926f * shower->getContentSize().height);
    water->setAutoRemoveOnFinish(true);
    water->setVisible(true);
    shower->addChild(water, -1);
    waterEffect_ = water;
}

void MLV_StoolCleanScene::scheduleShowerMusic(float) {
    showerId_ = AudioEngine::instance().playEffect(kShowerSound);
}

void MLV_StoolCleanScene::stopShower() {
    AudioEngine::instance().stopEffect(showerId_);
    showerId_ = 0;
    unschedule(&MLV_StoolCleanScene::scheduleShowerMusic);
    if (waterEffect_ && waterEffect_->getParent()) waterEffect_->removeFromParent();
    waterEffect_ = nullptr;
}

void MLV_StoolCleanScene::moveSpawer(KVTouchableSprite* shower) {
    // The clamp comes before the reference point is read, so the hit test uses the place where the
    // shower head ends up.
    if (shower->getPositionX() < kShowerMinX) shower->setPositionX(kShowerMinX);
    Vec2 p = referencePoint(shower);
    // Collect the hits first: the list loses them as they are rinsed.
    std::vector<RefPtr<MLV_Element>> hits;
    for (const RefPtr<MLV_Element>& bubble : bubbles_)
        if (bubble->getShow() && bubble->boundingBox().containsPoint(p)) hits.push_back(bubble);
    for (const RefPtr<MLV_Element>& bubble : hits) {
        bubble->setShow(false);
        // Out of the list at once, yet on screen for another 0.3 s until the callback removes it.
        // The find can't miss, as hits was filled from this same list.
        bubbles_.erase(std::find(bubbles_.begin(), bubbles_.end(), bubble));
        bubble->runAction(Sequence::create(
            {ScaleTo::create(0.3f, 0),
             CallFuncN::create([this](Node* n) { afterMovetooTarget(n, kShowerHead); })}));
    }
}

void MLV_StoolCleanScene::dropsAppears() {
    dropBase_ += kDropTagStep;
    if (dropBase_ >= kDropTagLimit) dropBase_ = kDropTagStep;
    Vec2 xy = toilet_->getPosition();
    Size wh = toilet_->getContentSize();
    Vec2 base(xy.x + 0.42f * wh.width, xy.y - 0.5f * wh.height);
    // Per drop: the share of r that moves it left, and how high it starts above the base.
    constexpr float kLeft[] = {0.8f, 0.7f, 0.3f};
    constexpr long kHeight[] = {140, 130, 170};
    constexpr long kSpread[] = {20, 20, 10};
    currentDrops_.clear();
    // With this flag an empty list means wiped; without it, the same would hold before a drop had
    // appeared.
    dropsLive_ = true;
    for (int i = 0; i < 3; ++i) {
        lrand48();  // drawn and not used, as the level always has
        long r = lrand48() % 50;
        long m = static_cast<long>(-kLeft[i] * static_cast<float>(r));
        // For the first drop the remainder runs from -19 to 0, so o is 121 to 140 and the drop
        // starts 242 to 280 units above the base.
        long o = kHeight[i] + (-lrand48()) % kSpread[i];  // a zero or negative remainder
        MLV_Element* drop = MLV_Element::spriteWithFileName("xmt_wt_sz_1.png");
        if (!drop) continue;
        drop->setAnchorPoint({0.5f, 0.5f});
        drop->setPosition(base + Vec2(2.0f * m, 2.0f * o));
        drop->setOpacity(0);
        toilet_->addChild(drop, 5, dropBase_ + i);
        drop->runAction(Spawn::create({FadeIn::create(0.8f), MoveBy::create(0.8f, {0, -3})}));
        currentDrops_.emplace_back(drop);
    }
}

// Drops already hit by the paper are left to finish their own fade. With dropsLive_ false their
// late reports can't end the paper step, so a whole batch has to be wiped before it goes.
void MLV_StoolCleanScene::dropsDisAppear() {
    // The batch no longer counts; once faded it leaves the picture.
    for (const RefPtr<MLV_Element>& drop : currentDrops_) {
        if (!drop->getShow()) continue;
        drop->setShow(false);
        drop->stopAllActions();
        drop->runAction(Sequence::create(
            {FadeOut::create(0.3f), CallFuncN::create([this](Node* n) { removeSp(n); })}));
    }
    currentDrops_.clear();
    dropsLive_ = false;
}

void MLV_StoolCleanScene::removeSp(Node* node) {
    if (!node) return;
    if (node == paperSheet_) paperSheet_ = nullptr;
    if (node == limescale_) limescale_ = nullptr;
    if (node == tools_[kPaperRoll]) tools_[kPaperRoll] = nullptr;
    node->removeFromParent();
}

// The drop stays in currentDrops_ until the fade ends and afterMovetooTarget takes it out, so the
// paper step can finish no sooner than 0.3 s after the last hit. The cleared show flag keeps
// touchesMoved from restarting the fade.
void MLV_StoolCleanScene::wipeDrop(MLV_Element* drop) {
    drop->setShow(false);
    drop->stopAllActions();
    drop->runAction(Sequence::create({FadeOut::create(0.3f), CallFuncN::create([this](Node* n) {
                                          afterMovetooTarget(n, kPaperRoll);
                                      })}));
}

// Sorts a touch into three cases, in this order: the paper roll until the touch arrow is up, the
// closed seat while that arrow shows, and the flush handle once the toilet brush is done. f is in
// tool layer space for the roll, t in toilet space for the rest.
void MLV_StoolCleanScene::touchesBegan(TouchSet& touches, Event*) {
    Vec2 f = ZRUtilities::getLocationByTouchesInNode(touches, toolLayer_.get());
    Vec2 t = toolLayerToToilet(f);
    KVTouchableSprite* roll = tools_[kPaperRoll];
    if (roll && !touchPrompt_ && roll->boundingBox().containsPoint(f)) {
        roll->stopAllActions();
        roll->setScale(0.6f);
        if (!paperSheet_) {
            paperSheet_ = Sprite::create("xmt_tool_wsz_5.png");
            if (paperSheet_) {
                paperSheet_->setPosition(f);
                toolLayer_->addChild(paperSheet_, 7);
            }
        }
        return;
    }
    if (touchPrompt_ && !toolUsed_[kPlunger] && closedSeat_ && closedSeat_->isVisible() &&
        closedSeat_->boundingBox().containsPoint(t)) {
        changePrompt();
        if (openSeat_) openSeat_->setVisible(true);
        closedSeat_->setVisible(false);
        moveInTool();
        return;
    }
    if (toolUsed_[kToiletBrush] && flushAvailable_ && handle_ &&
        handle_->boundingBox().containsPoint(t)) {
        // Flag and touch are switched off before the one-second handle animation, so that a second
        // tap can't start another flush.
        flushAvailable_ = false;
        setTouchEnabled(false);
        changePrompt(kFlushSlot);
        handle_->runAction(
            Sequence::create({Animate::create(Animation::createWithFiles(
                                  {"xmt_wt_bs_3.png", "xmt_wt_bs_2.png", "xmt_wt_bs_1.png",
                                   "xmt_wt_bs_2.png", "xmt_wt_bs_3.png"},
                                  0.2f, 1)),
                              CallFunc::create([this] { afterTouchSwitchCallBack(); })}));
    }
}

void MLV_StoolCleanScene::touchesMoved(TouchSet& touches, Event*) {
    if (!paperSheet_) return;
    Vec2 f = ZRUtilities::getLocationByTouchesInNode(touches, toolLayer_.get());
    paperSheet_->setPosition(f);
    Vec2 t = toolLayerToToilet(f);
    std::vector<RefPtr<MLV_Element>> batch = currentDrops_;
    for (const RefPtr<MLV_Element>& drop : batch)
        if (drop->getShow() && drop->boundingBox().containsPoint(t)) wipeDrop(drop.get());
}

void MLV_StoolCleanScene::touchesEnded(TouchSet&, Event*) {
    if (!paperSheet_) return;
    // The sheet falls away; the next touch on the roll pulls a new one.
    Sprite* sheet = paperSheet_;
    // Letting go of the member first allows a new sheet while this one still falls, and stops
    // touchesMoved from dragging the falling one.
    paperSheet_ = nullptr;
    sheet->runAction(Sequence::create({MoveTo::create(0.1f, {sheet->getPositionX(), -H}),
                                       CallFuncN::create([this](Node* n) { removeSp(n); })}));
}

void MLV_StoolCleanScene::touchesCancelled(TouchSet& touches, Event* event) {
    touchesEnded(touches, event);
}
