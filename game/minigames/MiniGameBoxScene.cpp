/*
 * Runs a one-tap guessing game on top of a game's scene. init builds the panel and then calls
 * InitBox, which lays out the boxes and draws the winning tag before the child chooses. OpenBox
 * settles won_ and leaves kChoosing; from there update alone moves state_ through kOpening,
 * kRevealing and kFading to kDone, restarting counter_ for each stage. DoneProcess acts only in
 * kDone and pops one scene or, after a win, two.
 */
#include "game/minigames/MiniGameBoxScene.h"

#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Animation.h"
#include "engine/stage/Director.h"
#include "engine/store/UserDefaults.h"
#include "game/app/GameConstants.h"
#include "game/app/MiniGameSharedService.h"
#include "game/app/MiniGameUtil.h"
#include "game/app/PNServices.h"
#include "game/minigames/MiniGameGlobals.h"
#include "game/minigames/MiniGameOverlayKit.h"

namespace {
constexpr int kOpenedBoxZ = 1;  // over the panel in the pop layer
// Above label_, which sits at z-order 1 in the same panel.
constexpr int kKeyPictureZ = 2;
constexpr float kOpenedBoxY = 480 * 0.35f;
}  // namespace

engine::Node* MiniGameBoxScene::scene(int boxCount) {
    return create(boxCount);
}

MiniGameBoxScene* MiniGameBoxScene::create(int boxCount) {
    return engine::createAutoreleased<MiniGameBoxScene>(boxCount);
}

bool MiniGameBoxScene::init(int boxCount) {
    if (!MiniGameBaseLayer::init()) return false;
    // Asking for 0 boxes gives 1 and asking for 7 gives 3, so the tags and the layout only meet
    // counts from 1 to 3.
    if (boxCount < 1 || boxCount > kMaxBoxes) {
        // No box at all would leave the child with no way out.
        ENGINE_WARN("MiniGameBoxScene: %d boxes asked for, offering %d", boxCount,
                    boxCount < 1 ? 1 : kMaxBoxes);
        boxCount = boxCount < 1 ? 1 : kMaxBoxes;
    }
    boxCount_ = boxCount;
    // The names are copied into this scene's own strings, so reveal does not need the record
    // again. Without a record keyName_ stays empty and a win stores nothing.
    if (MiniGamePropInfo* info = MiniGameSharedService::getGameInstance()->getCurrentPropInfo()) {
        keyName_ = info->getKeyName();
        picName_ = info->getPicName();
    } else {
        ENGINE_WARN("MiniGameBoxScene: no reward record; no key can be won");
    }

    pop_ = minigamekit::dimmedPopLayer();
    if (!pop_) return false;
    addChild(pop_);
    panel_ = minigamekit::uiSprite("boxBar.png");
    if (!panel_) return false;
    panel_->setPosition(kMiniGameSizeDevice.width / 2, kMiniGameSizeDevice.height / 2);
    pop_->addChild(panel_);
    panelSize_ = panel_->getContentSize();

    label_ = minigamekit::uiSprite("zz3.png");
    if (label_) {
        label_->setPosition(panelSize_.width * 0.5f, panelSize_.height * 0.7f);
        panel_->addChild(label_, 1);
    }
    engine::ImageMenuItem* done = minigamekit::uiButton(
        "done1.png", "done2.png", engine::MenuItem::bind(this, &MiniGameBoxScene::DoneProcess));
    if (!done) return false;  // the child could never leave
    done->setPosition(panelSize_.width * 0.5f, panelSize_.height * 0.18f);
    doneMenu_ = minigamekit::menuAtOrigin(panel_, {done});
    if (!doneMenu_) return false;
    // Hidden and disabled until update reaches kDone, so the child cannot leave before reveal has
    // stored the key.
    doneMenu_->setVisible(false);
    doneMenu_->setEnabled(false);

    panel_->setScale(0.3f);
    panel_->runAction(engine::ScaleTo::create(0.3f, 1));
    scheduleUpdate();
    // Needs panel_ and panelSize_ from above. update returns at once while state_ is kChoosing, so
    // it may be scheduled before the boxes exist.
    InitBox();
    return boxMenu_ != nullptr;
}

void MiniGameBoxScene::InitBox() {
    boxMenu_ = engine::Menu::create();
    if (!boxMenu_) return;
    boxMenu_->setPosition(0, 0);
    for (int i = 0; i < boxCount_; ++i) {
        engine::ImageMenuItem* box = minigamekit::uiButton(
            "xz1.png", "xz1.png", engine::MenuItem::bind(this, &MiniGameBoxScene::OpenBox));
        if (!box) continue;  // a missing picture only logs
        // Fractions of the panel's width: 0.5 for one box, 0.3 and 0.7 for two, 0.25, 0.5 and 0.75
        // for three.
        float fx = boxCount_ == 1   ? 0.5f
                   : boxCount_ == 2 ? (i == 0 ? 0.3f : 0.7f)
                                    : 0.25f * (i + 1);
        // Tags run from 10 to 12 for three boxes; OpenBox compares the tapped one with
        // winningTag_.
        box->setTag(kFirstBoxTag + i);
        box->setPosition(panelSize_.width * fx, panelSize_.height * 0.3f);
        boxMenu_->addChild(box);
        boxes_.add(box);
    }
    panel_->addChild(boxMenu_);
    if (boxCount_ == 1)
        winningTag_ = kFirstBoxTag;
    else
        winningTag_ = createRandomInt(kFirstBoxTag, kFirstBoxTag + boxCount_ - 1);
}

void MiniGameBoxScene::OpenBox(engine::Ref* sender) {
    auto* box = dynamic_cast<engine::MenuItem*>(sender);
    // Only the first tap counts: it moves state_ on and clears boxMenu_, so a later one ends here.
    if (state_ != kChoosing || !box || !boxMenu_) return;
    won_ = box->getTag() == winningTag_;
    // The box's position is in the menu's space; it goes through world space into the pop layer's,
    // so the new sprite starts where the tapped box was.
    engine::Vec2 at =
        pop_->convertToNodeSpace(box->getParent()->convertToWorldSpace(box->getPosition()));
    openedBox_ = minigamekit::uiSprite("xz1.png");
    if (openedBox_) {
        openedBox_->setPosition(at);
        // The sprite is not a child of the panel, so the panel's scale is copied by hand; a tap
        // during the 0.3 s opening finds it still below 1.
        openedBox_->setScale(panel_->getScale());
        pop_->addChild(openedBox_, kOpenedBoxZ);
        openedBox_->runAction(engine::Spawn::create(
            {engine::MoveTo::create(0.5f, engine::Vec2(panel_->getPosition().x, kOpenedBoxY)),
             engine::ScaleTo::create(0.5f, 1)}));
    }
    // The box menu goes with the box tapped; the callback's sender stays alive to the frame's end.
    boxMenu_->removeFromParentAndCleanup(true);
    boxMenu_ = nullptr;
    boxes_.clear();
    state_ = kOpening;
    counter_ = 0;
}

void MiniGameBoxScene::update(float) {
    if (state_ == kChoosing || state_ == kDone) return;
    // The counter is tested before it is raised: values 0 to 29 wait and the 31st update acts,
    // about half a second at 60 updates a second.
    if (counter_++ < kStateFrames) return;
    counter_ = 0;
    switch (state_) {
        case kOpening: {
            if (openedBox_) {
                engine::Animation* opening = engine::Animation::create();
                // A winning box has a fourth picture, so its run takes 0.4 s instead of 0.3 s.
                int frames = won_ ? 4 : 3;
                for (int i = 1; i <= frames; ++i)
                    opening->addSpriteFrameWithFileName(
                        MiniGameUtil::getUICommonPath("xz" + std::to_string(i) + ".png"));
                opening->setDelayPerUnit(0.1f);
                openedBox_->runAction(engine::Animate::create(opening));
            }
            state_ = kRevealing;
            break;
        }
        case kRevealing:
            reveal();
            state_ = kFading;
            break;
        case kFading:
            state_ = kDone;
            doneMenu_->setVisible(true);
            doneMenu_->setEnabled(true);
            break;
        default:
            break;
    }
}

void MiniGameBoxScene::setLabelPicture(const char* picture) {
    if (!label_) return;
    if (engine::Texture* t =
            engine::TextureCache::instance().addImage(MiniGameUtil::getUICommonPath(picture)))
        label_->setTexture(t);
}

void MiniGameBoxScene::reveal() {
    setLabelPicture(won_ ? "zz2.png" : "zz1.png");
    if (won_) {
        // picName_ is used as it stands, without getUICommonPath. If the picture cannot be loaded,
        // the key is still stored below.
        if (engine::Sprite* key = engine::Sprite::create(picName_)) {
            key->setPosition(panelSize_.width / 2, panelSize_.height / 2);
            key->setOpacity(0);
            key->setScale(0.05f);
            panel_->addChild(key, kKeyPictureZ);
            key->runAction(engine::Spawn::create(
                {engine::FadeTo::create(0.5f, 255), engine::ScaleTo::create(0.5f, 1)}));
        }
        if (keyName_.empty()) {
            ENGINE_WARN("MiniGameBoxScene: the reward names no key; nothing stored");
        } else {
            engine::UserDefaults& store = engine::UserDefaults::instance();
            store.setBoolForKey(keyName_.c_str(), true);
            store.flush();
        }
    }
    // The opened box lies in the pop layer above the whole panel, so it would otherwise stay in
    // front of the key picture wherever the two overlap.
    if (openedBox_) openedBox_->runAction(engine::FadeOut::create(0.25f));
}

void MiniGameBoxScene::DoneProcess(engine::Ref*) {
    // left_ lets a single tap through; a second one would pop further scenes.
    if (state_ != kDone || left_) return;
    left_ = true;
    minigamekit::playEffect("button.wav");
    engine::Director& director = engine::Director::instance();
    director.popScene();  // the game scene: back to the hub
    if (!won_) return;
    director.popScene();  // the hub: back to the map
    PNAD::endFlurryTimedEvent("MiniGames");
    PNAD::logFlurryEvent("UnlockKeySuccessful!");
}
