/*
 * Ends a round with a panel whose one button leads on to the result. init builds the panel, starts
 * its delayed entrance and schedules a single advert request; after that the layer waits for the
 * button. okCallBack hands control to the delegate and then removes the layer.
 */
#include "game/minigames/MiniGameGameOver.h"

#include "engine/actions/Actions.h"
#include "engine/core/RefPtr.h"
#include "game/app/GameConstants.h"
#include "game/app/PNJni.h"
#include "game/minigames/MiniGameOverlayKit.h"

engine::Node* MiniGameGameOver::scene(MiniGameGameOverDelegate* delegate) {
    return create(delegate);
}

MiniGameGameOver* MiniGameGameOver::create(MiniGameGameOverDelegate* delegate) {
    return engine::createAutoreleased<MiniGameGameOver>(delegate);
}

bool MiniGameGameOver::init(MiniGameGameOverDelegate* delegate) {
    if (!engine::Layer::init()) return false;
    delegate_ = delegate;
    pop_ = minigamekit::dimmedPopLayer();
    if (!pop_) return false;
    addChild(pop_);

    panel_ = minigamekit::uiSprite("newpannel.png");
    if (!panel_) return false;
    panel_->setPosition(kMiniGameSizeDevice.width / 2, kMiniGameSizeDevice.height / 2);
    panel_->setScale(0.01f);
    // The panel stays almost invisible for 0.7 s and then grows for 0.3 s, reaching full size
    // after 1 s. The advert request at 0.5 s therefore comes before the growth starts.
    panel_->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.7f), engine::ScaleTo::create(0.3f, 1)}));
    pop_->addChild(panel_);
    // The content size does not include the scale, so the children can be placed while the panel
    // is still at 0.01.
    engine::Size p = panel_->getContentSize();
    if (engine::Sprite* title = minigamekit::uiSprite("gameOver.png")) {
        title->setPosition(p.width / 2, p.height * 0.8f);
        panel_->addChild(title);
    }
    if (engine::Sprite* words = minigamekit::uiSprite("newzi.png")) {
        words->setPosition(p.width / 2, p.height * 0.6f);
        panel_->addChild(words);
    }
    engine::ImageMenuItem* ok = minigamekit::uiButton(
        "ok1.png", "ok2.png", engine::MenuItem::bind(this, &MiniGameGameOver::okCallBack));
    if (!ok) return false;  // the round could never end
    ok->setPosition(p.width / 2, p.height * 0.3f);
    minigamekit::menuAtOrigin(panel_, {ok});

    scheduleOnce(&MiniGameGameOver::showInterstitial, 0.5f);
    return true;
}

void MiniGameGameOver::showInterstitial(float) {
    showADInterstritialJNI();
}

void MiniGameGameOver::okCallBack(engine::Ref*) {
    // Lets a single tap through, so ToResult is called at most once.
    if (done_) return;
    done_ = true;
    minigamekit::playEffect("button.wav");
    // Holds a reference until the method ends, because ToResult or the removal may release the
    // layer. ToResult runs while the layer is still in the scene; with no delegate the layer is
    // just removed.
    engine::RefPtr<MiniGameGameOver> self(this);
    if (delegate_) delegate_->ToResult();
    removeFromParentAndCleanup(true);
}
