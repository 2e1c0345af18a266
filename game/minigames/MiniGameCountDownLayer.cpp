/*
 * Plays a fixed list of pictures and sounds on one sprite, one entry after another. init shows the
 * first entry; each showStep ends in an action that calls stepDone, which either shows the next
 * entry or removes the layer and tells the delegate. No update method or timer is involved: the
 * chain advances only through the sprite's actions.
 */
#include "game/minigames/MiniGameCountDownLayer.h"

#include "engine/actions/Actions.h"
#include "engine/core/RefPtr.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"
#include "game/app/GameConstants.h"
#include "game/app/MiniGameUtil.h"
#include "game/minigames/MiniGameOverlayKit.h"

namespace {
struct CountStep {
    const char* picture;
    const char* sound;
};
// Played from top to bottom, with step_ as the index. kStepCount follows the table, so each added
// row lengthens the count-down by kStepSeconds.
constexpr CountStep kSteps[] = {
    {"daojishi_3.png", "Common_countdown.mp3"},
    {"daojishi_2.png", "Common_countdown.mp3"},
    {"daojishi_1.png", "Common_countdown.mp3"},
    {"GO.png", "Common_countdown_go.mp3"},
};
constexpr int kStepCount = sizeof kSteps / sizeof kSteps[0];
}  // namespace

engine::Node* MiniGameCountDownLayer::scene(MiniGameCountDownFinishedDelegate* delegate) {
    return create(delegate);
}

MiniGameCountDownLayer* MiniGameCountDownLayer::create(
    MiniGameCountDownFinishedDelegate* delegate) {
    return engine::createAutoreleased<MiniGameCountDownLayer>(delegate);
}

bool MiniGameCountDownLayer::init(MiniGameCountDownFinishedDelegate* delegate) {
    if (!engine::Layer::init()) return false;
    // Kept as a plain pointer until the last step, so the delegate has to outlive the count-down;
    // null is allowed.
    delegate_ = delegate;
    pop_ = minigamekit::popLayer();
    if (!pop_) return false;
    addChild(pop_);
    number_ = minigamekit::uiSprite(kSteps[0].picture);
    if (!number_) return false;
    number_->setPosition(kMiniGameSizeDevice.width / 2, kMiniGameSizeDevice.height / 2);
    pop_->addChild(number_);
    step_ = 0;
    showStep();
    return true;
}

void MiniGameCountDownLayer::showStep() {
    const CountStep& step = kSteps[step_];
    // Step 0 already has its picture from init. For later steps a missing picture leaves the old
    // one in place and the count goes on.
    if (step_ > 0) {
        // The whole new picture, kept at the size the sprite had.
        engine::Texture* texture =
            engine::TextureCache::instance().addImage(MiniGameUtil::getUICommonPath(step.picture));
        if (texture) {
            engine::Size s = number_->getContentSize();
            number_->setDisplayFrame(engine::SpriteFrame::create(
                texture,
                engine::Rect(0, 0, texture->contentSize().width, texture->contentSize().height)));
            number_->setContentSize(s);
        }
    }
    // The step before left the sprite at scale 1.5 and faded out, so both are reset before the
    // next run.
    number_->setScale(0.5f);
    number_->setOpacity(255);
    minigamekit::playEffect(step.sound);
    number_->runAction(engine::Sequence::create(
        {engine::Spawn::create(
             {engine::ScaleTo::create(kStepSeconds, 1.5f), engine::FadeOut::create(kStepSeconds)}),
         engine::CallFunc::create([this] { stepDone(); })}));
}

void MiniGameCountDownLayer::stepDone() {
    // step_ becomes 1, 2 and 3 for the later pictures; at 4 the table is used up.
    if (++step_ < kStepCount) {
        showStep();
        return;
    }
    // Kept alive to the end of the call: removing the layer releases it.
    engine::RefPtr<MiniGameCountDownLayer> self(this);
    // Copied out first, then the layer is removed, so goStart runs with the overlay already gone
    // from the scene.
    MiniGameCountDownFinishedDelegate* delegate = delegate_;
    removeFromParentAndCleanup(true);
    if (delegate) delegate->goStart();
}
