// The glove and the rubbish bin: the paper balls picked up one at a time and dropped in the
// bin, which comes in and goes again.
#include <initializer_list>

#include "engine/actions/Actions.h"
#include "engine/render/TextureCache.h"
#include "game/levels/LevelKit.h"
#include "game/levels/MLV_HandWashPoolScene.h"
#include "game/levels/MLV_HandWashPoolSceneData.h"

using namespace engine;
using namespace handwash;

void MLV_HandWashPoolScene::moveGlove(KVTouchableSprite* glove) {
    Vec2 p = toolLayerToSink(glove->getPosition());
    Size g = glove->getContentSize();
    Rect hand(p.x - g.width / 2, p.y - g.height, g.width, g.height);  // its anchor: top centre

    if (!carrying_) {
        for (const PartSpec& s : kPaperBalls) {
            MLV_Element* ball = elementByTag(s.tag);
            if (!ball || !ball->getShow() || !ball->boundingBox().intersectsRect(hand)) continue;
            changePrompt(6);
            ball->setShow(false);
            carrying_ = true;
            if (Texture* holding = TextureCache::instance().addImage(kGloveHoldingPicture))
                glove->setTexture(holding);
            toolLayer_->reorderChild(glove, kGloveCarryingZ);
            ball->moveToParent(glove, -1, true);
            Size b = ball->getContentSize();
            ball->runAction(MoveTo::create(
                0.3f, Vec2(0.25f * g.width - 0.5f * b.width, 0.85f * g.height + 0.5f * b.height)));
            moveInRubbish();
            return;  // one ball at a time
        }
        return;
    }
    if (!binReady_) return;  // the bin is still on its way
    changePrompt(6);
    for (const PartSpec& s : kPaperBalls) {
        auto* ball = dynamic_cast<MLV_Element*>(glove->getChildByTag(s.tag));
        if (!ball || ball->getShow()) continue;
        if (!bin_ || !bin_->boundingBox().intersectsRect(glove->boundingBox())) continue;
        binReady_ = false;
        changePrompt(5);
        if (Texture* empty = TextureCache::instance().addImage(kGlovePicture))
            glove->setTexture(empty);
        ball->moveToParent(bin_, 1, true);
        Size n = bin_->getContentSize();
        ball->runAction(Sequence::create(
            {JumpTo::create(0.5f, Vec2(0.5f * n.width, 0.3f * n.height), 0.8f * n.height, 1),
             CallFunc::create([this] {
                 // Removes the ball this runs on; nothing here touches it afterwards.
                 moveOutRubbish();
                 afterMoveGloveCallBack();
             })}));
        return;
    }
}

void MLV_HandWashPoolScene::moveInRubbish() {
    if (!bin_) {
        bin_ = Sprite::create(kBinPicture);
        if (!bin_) return;  // logged; no ball can be dropped
        bin_->setAnchorPoint({0.5f, 1});
        bin_->setScale(0.5f);
        bin_->setPosition(kBinWaits);
        toolLayer_->addChild(bin_, kBinZ);
        if (Sprite* front = Sprite::create(kBinFrontPicture)) {
            Size s = bin_->getContentSize();
            front->setPosition(s.width / 2, s.height / 2);
            bin_->addChild(front, 3);
        }
    }
    // A bin still leaving turns round: one move on it at a time.
    bin_->stopAllActions();
    Size n = bin_->getContentSize();
    // Ready only once it has arrived, so no ball is dropped into a moving bin.
    bin_->runAction(Sequence::create(
        {MoveTo::create(0.5f, Vec2(0.25f * n.width, 0.35f * n.height)), CallFunc::create([this] {
             showRubbishPrompt();
             binReady_ = true;
         })}));
}

void MLV_HandWashPoolScene::moveOutRubbish() {
    if (bin_) {
        bin_->stopAllActions();
        bin_->runAction(MoveTo::create(0.3f, kBinLeaves));
        for (const PartSpec& s : kPaperBalls)
            if (Node* ball = bin_->getChildByTag(s.tag)) ball->removeFromParent();
    }
    binReady_ = false;
    carrying_ = false;
    changePrompt(5);
}

void MLV_HandWashPoolScene::afterMoveGloveCallBack() {
    steps_.afterMovetooTarget(nullptr, kGlove);
}
