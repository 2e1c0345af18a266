// The finishing touches: the nose strip, the tweezers, the eyelash curler and the powder puff,
// then the way to the finished picture.
#include <cmath>
#include <initializer_list>

#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Animation.h"
#include "engine/stage/Director.h"
#include "engine/stage/SceneTransition.h"
#include "engine/store/UserDefaults.h"
#include "game/app/GameKeys.h"
#include "game/app/GameSharedService.h"
#include "game/app/SceneRoutes.h"
#include "game/levels/LevelKit.h"
#include "game/levels/TPX_SpaScene.h"
#include "game/levels/TPX_SpaSceneData.h"

using namespace engine;
using namespace spa;

// Works once the strip's position lies within the blackheads' box. That box is in the body's space
// and the strip is on the tool layer, so the point goes through world space first.
void TPX_SpaScene::moveNosePaste(KVTouchableSprite* strip) {
    if (!blackheads_ || !body_) return;
    Vec2 inBody = body_->convertToNodeSpace(toolLayer_->convertToWorldSpace(strip->getPosition()));
    if (!blackheads_->boundingBox().containsPoint(inBody)) return;
    // No new drag may start while the sequence moves the strip. This strip is not enabled again
    // here: removeSp puts a fresh one in its place.
    strip->setTouchEnabled(false);
    Size s = strip->getContentSize();
    Vec2 b = blackheads_->getPosition();
    // The target is 0.3 of the strip's width to the right of the blackheads' position and 0.1 of
    // its height below it; a 100 by 50 strip goes to (b.x + 30, b.y - 5), converted back to the
    // tool layer.
    Vec2 onNose = toolLayer_->convertToNodeSpace(
        body_->convertToWorldSpace({b.x + 0.3f * s.width, b.y - 0.1f * s.height}));
    Animation* peel = Animation::createWithFiles(
        {"szt_tool_bt_1.png", "szt_tool_bt_2.png", "szt_tool_bt_3.png"}, 0.3f);
    // The blackheads start to fade when the strip lands, so they are gone under it during the
    // one-second rest, before the peel uncovers the nose.
    strip->runAction(Sequence::create(
        {MoveTo::create(kBackHome, onNose), CallFunc::create([this] { afterMoveBiTie(); }),
         DelayTime::create(1), Animate::create(peel), MoveTo::create(kBackHome, {384, 192}),
         CallFuncN::create([this](Node* n) { removeSp(n); })}));
}

void TPX_SpaScene::afterMoveBiTie() {
    // The show flag makes this happen once: a later strip still sticks and peels but does not
    // restart the fade.
    if (!blackheads_ || !blackheads_->getShow()) return;
    blackheads_->setShow(false);
    blackheads_->runAction(FadeOut::create(0.3f));
}

void TPX_SpaScene::removeSp(Node* usedStrip) {
    KVTouchableSprite* strip = makeStrip();
    if (strip) {
        // On another page the new strip waits hidden off the right edge, where
        // selectElementCallback can fetch it.
        if (page_ == kPageCount - 1) {
            strip->setPosition(kTools[kStrip].home);
        } else {
            strip->setPosition(kAway, 24);
            strip->setVisible(false);
        }
    }
    // The slot is changed before the old node leaves the tree, so tools_ does not keep pointing at
    // a removed strip.
    if (usedStrip == tools_[kStrip]) tools_[kStrip] = strip;
    usedStrip->removeFromParent();
}

// Plucks each hair still shown that is near enough to the tweezers; the loop does not stop at the
// first, so one position can take several.
void TPX_SpaScene::moveNipperSp(KVTouchableSprite* tweezers) {
    if (!head_) return;
    Vec2 t = tweezers->getPosition();
    // The head's origin on the tool layer. Adding a hair's position to it is a plain shift, which
    // is right only while the head is neither scaled nor turned against that layer.
    Vec2 headCorner = headToTool({0, 0});
    for (int i = 0; i < kHairCount; ++i) {
        MLV_Element* hair = getHair(i);
        if (!hair || !hair->getShow()) continue;
        Vec2 h = hair->getPosition() + headCorner;
        Size s = hair->getContentSize();
        // The distance loses its fraction before the test. For a hair 20 wide the limit is 6: a
        // gap of 6.9 counts as 6 and passes, a gap of 7 does not.
        if (std::trunc(std::fabs(t.x - h.x)) > 0.3f * s.width ||
            std::trunc(std::fabs(t.y - h.y)) > 0.4f * s.height)
            continue;
        // Stopping by tag restarts the pinch for the next hair without piling up animations, and
        // leaves the tweezers' other actions alone.
        tweezers->stopActionByTag(kTweezersAnimationTag);
        Action* pinch = Animate::create(Animation::createWithFiles(
            {"szt_tool_mj_1.png", "szt_tool_mj_2.png", "szt_tool_mj_1.png"}, 0.2f));
        pinch->setTag(kTweezersAnimationTag);
        tweezers->runAction(pinch);
        // Cleared at once, so the hair is not plucked again while it is still hopping and fading.
        hair->setShow(false);
        AudioEngine::instance().playEffect(kPluckSound);
        Vec2 p = hair->getPosition();
        hair->runAction(Sequence::create(
            {JumpTo::create(0.6f, {p.x + 2, p.y - 2}, 15, 1), FadeOut::create(0.3f)}));
    }
}

void TPX_SpaScene::moveEyelashCurler(KVTouchableSprite* curler) {
    if (!head_) return;
    Vec2 p = toolToHead(curler->getPosition());
    int eye = kNoEye;
    // The left eye is tried first and wins if both boxes contain the point.
    for (int e : {kLeftEye, kRightEye})
        if (eye == kNoEye && eyelashes_[e] && eyelashes_[e]->boundingBox().containsPoint(p))
            eye = e;
    if (eye == kNoEye) return;
    curler->setTouchEnabled(false);
    float leftWidth = eyelashes_[kLeftEye] ? eyelashes_[kLeftEye]->getContentSize().width : 0;
    Vec2 lash = eyelashes_[eye]->getPosition();
    // The lash picture is placed by its top left corner, so half a width to the right is the
    // middle of its top edge: 30 for a picture 60 wide. The curler's anchor is its own top middle,
    // so it hangs from there.
    Vec2 top = headToTool({lash.x + leftWidth / 2, lash.y});
    Animation* squeeze =
        Animation::createWithFiles({"szt_tool_jmj_1.png", "szt_tool_jmj_2.png"}, 0.5f);
    // The squeeze also plays on lashes that are already curled; jiemaoAnimation then leaves them
    // as they are.
    curler->runAction(Sequence::create({MoveTo::create(kBackHome, top),
                                        CallFunc::create([this, eye] { jiemaoAnimation(eye); }),
                                        Animate::create(squeeze), DelayTime::create(0.2f),
                                        CallFunc::create([this] { afterJuanJieMao(); })}));
}

void TPX_SpaScene::jiemaoAnimation(int eye) {
    if (curled_[eye] || !eyelashes_[eye]) return;
    curled_[eye] = true;
    eyelashes_[eye]->runAction(Animate::create(
        Animation::createWithFiles({kEyelashFrames[eye][0], kEyelashFrames[eye][1]}, 0.5f)));
}

void TPX_SpaScene::afterJuanJieMao() {
    KVTouchableSprite* curler = tools_[kCurler];
    if (!curler) return;
    goHome(kCurler);
    // The squeeze changed the curler's picture, so the open one is put back before it can be
    // dragged again.
    setPicture(curler, kTools[kCurler].picture);
    curler->setTouchEnabled(true);
    if (leftItem_) leftItem_->setVisible(true);
}

// Rubs out freckles at one spot per call: the eraser is stamped into the texture where the puff
// is, and repeated calls along a drag add up to a wiped path.
void TPX_SpaScene::moveFreckle(KVTouchableSprite* puff) {
    if (!freckles_ || !eraser_) return;
    Vec2 world = toolLayer_->convertToWorldSpace(puff->getPosition());
    eraser_->setPosition(freckles_->convertToNodeSpace(world));
    // Between begin and end the drawing goes into the freckle texture instead of the screen.
    freckles_->begin();
    eraser_->visit(Renderer::instance());
    freckles_->end();
}

void TPX_SpaScene::nextScene(Ref*) {
    // The button stays on screen during the fade, so finished_ stops a second tap from replacing
    // the scene again.
    if (finished_ || page_ != kPageCount - 1) return;
    finished_ = true;
    UserDefaults& store = UserDefaults::instance();
    // The array counts from zero, so index 3 is level 4. The result is flushed before the scene is
    // left.
    store.setBoolForKey(GameKeys::kLevelPassed[3], true);
    store.flush();
    GameSharedService::getGameInstance()->finishedScene = 5;
    AudioEngine::instance().playEffect("main_button.wav");
    Scene* display = routes::displayScene(girlLayer_.get(), nullptr, nullptr);
    if (!display) return;
    SceneTransition* fade = SceneTransition::create(SceneTransition::Kind::Fade, 0.2f, display);
    // Without a transition object the display scene is shown directly.
    Director::instance().replaceScene(fade ? static_cast<Scene*>(fade) : display);
}
