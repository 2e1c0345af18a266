// The sprays and the towel: detergent on the stains, the towel that wipes the foam away, and
// the insect spray on the bugs, with their mist and sounds.
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Animation.h"
#include "game/levels/LevelKit.h"
#include "game/levels/MLV_HandWashPoolScene.h"
#include "game/levels/MLV_HandWashPoolSceneData.h"

using namespace engine;
using namespace handwash;

// Carries out the two sprays and the towel as they are dragged over the sink. Detergent marks a
// stain as foamed and lays a foam picture on it; the towel then fades foam and stain separately.
// Foaming a stain and finishing a fade both report to the shared step handling with the tool's
// index. The scheduled mist and sound calls remember just their latest instance.
void MLV_HandWashPoolScene::penwuEffect(float) {
    KVTouchableSprite* spray = tools_[kSpray];
    if (!spray) return;
    ParticleSystem* mist = ParticleSystem::create("penwu.plist");
    if (!mist) return;
    Size s = spray->getContentSize();
    mist->setPosition(0.51f * s.width, 0.8261f * s.height);
    spray->addChild(mist, 1);
    mist->setAutoRemoveOnFinish(true);
    mist->setVisible(true);
    mist_ = mist;  // older mists finish by themselves
}

void MLV_HandWashPoolScene::penYaoEffect() {
    KVTouchableSprite* can = tools_[kInsectSpray];
    if (!can) return;
    // The cloud is made once, as a child of the can so that it follows the drag. Later calls stop
    // its old animation first, so loops do not pile up.
    if (!cloud_) {
        cloud_ = Sprite::create("xsc_tool_scj_2.png");
        if (!cloud_) return;
        Size s = can->getContentSize();
        cloud_->setPosition(s.width / 2, s.height / 2);
        can->addChild(cloud_, -1);
    }
    cloud_->stopAllActions();
    cloud_->runAction(RepeatForever::create(Animate::create(
        Animation::createWithFiles({"xsc_tool_scj_2.png", "xsc_tool_scj_3.png"}, 0.2f, 1))));
}

void MLV_HandWashPoolScene::soundPenShuiSchedule(float) {
    sprayId_ = AudioEngine::instance().playEffect(kSpraySound);
}

void MLV_HandWashPoolScene::scheduleShowerMusic(float) {
    showerId_ = AudioEngine::instance().playEffect(kWaterSound);
}

void MLV_HandWashPoolScene::stopSpraySound() {
    // Unscheduled first, or another sound could start after the stop.
    unschedule(&MLV_HandWashPoolScene::soundPenShuiSchedule);
    AudioEngine::instance().stopEffect(sprayId_);
    sprayId_ = 0;
}

void MLV_HandWashPoolScene::moveDetergent(KVTouchableSprite* spray) {
    Vec2 p = toolLayerToSink(spray->getPosition());
    for (int i = 0; i < kStainCount; ++i) {
        MLV_Element* stain = getStain(i);
        // A foamed stain is skipped from then on, so dragging back and forth lays one foam per
        // stain.
        if (!stain || stain->getHaveChild() || !stain->boundingBox().containsPoint(p)) continue;
        changePrompt(i + 1);
        long k = lrand48() % 3 + 1;
        // Set before the foam is created: if its picture is missing, the stain still counts as
        // treated and the step can go on.
        stain->setHaveChild(true);
        char picture[32];
        std::snprintf(picture, sizeof picture, "xmt_wt_yt_%ld.png", k);
        if (MLV_Element* foam = MLV_Element::spriteWithFileName(picture)) {
            foam->setAnchorPoint({0.5f, 0.5f});
            // The stain is anchored at its top left and the foam at its middle. A stain at (10,
            // 90) sized 20 by 10 puts the foam at (20, 85).
            foam->setPosition(centreOf(stain));
            foam->setOpacity(0);
            sink_->addChild(foam, kFoamZ, kStains[i].tag + kFoamTagOffset);
            foam->runAction(FadeIn::create(0.3f));
        }
        afterMovetooTarget(nullptr, kSpray);
    }
}

void MLV_HandWashPoolScene::wipe(MLV_Element* element) {
    // Cleared before the fade, so further towel moves during that half second do not wipe the same
    // element again.
    element->setShow(false);
    element->runAction(Sequence::create(
        {FadeOut::create(0.5f), CallFunc::create([this] { afterMoveWipeCallBack(); })}));
}

void MLV_HandWashPoolScene::moveWipe(KVTouchableSprite* towel) {
    Vec2 p = toolLayerToSink(towel->getPosition());
    for (int i = 0; i < kStainCount; ++i) {
        // Foam and stain are tested on their own, so one move can wipe both, and three foamed
        // stains lead to up to six finished fades.
        for (MLV_Element* spot : {getFoam(i), getStain(i)}) {
            if (!spot || !spot->getShow() || !spot->boundingBox().containsPoint(p)) continue;
            changePrompt(i + 1);
            wipe(spot);
        }
    }
}

void MLV_HandWashPoolScene::afterMoveWipeCallBack() {
    afterMovetooTarget(nullptr, kTowel);
}

void MLV_HandWashPoolScene::moveInsecticide(KVTouchableSprite* can) {
    if (!cloud_) return;  // its picture is missing: nothing sprays
    Vec2 at = can->getPosition();
    Size c = cloud_->getContentSize();
    Vec2 q = toolLayerToSink(Vec2(at.x - 0.631f * c.width, at.y));
    Rect spray(q.x, q.y - 0.2826f * c.height, 0.531f * c.width, 0.2826f * 1.6f * c.height);
    for (const RefPtr<MLV_SpriteBugs>& held : bugs_) {
        MLV_SpriteBugs* bug = held.get();
        if (isKilled(bug) || !bug->getShow() || !bug->boundingBox().intersectsRect(spray)) continue;
        // Cleared at the hit, since the bug is not yet in the killed list during the 0.3 second
        // delay. The loop goes on, so one move can hit several bugs.
        bug->setShow(false);
        bug->runAction(
            Sequence::create({DelayTime::create(0.3f), CallFuncN::create([this](Node* n) {
                                  displayXiJunYe(static_cast<MLV_SpriteBugs*>(n));
                              })}));
    }
}
