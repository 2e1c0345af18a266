// The sprays and the towel: detergent on the stains, the towel that wipes the foam away, and
// the paint spray over the cracks, with their mist and sounds.
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Animation.h"
#include "game/levels/LevelKit.h"
#include "game/levels/MLV_BathRoomCleanScene.h"
#include "game/levels/MLV_BathRoomCleanSceneData.h"
#include "game/levels/MLV_CleaningScene.h"

using namespace engine;
using namespace bathroom;

// Adds one more burst of mist to the spray. The float goes unused; it gives the method the form of
// a scheduled call.
void MLV_BathRoomCleanScene::penwuEffect(float) {
    KVTouchableSprite* spray = tools_[kSpray];
    if (!spray) return;
    ParticleSystem* mist = ParticleSystem::create("penwu.plist");
    if (!mist) return;
    Size s = spray->getContentSize();
    // The place is a fraction of the spray's own size, and the mist is its child, so it follows
    // the drag: a 100 x 200 picture puts it at (51, 165.2).
    mist->setPosition(0.51f * s.width, 0.8261f * s.height);
    spray->addChild(mist, -1);
    mist->setAutoRemoveOnFinish(true);
    mist->setVisible(true);
    mist_ = mist;  // older mists finish by themselves
}

void MLV_BathRoomCleanScene::soundPenShuiSchedule(float) {
    sprayId_ = AudioEngine::instance().playEffect(kSpraySound);
}

// The schedule goes first, so no later tick starts another sound after the stop.
void MLV_BathRoomCleanScene::stopSpraySound() {
    unschedule(&MLV_BathRoomCleanScene::soundPenShuiSchedule);
    AudioEngine::instance().stopEffect(sprayId_);
    sprayId_ = 0;
}

void MLV_BathRoomCleanScene::penPaintEffect() {
    KVTouchableSprite* can = tools_[kPaintCan];
    if (!can) return;
    // The effect is made once and kept for later calls. Until it exists movepaintCan returns at
    // once, because it measures its hits from this sprite.
    if (!paintEffect_) {
        paintEffect_ = Sprite::create("xmt_tool_pqg_2.png");
        if (!paintEffect_) return;
        Size s = can->getContentSize();
        paintEffect_->setPosition(s.width / 2, s.height / 2);
        can->addChild(paintEffect_, -1);
    }
    paintEffect_->runAction(RepeatForever::create(Animate::create(
        Animation::createWithFiles({"xmt_tool_pqg_2.png", "xmt_tool_pqg_3.png"}, 0.2f, 1))));
}

// Foams each stain under the spray's anchor point. The loop does not stop at the first hit, so
// stains that overlap can foam in one move.
void MLV_BathRoomCleanScene::moveDetergent(KVTouchableSprite* spray) {
    Vec2 p = toolLayerToTub(spray->getPosition());
    for (int i = 0; i < kStainCount; ++i) {
        MLV_Element* stain = getStain(i);
        if (!stain || stain->getHaveChild() || !stain->boundingBox().containsPoint(p)) continue;
        changePrompt(i + 1);
        long k = lrand48() % 3 + 1;
        // Marked before the foam is made, so a stain foams once, and one whose picture fails to
        // load still counts as sprayed.
        stain->setHaveChild(true);
        char picture[32];
        std::snprintf(picture, sizeof picture, "xyg_wt_sz_%ld.png", k);
        if (MLV_Element* foam = MLV_Element::spriteWithFileName(picture)) {
            Vec2 at = stain->getPosition();
            Size s = stain->getContentSize();
            foam->setAnchorPoint({0.5f, 0.5f});
            // Stains hang from their upper left corner, so half the width right and half the
            // height down is the centre: a 60 x 40 stain at (100, 300) gets foam at (130, 280).
            foam->setPosition(at.x + s.width / 2, at.y - s.height / 2);
            foam->setOpacity(0);
            foam->setScale(0);
            tub_->addChild(foam, kFoamZ, kStains[i].tag + kFoamTagOffset);
            // The remainder runs from 0 to 24, so the foam grows to between 0.60 and 0.84 of its
            // picture.
            float size = 0.60f + static_cast<float>(lrand48() % 25) * 0.01f;
            foam->runAction(Spawn::create({FadeIn::create(0.3f), ScaleTo::create(0.3f, size)}));
        }
        afterMovetooTarget(nullptr, kSpray);
    }
}

void MLV_BathRoomCleanScene::wipe(MLV_Element* element) {
    // Hidden to moveWipe from the start of the fade, so rubbing on does not start a second one.
    element->setShow(false);
    element->runAction(Sequence::create(
        {FadeOut::create(0.5f), CallFunc::create([this] { afterMoveWipeCallBack(); })}));
}

// Foam and stain are tested apart, each by its own box, so one move may wipe both or leave one for
// a later pass.
void MLV_BathRoomCleanScene::moveWipe(KVTouchableSprite* towel) {
    Vec2 p = toolLayerToTub(towel->getPosition());
    for (int i = 0; i < kStainCount; ++i) {
        MLV_Element* foam = getFoam(i);
        if (foam && foam->getShow() && foam->boundingBox().containsPoint(p)) wipe(foam);
        MLV_Element* stain = getStain(i);
        if (stain && stain->getShow() && stain->boundingBox().containsPoint(p)) wipe(stain);
    }
}

// Runs after each fade, so three stains with their foam bring up to six calls.
void MLV_BathRoomCleanScene::afterMoveWipeCallBack() {
    afterMovetooTarget(nullptr, kTowel);
}

void MLV_BathRoomCleanScene::movepaintCan(KVTouchableSprite* can) {
    if (!paintEffect_) return;
    Vec2 e = paintEffect_->getPosition();
    Size es = paintEffect_->getContentSize();
    // Half the width left and half the height up from the effect's position, in the can's space;
    // nodeToTub then makes it comparable with the cracks' boxes.
    Vec2 c = nodeToTub(can, Vec2(e.x - es.width / 2, e.y + es.height / 2));
    Rect paint(c.x - 0.03f * es.width, c.y - 0.07f * es.height, 0.08f * es.width,
               0.15f * es.height);
    for (int i = 0; i < kCrackCount; ++i) {
        MLV_Element* crack = getCrack(i);
        if (!crack || !crack->getShow() || !crack->boundingBox().intersectsRect(paint)) continue;
        crack->setShow(false);
        crack->runAction(Sequence::create(
            {FadeOut::create(0.5f), CallFunc::create([this] { afterMovePaintCanCallBack(); })}));
    }
}

// Called once per faded crack, so the step is looked at again after each of them.
void MLV_BathRoomCleanScene::afterMovePaintCanCallBack() {
    afterMovetooTarget(nullptr, kPaintCan);
}
