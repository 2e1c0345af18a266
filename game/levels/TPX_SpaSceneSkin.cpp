// The skin treatments: cucumber slices on the eyes, the face mask, the remover on the pimples
// and the swab on the red spots.
#include <initializer_list>

#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Animation.h"
#include "game/app/ZRUtilities.h"
#include "game/levels/LevelKit.h"
#include "game/levels/TPX_SpaScene.h"
#include "game/levels/TPX_SpaSceneData.h"

using namespace engine;
using namespace spa;

// Snaps a slice onto a free eye when it comes close. Only a slice from the plate qualifies, so one
// already on an eye or hopping off is left alone.
void TPX_SpaScene::moveCuke(KVTouchableSprite* slice) {
    int i = slice == tools_[kCuke1] ? 0 : 1;
    if (cukeState_[i] != kOnPlate) return;
    Size s = slice->getContentSize();
    Vec2 p = slice->getPosition();
    for (int eye : {kLeftEye, kRightEye}) {
        Vec2 e = kEyePoint[eye];
        // The zone is 0.4 of the slice's size, centred on the eye. For a slice 50 by 50 at the
        // left eye (121, 240) it covers x from 111 to 131 and y from 230 to 250.
        Rect zone(e.x - 0.2f * s.width, e.y - 0.2f * s.height, 0.4f * s.width, 0.4f * s.height);
        if (eyeCovered_[eye] || !zone.containsPoint(p)) continue;
        slice->setPosition(e);
        slice->setTouchEnabled(false);  // the drag ends here, with no end call
        cukeState_[i] = kOnEye;
        cukeEye_[i] = eye;
        eyeCovered_[eye] = true;
        // The slice no longer takes touches itself, so the scene must, or touchesBegan could not
        // take it off again.
        setTouchEnabled(true);
        return;
    }
}

void TPX_SpaScene::takeOffCuke(int i, bool fadeCircle) {
    KVTouchableSprite* slice = tools_[kCuke1 + i];
    if (!slice || cukeState_[i] != kOnEye) return;
    // Leaving kOnEye at once keeps a second tap from starting another hop. The eye stays marked as
    // covered until afterCuke, so no other slice can snap there meanwhile.
    cukeState_[i] = kTakingOff;
    int eye = cukeEye_[i];
    if (fadeCircle && eye != kNoEye && !circleFaded_[eye]) {
        circleFaded_[eye] = true;
        if (Sprite* circle = darkCircles_[eye]) circle->runAction(FadeOut::create(0.2f));
    }
    Vec2 p = slice->getPosition();
    // The slice hops down and fades out, and is moved off to the right while invisible, so that
    // afterCuke can let it slide in as if fresh.
    slice->runAction(Sequence::create({JumpTo::create(0.6f, {p.x + 2, p.y - 40}, 40, 1),
                                       FadeOut::create(0.3f), MoveTo::create(0.1f, kCukeDrop[i]),
                                       CallFunc::create([this, i] { afterCuke(i); })}));
}

void TPX_SpaScene::afterCuke(int i) {
    KVTouchableSprite* slice = tools_[kCuke1 + i];
    if (!slice) return;
    slice->runAction(Sequence::create(
        {FadeIn::create(0.1f), MoveTo::create(kBackHome, kTools[kCuke1 + i].home)}));
    slice->setTouchEnabled(true);
    restOnPlate(slice);
    // The eye is freed before cukeEye_ is reset, because that entry is what tells which eye it
    // was.
    if (cukeEye_[i] != kNoEye) eyeCovered_[cukeEye_[i]] = false;
    cukeEye_[i] = kNoEye;
    cukeState_[i] = kOnPlate;
}

// With a mask on, a tap clears the slices first and peels the mask only if it hits the face.
// Without one, a tap takes off just the slice it hits.
void TPX_SpaScene::touchesBegan(TouchSet& touches, Event*) {
    Vec2 p = ZRUtilities::getLocationByTouchesInNode(touches, toolLayer_.get());
    if (maskOn_) {
        // Any tap while masked takes the slices off and hides the circles under them at once.
        for (int i = 0; i < 2; ++i) {
            if (cukeState_[i] != kOnEye) continue;
            int eye = cukeEye_[i];
            if (eye != kNoEye && !circleFaded_[eye]) {
                circleFaded_[eye] = true;
                if (Sprite* circle = darkCircles_[eye]) circle->setOpacity(0);
            }
            takeOffCuke(i, false);
        }
        // Only the lower 0.733 of the head counts, measured from its bottom edge: for a head 300
        // high, y from 0 to about 220. A tap higher up leaves the mask on.
        Size s = head_ ? head_->getContentSize() : Size();
        if (head_ && Rect(0, 0, s.width, 0.733f * s.height).containsPoint(toolToHead(p)))
            peelMask();
        return;
    }
    for (int i = 0; i < 2; ++i) {
        KVTouchableSprite* slice = tools_[kCuke1 + i];
        if (slice && cukeState_[i] == kOnEye && slice->boundingBox().containsPoint(p))
            takeOffCuke(i, true);
    }
}

void TPX_SpaScene::moveMianMo(KVTouchableSprite* tub) {
    if (maskOn_ || !head_ || page_ != 0) return;
    // The tub must be closer to the head's centre than half its own width: nearer than 50 for a
    // tub 100 wide.
    if (tub->getPosition().distance(headCentre()) >= tub->getContentSize().width / 2) return;
    if (!mask_) {
        mask_ = Sprite::create(kMaskFrames[0]);
        if (!mask_) return;
        mask_->setAnchorPoint({0, 1});
        toolLayer_->addChild(mask_.get(), 1);
    }
    // A reused mask may still be sliding away and shows its last peeling picture, so it is stopped
    // and set back to the first one.
    mask_->stopAllActions();
    setPicture(mask_.get(), kMaskFrames[0]);
    mask_->setPosition(kMaskAt);
    // The tub is out of use while the mask is on; setMianMoEnable or a return to the first page
    // brings it back.
    tub->setVisible(false);
    tub->setTouchEnabled(false);
    setTouchEnabled(true);
    maskOn_ = true;
}

void TPX_SpaScene::peelMask() {
    // Cleared before the animation starts, so further taps do not peel the same mask again.
    maskOn_ = false;
    if (!mask_) return;
    Animation* peel =
        Animation::createWithFiles({kMaskFrames[0], kMaskFrames[1], kMaskFrames[2]}, 0.3f);
    mask_->runAction(
        Sequence::create({Animate::create(peel), CallFunc::create([this] { showMianMoTool(); })}));
}

void TPX_SpaScene::showMianMoTool() {
    // The scene takes no taps from here until a slice snaps on, a new mask goes on or the page
    // changes; each of those switches them on again.
    setTouchEnabled(false);
    mask_->runAction(Sequence::create(
        {MoveTo::create(kBackHome, kMaskGone), CallFunc::create([this] { setMianMoEnable(); })}));
}

void TPX_SpaScene::setMianMoEnable() {
    KVTouchableSprite* tub = tools_[kMaskTub];
    if (!tub) return;
    tub->setTouchEnabled(true);
    // The tub is placed only on its own page; elsewhere it keeps its parked position.
    if (page_ == 0) tub->setPosition(96, 69.6f);
    tub->setVisible(true);
}

void TPX_SpaScene::moveChuDouQi(KVTouchableSprite* remover) {
    if (!head_) return;
    Vec2 p = toolToHead(remover->getPosition());
    for (int i = 0; i < kPimpleCount; ++i) {
        MLV_Element* pimple = getPimple(i);
        if (!pimple || !pimple->getShow() || !pimple->boundingBox().containsPoint(p)) continue;
        // Cleared before the fade, so the pimple is pushed and heard once even if the remover
        // stays on it.
        pimple->setShow(false);
        AudioEngine::instance().playEffect(kPimplePushSound);
        pimple->runAction(Sequence::create(
            {FadeOut::create(0.5f), CallFuncN::create([this](Node* n) { afterQuDou(n); })}));
    }
}

void TPX_SpaScene::afterQuDou(Node* pimple) {
    MLV_Element* spot = MLV_Element::spriteWithFileName("szt_wt_dd_2.png");
    if (!spot) return;
    // The spot takes its place and its tag from the faded pimple, which is still on the head:
    // pimple 2001 gives spot 2011, the tag getRedSpot relies on.
    spot->setPosition(pimple->getPosition());
    spot->setOpacity(0);
    head_->addChild(spot, 5, pimple->getTag() + 10);
    spot->runAction(FadeIn::create(0.3f));
}

// The first touch of the swab starts a fade of 1.5 s, and later touches let it run on. A spot
// rubbed for 0.5 s and then paused needs another 1 s.
void TPX_SpaScene::moveMianQian(KVTouchableSprite* swab) {
    if (!head_) return;
    Vec2 p = toolToHead(swab->getPosition());
    for (int i = 0; i < kPimpleCount; ++i) {
        MLV_Element* spot = getRedSpot(i);
        if (!spot || !spot->boundingBox().containsPoint(p)) continue;
        // Must come before the show test: a half-faded spot has its flag cleared already and needs
        // only to be resumed.
        spot->resumeSchedulerAndActions();
        if (spot->getShow()) {
            spot->setShow(false);
            spot->stopAllActions();  // a fade-in not yet done gives way to the fade-out
            spot->runAction(FadeOut::create(1.5f));
        }
    }
}

// Pausing, unlike stopping, keeps the time a fade has already run, so the next rub continues from
// there.
void TPX_SpaScene::pauseRedSpots() {
    for (int i = 0; i < kPimpleCount; ++i)
        if (MLV_Element* spot = getRedSpot(i)) spot->pauseSchedulerAndActions();
}

void TPX_SpaScene::onEnterTransitionDidFinish() {
    ZRSceneBase::onEnterTransitionDidFinish();
    // Coming back on screen (from the hub) resumed every node's actions, the red spots' paused
    // fades too: once the whole scene has entered, they stop again unless the swab is on them.
    KVTouchableSprite* swab = tools_[kSwab];
    if (!swab || !swab->getIsMoving()) pauseRedSpots();
}
