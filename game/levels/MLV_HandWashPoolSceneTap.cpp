// The running tap and the spanner on it: the water sounds until the spanner has turned the tap
// three times.
#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Animation.h"
#include "engine/stage/Director.h"
#include "game/levels/LevelKit.h"
#include "game/levels/MLV_HandWashPoolScene.h"
#include "game/levels/MLV_HandWashPoolSceneData.h"

using namespace engine;
using namespace handwash;

// Keeps the running water audible and lets the spanner shut it off. The scheduled sound call
// stores the id of the latest effect so it can be stopped later. When the dragged spanner touches
// the tap, it is taken out of the player's hand, put on the sink and turned; the end of that
// sequence removes the water, silences it and sends the spanner home. Arriving there makes it
// draggable again and reports the step.
void MLV_HandWashPoolScene::scheduleShowerMusic(float) {
    showerId_ = AudioEngine::instance().playEffect(kWaterSound);
}

void MLV_HandWashPoolScene::moveSpanner(KVTouchableSprite* spanner) {
    // The water's show flag works as a latch: the first touch clears it, so later moves cannot
    // start the turning twice while the water is still there.
    if (!water_ || !water_->getShow()) return;
    Vec2 p = toolLayerToSink(spanner->getPosition());
    bool onTap = (tapBody_ && tapBody_->boundingBox().containsPoint(p)) ||
                 (tapHandle_ && tapHandle_->boundingBox().containsPoint(p));
    if (!onTap) return;
    changePrompt(4);
    water_->setShow(false);
    spanner->setTouchEnabled(false);  // ends the drag: no end call, it does not go home yet
    spanner->setRotation(-90);
    spanner->moveToParent(sink_, kSpannerOnSinkZ, false);  // it keeps its position values

    // Without a tap body the size is zero, so both offsets vanish and the spanner goes to kTapAt
    // itself.
    Vec2 tap = tapBody_ ? tapBody_->getPosition() : kTapAt;
    Size t = tapBody_ ? tapBody_->getContentSize() : Size();
    FiniteTimeAction* turn = Sequence::create(
        {RotateTo::create(0.3f, -120), RotateTo::create(0.3f, -90), RotateTo::create(0.3f, -60)});
    // 0.3 seconds to reach the tap plus three turns of 0.9 make 3 seconds before the water is
    // removed. The handle below waits the same 0.3 so that it starts with the turning.
    spanner->runAction(Sequence::create(
        {MoveTo::create(0.3f, Vec2(tap.x + 0.331f * t.width, tap.y - 0.41f * t.height)),
         Repeat::create(turn, 3), CallFunc::create([this] { afterMoveSpannerCallBack(); })}));
    if (tapHandle_)
        tapHandle_->runAction(Sequence::create(
            {DelayTime::create(0.3f),
             Animate::create(Animation::createWithFiles(
                 {"xsc_wt_slt_1.png", "xsc_wt_slt_2.png", "xsc_wt_slt_1.png"}, 0.3f, 3))}));
}

void MLV_HandWashPoolScene::afterMoveSpannerCallBack() {
    if (water_) {
        water_->stopAllActions();
        water_->removeFromParent();
        // The spanner's step counts as complete when this pointer is null, so it must be cleared
        // before the step is reported.
        water_ = nullptr;
    }
    // Unscheduled before the stop, so that no new sound starts after it.
    unschedule(&MLV_HandWashPoolScene::scheduleShowerMusic);
    AudioEngine::instance().stopEffect(showerId_);
    showerId_ = 0;

    KVTouchableSprite* spanner = tools_[kSpanner];
    if (!spanner) return;
    // The home position is in tool layer coordinates, so the spanner has to change parent before
    // the move starts.
    spanner->moveToParent(toolLayer_.get(), kSpannerBackZ, true);
    const ToolSpec& t = kTools[kSpanner];
    spanner->runAction(
        Sequence::create({MoveTo::create(kBackHome, Vec2(t.homeX, homeY(t.homeHeight))),
                          CallFunc::create([this] { afterSpannerMoveToTarget(); })}));
}

void MLV_HandWashPoolScene::afterSpannerMoveToTarget() {
    if (KVTouchableSprite* spanner = tools_[kSpanner]) {
        spanner->setTouchEnabled(true);
        // The last turn left it at -60 degrees.
        spanner->setRotation(0);
    }
    steps_.afterMovetooTarget(nullptr, kSpanner);
}
