/*
 * Shows a pop-up that offers a mini-game round and opens the mini-game hub when the player
 * accepts. init() builds the dimmed backdrop and the panel and keeps the stop number, which is
 * turned into a key name and a box count only when the hub opens. Start goes through a short
 * timer, while the close button removes the layer at once.
 */
#include "game/flow/MLV_MiniGameTipLayer.h"

#include "engine/actions/Fade.h"
#include "engine/actions/Scale.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/RefPtr.h"
#include "engine/stage/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/app/GameKeys.h"
#include "game/app/MiniGamePropInfo.h"
#include "game/app/PNServices.h"
#include "game/app/SceneRoutes.h"
#include "game/app/ZRUtilities.h"

using namespace engine;

namespace {
constexpr const char* kKeyPicture = "ui_mini_ys.png";
// Key boxes offered when a round is won at stop n; the last stop offers 3, not 4.
constexpr int kStopBoxes[] = {1, 2, 3, 3};
// Must not exceed the length of kStopBoxes or GameKeys::kLevelMini, because rewardForStop() checks
// its index against this number alone.
constexpr int kStops = 4;
constexpr int kOtherStopBoxes = 3;
constexpr uint8_t kDimmedOpacity = 150;
}  // namespace

// Stops count from 1 and the tables from 0: stop 2 reads entry 1 and offers 2 boxes. A stop
// outside 1 to 4, such as 0 or 5, gets an empty key name and 3 boxes.
MLV_MiniGameTipLayer::Reward MLV_MiniGameTipLayer::rewardForStop(int stop) {
    if (stop < 1 || stop > kStops) return {"", kOtherStopBoxes};
    return {GameKeys::kLevelMini[stop - 1], kStopBoxes[stop - 1]};
}

bool MLV_MiniGameTipLayer::init(int stop) {
    if (!Layer::init()) return false;
    stop_ = stop;
    scheduleOnce(&MLV_MiniGameTipLayer::loadChartBoost, 0.6f);

    popLayer_ = ZRUI::ZRPopLayer::create();
    if (!popLayer_) return false;
    popLayer_->setIsSelfDismiss(false);
    ZRUtilities::scaleLayerToMiddleTop(popLayer_, Size(320, 480));

    // Covers the whole window in the pop-up's coordinates: 320 x (320 x height / width) from
    // (0, 480 - that height) on a phone, and also on a window wider than the reference shape,
    // where the fitted pop-up is scaled down and set in from the sides.
    Size win = Director::instance().winSize();
    // The conversion relies on the scale and position set by the fitting call above, so it has to
    // come after it.
    Vec2 low = popLayer_->convertToNodeSpace(Vec2(0, 0));
    Vec2 high = popLayer_->convertToNodeSpace(Vec2(win.width, win.height));
    // Starts fully transparent; the fade to 150 of 255 takes 0.3 seconds, the same time as the
    // panel's growth.
    dimmer_ = ColorLayer::create(Color4B(0, 0, 0, 0), high.x - low.x, high.y - low.y);
    dimmer_->setPosition(low);
    dimmer_->runAction(FadeTo::create(0.3f, kDimmedOpacity));
    popLayer_->addChild(dimmer_);

    addPanel();
    addChild(popLayer_);
    return true;
}

void MLV_MiniGameTipLayer::addPanel() {
    panel_ = Sprite::create("ui_tcbg.png");
    if (!panel_) return;
    panel_->setPosition(160, 240);
    Size p = panel_->getContentSize();
    if (Sprite* title = Sprite::create("ui_mini_bt.png")) {
        // Positions inside the panel are fractions of its picture's size, so they follow the
        // artwork if that is resized.
        title->setPosition(p.width / 2, p.height * 0.87f);
        panel_->addChild(title);
    }
    if (Sprite* text = Sprite::create("ui_mini_wz.png")) {
        text->setPosition(p.width / 2, p.height / 2);
        panel_->addChild(text);
        Size t = text->getContentSize();
        if (Sprite* key = Sprite::create(kKeyPicture)) {
            key->setPosition(t.width * 0.47f, t.height / 2);
            text->addChild(key);
        }
    }
    Menu* menu = Menu::create();
    menu->setPosition(0, 0);
    if (ImageMenuItem* start =
            ImageMenuItem::create("ui_mini_an_1.png", "ui_mini_an_2.png",
                                  MenuItem::bind(this, &MLV_MiniGameTipLayer::clickStart))) {
        start->setPosition(p.width / 2, p.height * 0.15f);
        menu->addChild(start);
    }
    if (ImageMenuItem* close = ImageMenuItem::create(
            "x1.png", "x2.png", MenuItem::bind(this, &MLV_MiniGameTipLayer::goBack))) {
        Size c = close->getContentSize();
        close->setPosition(p.width - c.width / 2, p.height - c.height / 2);
        menu->addChild(close);
    }
    // The menu is a child of the panel, so the buttons grow with it from 0.3 to full size.
    panel_->addChild(menu);
    panel_->setScale(0.3f);
    panel_->runAction(ScaleTo::create(0.3f, 1.0f));
    popLayer_->addChild(panel_);
}

void MLV_MiniGameTipLayer::loadChartBoost(float) {
    PNSpread::loadChartBoost();
}

void MLV_MiniGameTipLayer::clickStart(Ref* sender) {
    if (auto* item = dynamic_cast<MenuItem*>(sender)) item->setEnabled(false);
    // Disabling the item covers only a sender that is a menu item; this check stops any repeated
    // call from starting the delay again.
    if (isScheduled(&MLV_MiniGameTipLayer::startHub)) return;
    scheduleOnce(&MLV_MiniGameTipLayer::startHub, kStartDelay);
}

void MLV_MiniGameTipLayer::startHub(float) {
    goStart();
}

void MLV_MiniGameTipLayer::goStart() {
    AudioEngine::instance().playEffect("sub_button.wav");
    Reward reward = rewardForStop(stop_);
    MiniGamePropInfo* info = MiniGamePropInfo::create();
    // Without an info object the hub is still opened, and is handed null.
    if (info) {
        info->setPicName(kKeyPicture);
        info->setKeyName(reward.keyName);
        info->setBoxNum(reward.boxes);
    }
    Director::instance().pushScene(routes::miniGameHub(info));
    PNAD::logFlurryTimedEvent("MiniGames");
    PNAD::logFlurryEvent("MiniGamesToUnlockLevels");
    // Last, so nothing of this layer is used after it leaves.
    removeFromParent();
}

void MLV_MiniGameTipLayer::goBack(Ref*) {
    AudioEngine::instance().playEffect("sub_button.wav");
    removeFromParent();
}
