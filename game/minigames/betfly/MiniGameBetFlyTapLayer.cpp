#include "MiniGameBetFlyTapLayer.h"

#include "app/MiniGameUtil.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Animation.h"
#include "minigames/MiniGameOverlayKit.h"

engine::Node* MiniGameBetFlyTapLayer::scene(MiniGameBetFlyTapLayerFinishedDelegate* delegate) {
    engine::Node* holder = engine::Node::create();
    MiniGameBetFlyTapLayer* layer = create(delegate);
    if (!holder || !layer) {
        ENGINE_WARN("MiniGameBetFlyTapLayer: the tap screen cannot be built");
        return nullptr;
    }
    holder->addChild(layer, 1);
    return holder;
}

MiniGameBetFlyTapLayer* MiniGameBetFlyTapLayer::create(
    MiniGameBetFlyTapLayerFinishedDelegate* delegate) {
    return engine::createAutoreleased<MiniGameBetFlyTapLayer>(delegate);
}

bool MiniGameBetFlyTapLayer::init(MiniGameBetFlyTapLayerFinishedDelegate* delegate) {
    if (!engine::Layer::init()) return false;
    delegate_ = delegate;
    pop_ = minigamekit::popLayer();
    if (!pop_) return false;
    pop_->setColor({0, 0, 0});
    pop_->setOpacity(128);
    addChild(pop_);
    if (engine::Sprite* finger = minigamekit::uiSprite("shouzhi1.png")) {
        finger->setPosition(160, 240);
        engine::Animation* animation = engine::Animation::create();
        if (animation &&
            animation->addSpriteFrameWithFileName(MiniGameUtil::getUICommonPath("shouzhi1.png")) &&
            animation->addSpriteFrameWithFileName(MiniGameUtil::getUICommonPath("shouzhi2.png"))) {
            animation->setDelayPerUnit(0.1f);
            finger->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
        }
        pop_->addChild(finger);
    }
    scheduleUpdate();
    return true;
}

void MiniGameBetFlyTapLayer::update(float) {
    if (!done_ && pop_->getTouched()) close();
}

void MiniGameBetFlyTapLayer::close() {
    if (done_) return;
    done_ = true;
    engine::RefPtr<MiniGameBetFlyTapLayer> self(this);
    MiniGameBetFlyTapLayerFinishedDelegate* delegate = delegate_;
    removeFromParentAndCleanup(true);
    if (delegate) delegate->goToStart();
}
