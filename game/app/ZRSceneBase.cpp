/*
 * Gives the main-game scenes their common start-up and the gift button that leads to the mini-game
 * hub. A press reaches showMiniGames() through the item's callback, which logs the visit and
 * pushes the hub, so the current scene stays below it on the stack.
 */
#include "game/app/ZRSceneBase.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Scale.h"
#include "engine/actions/Sequence.h"
#include "engine/render/TextureCache.h"
#include "engine/stage/Director.h"
#include "engine/ui/Menu.h"
#include "game/app/GameConstants.h"
#include "game/app/PNServices.h"
#include "game/app/SceneRoutes.h"

using namespace engine;

bool ZRSceneBase::init() {
    if (!ZRKeyPadScence::init()) return false;
    // Each new scene frees the pictures of the one before.
    TextureCache::instance().removeUnusedTextures();
    return true;
}

MenuItem* ZRSceneBase::addMiniGameButton(Node* layer) {
    // The callback keeps a plain pointer to this scene, so the item must not be pressed after the
    // scene is gone.
    ImageMenuItem* item =
        ImageMenuItem::create("ui_gift.png", "ui_gift_1.png", [this](Ref*) { showMiniGames(); });
    if (!item || !layer) return item;
    Menu* menu = Menu::createWithItem(item);
    Size s = item->getContentSize();
    // Placed from the right edge of the 320-wide design area: an item 60 wide puts the menu at x =
    // 290.
    menu->setPosition(320 - s.width / 2, 480 - s.height / 2 - sizeScale * 130);
    layer->addChild(menu, 1);
    // Pops up from small on the first pass, then pulses every 2.4 s.
    item->setScale(0.1f);
    item->runAction(RepeatForever::create(Sequence::create(
        {ScaleTo::create(0.1f, 1.2f), ScaleTo::create(0.1f, 1.0f), ScaleTo::create(0.1f, 0.8f),
         ScaleTo::create(0.1f, 1.0f), DelayTime::create(2.0f)})));
    return item;
}

void ZRSceneBase::showMiniGames() {
    PNAD::logFlurryEvent("MiniGamesFromGame");
    PNAD::logFlurryTimedEvent("MiniGames");
    Director::instance().pushScene(routes::miniGameHub(nullptr));
}
