/*
 * Builds the mini-game hub and handles its taps. The scene factory settles the reward record,
 * creates the page, gives it its cell count and moves the top bar's layer into the scene. The
 * first update then opens the scroll view, which asks the page, as its delegate, for the cells. A
 * tapped cell stores its game in the shared globals and pushes the instruction screen, while the
 * close button pops the hub after a short delay.
 */
#include "game/minigames/MiniGameMainPage.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/stage/Director.h"
#include "game/app/GameConstants.h"
#include "game/app/MiniGameSharedService.h"
#include "game/app/MiniGameUtil.h"
#include "game/app/PNJni.h"
#include "game/minigames/MiniGameBgLayer.h"
#include "game/minigames/MiniGameGlobals.h"
#include "game/minigames/MiniGameOverlayKit.h"
#include "game/minigames/MiniGameReminder.h"

engine::Scene* MiniGameMainPage::scene(int, bool keepReward) {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (MiniGameBgLayer* bg =
            MiniGameBgLayer::layerWithFile(MiniGameUtil::getUICommonPath("bg.png")))
        scene->addChild(bg, 0);
    // This must come before create(), because init() picks the title picture by whether a reward
    // record is set.
    if (!keepReward) MiniGameSharedService::getGameInstance()->setCurrentPropInfo(nullptr);
    MiniGameMainPage* page = create();
    if (!page) {
        // Without its page the hub has no way back; callers push nothing.
        ENGINE_WARN("MiniGameMainPage: the hub could not be built");
        return nullptr;
    }
    scene->addChild(page, 1);
    // The count starts at 0 and the grid is built on the first update, so it has to be set here,
    // before the scene runs.
    page->setCellCount(kCellCount);
    scene->addChild(page->getTopLayer(), 4);
    // The scene now holds the layer, so the page gives up its own reference; getTopLayer() returns
    // null from here on.
    page->releaseTopLayer();
    return scene;
}

MiniGameMainPage* MiniGameMainPage::create() {
    return engine::createAutoreleased<MiniGameMainPage>();
}

bool MiniGameMainPage::init() {
    if (!MiniGameBaseLayer::init()) return false;
    pageSize_ = kMiniGameSizeDevice;
    topLayer_ = engine::Layer::create();
    if (!topLayer_) return false;
    MiniGameUtil::scaleLayerToMiddleTop(topLayer_.get(), pageSize_);

    engine::Sprite* bar = minigamekit::topBar("bar1.png");
    if (!bar) return false;
    engine::Size b = bar->getContentSize();
    bool keyRun = MiniGameSharedService::getGameInstance()->getCurrentPropInfo() != nullptr;
    engine::Sprite* title = minigamekit::uiSprite(keyRun ? "hua1.png" : "hua2.png");
    if (title) {
        title->setAnchorPoint({0, 0.5f});
        title->setPosition(0, b.height * 0.65f);
        // The title picture is the hub's heading: the layout check keeps it uncovered.
        title->setLayoutRole(engine::Node::LayoutRole::Text);
        bar->addChild(title);
    }
    engine::ImageMenuItem* close = minigamekit::uiButton(
        "x1.png", "x2.png", engine::MenuItem::bind(this, &MiniGameMainPage::closeMainPage));
    if (!close) return false;  // no way back from the hub
    engine::Size c = close->getContentSize();
    close->setPosition(b.width - c.width / 2, c.height * 0.85f);
    minigamekit::menuAtOrigin(bar, {close});
    // The free stretch runs from the title's right edge, or the bar's left edge when the title
    // picture is missing, to the close button's left edge.
    placeCoinCounter(bar, title ? title->getContentSize().width : 0, b.width - c.width);
    topLayer_->addChild(bar, 5);

    scheduleUpdate();
    setTouchEnabled(true);
    return true;
}

void MiniGameMainPage::placeCoinCounter(engine::Sprite* bar, float left, float right) {
    coins_ = MiniGameCoinCounter::create();
    if (!coins_) return;  // the hub works without it; the loader logged the missing picture
    // Between the title and the close button, level with the title; smaller when the room
    // between them is narrower than the box.
    engine::Size box = coins_->getBox()->getContentSize();
    // With left 100 and right 280 the room is 180 - 4 = 176; a box 220 wide is then scaled to 0.8
    // and centred at 190. The floor of 1 keeps the scale positive when the title and the button
    // leave no room at all.
    float room = right - left - 2 * kCoinMargin;
    if (room < box.width) coins_->setScale(std::max(room, 1.0f) / box.width);
    coins_->setPosition((left + right) / 2, bar->getContentSize().height * 0.65f);
    bar->addChild(coins_.get(), 1);
    refreshCoins();
}

void MiniGameMainPage::refreshCoins() {
    if (coins_) coins_->setCoins(MiniGameUtil::getTotalCoins());
}

// Entering happens again when a screen pushed over the hub is popped, so coins earned in between
// show up here.
void MiniGameMainPage::onEnter() {
    MiniGameBaseLayer::onEnter();
    refreshCoins();
}

void MiniGameMainPage::update(float) {
    if (gridBuilt_) return;
    // Set before the call, so the scroll view is requested once per page, whatever comes of that
    // request.
    gridBuilt_ = true;
    MiniGameScrollView::showPopupScrollViewWithDelegate(this);
}

int MiniGameMainPage::numberOfCellInScrollView(MiniGameScrollView*) {
    return cellCount_;
}

int MiniGameMainPage::numberOfCellInARow(MiniGameScrollView*) {
    return 2;
}

engine::Size MiniGameMainPage::sizeOfCellInScrollView(MiniGameScrollView*) {
    // Two such cells take 304 of the 320 points of width, and nine cells make five rows with a
    // single cell in the last.
    return {152, 152};
}

engine::MenuItem* MiniGameMainPage::itemInScrollViewAtIndex(MiniGameScrollView*, int index) {
    engine::ImageMenuItem* item = minigamekit::uiButton(
        "gbar1.png", "gbar2.png",
        engine::MenuItem::bind(this, &MiniGameMainPage::selectCellInScrollItemMenuCallFunc));
    if (!item) return nullptr;
    // The tag is the game id: index 0 gets tag 1 and the picture game1.png, and the tap handler
    // reads the id back from it.
    item->setTag(index + 1);
    if (engine::Sprite* picture =
            minigamekit::uiSprite("game" + std::to_string(index + 1) + ".png")) {
        engine::Size s = item->getContentSize();
        picture->setPosition(s.width / 2, s.height / 2);
        item->addChild(picture);
    }
    return item;
}

void MiniGameMainPage::selectCellInScrollItemMenuCallFunc(engine::Ref* cell) {
    auto* item = dynamic_cast<engine::Node*>(cell);
    if (!item) return;
    int id = item->getTag();
    if (id < 1 || id > 9) return;
    minigamekit::playEffect("button.wav");
    // Both globals are set before the instruction screen is built and keep their values if that
    // fails. Id 3, for example, sets the target score to target[2], which is 550.
    globle_GameId = id;
    targetScore = target[id - 1];
    engine::Scene* reminder = MiniGameReminder::scene(id);
    if (!reminder) {
        ENGINE_WARN("MiniGameMainPage: no instruction screen for game %d", id);
        return;
    }
    engine::Director::instance().pushScene(reminder);
}

void MiniGameMainPage::closeMainPage(engine::Ref* sender) {
    // Disabling the button stops a second tap during the delay from asking for another close.
    if (auto* item = dynamic_cast<engine::MenuItem*>(sender)) item->setEnabled(false);
    minigamekit::playEffect("button.wav");
    scheduleOnce(&MiniGameMainPage::goBack, kCloseDelay);
}

void MiniGameMainPage::goBack(float) {
    engine::Director::instance().popScene();
    endFlurryTimedEventJNI("MiniGames");
}
