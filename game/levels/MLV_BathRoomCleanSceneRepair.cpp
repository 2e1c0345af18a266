// The repair: the plug put in, the drill with its bit driving the screws home, and the paint
// spray over the cracks.
#include <initializer_list>

#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Animation.h"
#include "game/levels/LevelKit.h"
#include "game/levels/MLV_BathRoomCleanScene.h"
#include "game/levels/MLV_BathRoomCleanSceneData.h"
#include "game/levels/MLV_CleaningScene.h"

using namespace engine;
using namespace bathroom;

// Seats the plug the first time its anchor point, turned into tub coordinates, falls in the
// drain's box. plugSeated_ is set before anything else changes, so a later move returns at once.
void MLV_BathRoomCleanScene::movePlug(KVTouchableSprite* plug) {
    if (plugSeated_ || !drain_) return;
    Vec2 p = toolLayerToTub(plug->getPosition());
    if (!drain_->boundingBox().containsPoint(p)) return;
    plugSeated_ = true;
    plug->setTouchEnabled(false);  // ends the drag; the plug never moves again
    plug->removeAllChildren();     // the hand-over sparkle
    plug->stopAllActions();
    // This reference keeps the plug alive between leaving the tool layer and joining the tub,
    // while no parent holds it.
    RefPtr<KVTouchableSprite> hold(plug);
    plug->removeFromParentAndCleanup(false);
    // The position is read in the parent's coordinates, so the plug takes the converted point
    // before it joins the tub; the old one would make it jump.
    plug->setPosition(p);
    tub_->addChild(plug, kPlugZ);
    plug->runAction(Sequence::create(
        {Spawn::create({ScaleTo::create(0.3f, 0.6f), MoveTo::create(0.3f, kPlugSeat)}),
         CallFunc::create([this] { afterMovePlugCallBack(); })}));
    steps_.changePrompt(7);
}

void MLV_BathRoomCleanScene::afterMovePlugCallBack() {
    if (KVTouchableSprite* plug = tools_[kPlug])
        if (Texture* seated = TextureCache::instance().addImage("xyg_wt_sz.png"))
            plug->setTexture(seated);
    MLV_Element* last = nullptr;
    // A screw whose picture is missing is skipped, and last then stays at the latest one that did
    // load.
    for (int i = 0; i < kScrewCount; ++i) {
        MLV_Element* screw = MLV_Element::spriteWithFileName(kScrewPicture);
        if (!screw) continue;
        screw->setPosition(kScrewsEnterFrom);
        tub_->addChild(screw, kScrewZ, kScrewTags[i]);
        screw->runAction(MoveTo::create(0.3f, kScrewsAt[i]));
        last = screw;
    }
    // The arrows come when the last screw is in place.
    Node* timer = last ? static_cast<Node*>(last) : tub_;
    // showNailPrompt reads the screws' positions, so it waits out their 0.3 second slide. With no
    // screw loaded the tub carries the timer and the plug's step still ends.
    timer->runAction(Sequence::create(
        {DelayTime::create(0.3f), CallFunc::create([this] { showNailPrompt(); })}));
}

void MLV_BathRoomCleanScene::showNailPrompt() {
    for (int i = 0; i < kScrewCount; ++i) {
        MLV_Element* screw = getScrew(i);
        int slot = 4 + i;
        if (!screw || getPrompt(slot)) continue;
        Vec2 at = screw->getPosition();
        Size s = screw->getContentSize();
        Vec2 arrowAt = i == 0   ? Vec2(at.x, at.y - s.height / 2)
                       : i == 1 ? Vec2(at.x + s.width / 2, at.y + s.height / 2)
                                : Vec2(at.x + 0.3f * s.width, at.y - 0.3f * s.height);
        // These arrows are also the drill's progress: isStepComplete takes empty slots 4 to 6 as
        // every screw driven, so they are filled before the plug hands over.
        steps_.fillPrompt(slot, tub_, {arrowAt, kArrowRotation[slot], kArrowZ});
    }
    steps_.afterMovetooTarget(nullptr, kPlug);
}

// Tests a point on the bit, not the drill's own position, against the screws still showing. The
// bit is the child at z -1, which tells it from children at other depths; a drill without one
// drives nothing.
void MLV_BathRoomCleanScene::moveBit(KVTouchableSprite* drill) {
    const Node* bit = nullptr;
    for (Node* child : drill->getChildren())
        if (child->getZOrder() == -1) bit = child;
    if (!bit) return;
    Vec2 b = bit->getPosition();
    Size bs = bit->getContentSize();
    // The point is worked out in the drill's space first: a 40 x 30 bit at (10, 60) gives (-10,
    // 69.9).
    Vec2 p = nodeToTub(drill, Vec2(b.x - bs.width / 2, b.y + 0.33f * bs.height));
    for (int i = 0; i < kScrewCount; ++i) {
        MLV_Element* screw = getScrew(i);
        if (!screw || !screw->getShow() || !screw->boundingBox().containsPoint(p)) continue;
        drillScrew(screw, i);
        return;  // one screw per move: the drill is gone now
    }
}

// Swaps the dragged drill for a fixed one at the screw for a second, after which
// afterMoveBitCallBack puts a new drill among the tools.
void MLV_BathRoomCleanScene::drillScrew(MLV_Element* screw, int index) {
    AudioEngine::instance().playEffect(kDrillSound);
    screw->setShow(false);
    // The touch goes off first, so the finger lifting later reaches no drill.
    if (KVTouchableSprite* drill = tools_[kDrill]) {
        // The empty slot is what afterMoveBitCallBack looks for before it builds the next drill.
        tools_[kDrill] = nullptr;
        drill->setTouchEnabled(false);
        drill->removeFromParent();
    }
    Vec2 at = screw->getPosition();
    Size s = screw->getContentSize();
    drilling_ = KVTouchableSprite::spriteWithFileName("xmt_tool_zt_4.png");
    if (drilling_) {
        drilling_->setTouchEnabled(false);
        drilling_->setAnchorPoint({0.17f, 0.762f});
        drilling_->setPosition(
            toolLayer_->convertToNodeSpace(tub_->convertToWorldSpace({at.x + s.width / 2, at.y})));
        toolLayer_->addChild(drilling_, kToolZ);
    }
    Sprite* spin = Sprite::create("xmt_tool_zt_5.png");
    // Two frames of 0.1 seconds played five times last one second, as long as the screw's ten
    // turns of 80 degrees below.
    FiniteTimeAction* turn = Animate::create(
        Animation::createWithFiles({"xmt_tool_zt_5.png", "xmt_tool_zt_6.png"}, 0.1f, 5));
    Action* drilling =
        Sequence::create({turn, CallFunc::create([this] { afterMoveBitCallBack(); })});
    if (drilling_ && spin) {
        Size d = drilling_->getContentSize();
        spin->setPosition(d.width / 2, d.height / 2);
        drilling_->addChild(spin, -1);
        spin->runAction(drilling);
    } else {
        // Without the drilling pictures the step still ends after the same second.
        tub_->runAction(Sequence::create(
            {DelayTime::create(1.0f), CallFunc::create([this] { afterMoveBitCallBack(); })}));
    }
    screw->runAction(Repeat::create(RotateBy::create(0.1f, 80), 10));
    // The last screw gives 3092 - 3086 = 6, the slot showNailPrompt filled for it as 4 + 2.
    steps_.changePrompt(kScrewTags[index] - kScrewPromptBase);
}

void MLV_BathRoomCleanScene::afterMoveBitCallBack() {
    steps_.afterMovetooTarget(nullptr, kDrill);
    if (drilling_) {
        for (Node* child : drilling_->getChildren()) child->stopAllActions();
        drilling_->removeFromParent();
        // Cleared with the removal, so getDrillingSprite does not return a sprite that has left
        // the layer.
        drilling_ = nullptr;
    }
    if (!tools_[kDrill]) tools_[kDrill] = buildDrill();
}

void MLV_BathRoomCleanScene::movepaintCan(KVTouchableSprite* can) {
    Sprite* effect = getPaintEffect();
    if (!effect) return;
    Vec2 e = effect->getPosition();
    Size es = effect->getContentSize();
    Vec2 c = nodeToTub(can, Vec2(e.x - es.width / 2, e.y + es.height / 2));
    // A small box around the effect's upper left: for a 200 x 100 effect it runs from 6 left to 10
    // right of c, and from 7 below to 8 above.
    Rect paint(c.x - 0.03f * es.width, c.y - 0.07f * es.height, 0.08f * es.width,
               0.15f * es.height);
    for (int i = 0; i < kCrackCount; ++i) {
        MLV_Element* crack = getCrack(i);
        if (!crack || !crack->getShow() || !crack->boundingBox().intersectsRect(paint)) continue;
        // Cleared as the fade starts, so further moves over the crack do not start it again.
        // isStepComplete reads the opacity instead, which is why the callback comes after the
        // fade.
        crack->setShow(false);
        crack->runAction(Sequence::create(
            {FadeOut::create(0.5f), CallFunc::create([this] { afterMovePaintCanCallBack(); })}));
    }
}

void MLV_BathRoomCleanScene::afterMovePaintCanCallBack() {
    steps_.afterMovetooTarget(nullptr, kPaintCan);
}
