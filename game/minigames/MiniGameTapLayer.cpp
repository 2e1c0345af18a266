/*
 * Shows a hint over the game and waits for the first touch. Both ways of setting it up end in one
 * stored callback; update polls the pop layer each frame, and close runs the callback after taking
 * the layer away.
 */
#include "game/minigames/MiniGameTapLayer.h"

#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Animation.h"
#include "game/app/GameConstants.h"
#include "game/app/MiniGameUtil.h"
#include "game/minigames/MiniGameOverlayKit.h"

engine::Node* MiniGameTapLayer::scene(MiniGameTapLayerFinishedDelegate* delegate) {
    return create(delegate);
}

MiniGameTapLayer* MiniGameTapLayer::create(MiniGameTapLayerFinishedDelegate* delegate) {
    return engine::createAutoreleased<MiniGameTapLayer>(delegate);
}

// The delegate is held as a bare pointer and must live until the tap. With a null one, the tap
// just removes the layer.
bool MiniGameTapLayer::init(MiniGameTapLayerFinishedDelegate* delegate) {
    return initWithCallback([delegate] {
        if (delegate) delegate->goStart();
    });
}

bool MiniGameTapLayer::initWithCallback(std::function<void()> onTap) {
    if (!engine::Layer::init()) return false;
    onTap_ = std::move(onTap);
    pop_ = minigamekit::popLayer();
    if (!pop_) return false;
    // Dimmed at 128 over the whole window, the room a tablet leaves beside the frame included.
    minigamekit::coverWindow(pop_, 128);
    addChild(pop_);
    if (engine::Sprite* finger = minigamekit::uiSprite("shouzhi1.png")) {
        // The pop layer is fitted to the frame, so this is the frame's centre on any window.
        finger->setPosition(kMiniGameSizeDevice.width / 2, kMiniGameSizeDevice.height / 2);
        engine::Animation* animation = engine::Animation::create();
        // The hand taps only if both pictures load; otherwise it stays as a still picture.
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

void MiniGameTapLayer::update(float) {
    if (!done_ && pop_->getTouched()) close();
}

void MiniGameTapLayer::close() {
    if (done_) return;
    done_ = true;
    // Removal may drop the last outside reference, so this one keeps the object alive until close
    // returns. The callback is moved to a local and runs after the removal, so whatever it adds to
    // the scene does not share it with this layer.
    engine::RefPtr<MiniGameTapLayer> self(this);
    std::function<void()> onTap = std::move(onTap_);
    removeFromParentAndCleanup(true);
    if (onTap) onTap();
}
