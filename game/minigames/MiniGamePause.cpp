/*
 * Builds the pause screen and carries out its three ways out. The title bar with the resume button
 * lives in a separate top layer that the scene factory moves into the scene, while the restart and
 * quit panel sits in the page itself. The handlers share one flag, so the first choice wins and
 * later taps do nothing. They rely on the scene stack being hub, game, pause from bottom to top.
 */
#include "game/minigames/MiniGamePause.h"

#include "engine/core/Log.h"
#include "engine/stage/Director.h"
#include "game/app/GameConstants.h"
#include "game/app/MiniGameUtil.h"
#include "game/minigames/MiniGameBgLayer.h"
#include "game/minigames/MiniGameGlobals.h"
#include "game/minigames/MiniGameOverlayKit.h"
#include "game/minigames/MiniGameScenes.h"

engine::Scene* MiniGamePause::scene() {
    engine::Scene* scene = engine::Scene::create();
    MiniGamePause* layer = create();
    // Both objects are autoreleased, so giving up here needs no cleanup when just one of them was
    // made.
    if (!scene || !layer) return nullptr;
    if (MiniGameBgLayer* bg =
            MiniGameBgLayer::layerWithFile(MiniGameUtil::getUICommonPath("gamebg.png")))
        scene->addChild(bg, 0);
    scene->addChild(layer, 1);
    // The layer has to join the scene before the page drops its reference, or nothing would keep
    // it alive.
    scene->addChild(layer->topLayer_.get(), 4);
    layer->topLayer_.reset();
    return scene;
}

MiniGamePause* MiniGamePause::create() {
    return engine::createAutoreleased<MiniGamePause>();
}

bool MiniGamePause::init() {
    if (!MiniGameBaseLayer::init()) return false;
    // The id is copied when the screen is built, so restart uses this game even if the global
    // changes later.
    gameId_ = globle_GameId;
    topLayer_ = engine::Layer::create();
    if (!topLayer_) return false;
    MiniGameUtil::scaleLayerToMiddleTop(topLayer_.get(), kMiniGameSizeDevice);
    // The panel is placed in the frame, so the frame is fitted to the window too.
    MiniGameUtil::scaleLayerToMiddleBottom(this, kMiniGameSizeDevice);

    engine::Sprite* bar = minigamekit::topBar("gamebar1.png");
    if (!bar) return false;
    engine::Size b = bar->getContentSize();
    if (engine::Sprite* dbar = minigamekit::uiSprite("dbar.png")) {
        // The plate hangs from that point, so it stays inside the bar at the top edge.
        dbar->setAnchorPoint({0.5f, 1});
        dbar->setPosition(b.width / 2, b.height * 0.9f);
        if (engine::Sprite* title = minigamekit::uiSprite("pause.png")) {
            engine::Size d = dbar->getContentSize();
            title->setPosition(d.width / 2, d.height / 2);
            dbar->addChild(title);
        }
        bar->addChild(dbar);
    }
    engine::ImageMenuItem* resume = minigamekit::uiButton(
        "pausets3.png", "pausets4.png", engine::MenuItem::bind(this, &MiniGamePause::closePause));
    // The title plate may be missing, but a screen without resume, restart or quit is refused as a
    // whole, and scene() then returns null.
    if (!resume) return false;
    resume->setPosition(b.width - resume->getContentSize().width / 2, b.height * 0.65f);
    minigamekit::menuAtOrigin(bar, {resume});
    topLayer_->addChild(bar, 5);

    engine::Sprite* panel = minigamekit::uiSprite("pbar.png");
    if (!panel) return false;
    panel->setPosition(kMiniGameSizeDevice.width / 2, kMiniGameSizeDevice.height / 2);
    addChild(panel, 5);
    engine::Size p = panel->getContentSize();
    engine::ImageMenuItem* restart = minigamekit::uiButton(
        "re1.png", "re2.png", engine::MenuItem::bind(this, &MiniGamePause::restartGame));
    engine::ImageMenuItem* quit = minigamekit::uiButton(
        "quit1.png", "quit2.png", engine::MenuItem::bind(this, &MiniGamePause::quitGame));
    if (!restart || !quit) return false;
    restart->setPosition(p.width / 2, p.height * 0.65f);
    quit->setPosition(p.width / 2, p.height * 0.35f);
    minigamekit::menuAtOrigin(panel, {restart, quit});
    return true;
}

void MiniGamePause::closePause(engine::Ref* sender) {
    if (leaving_) return;
    // Set at once although the pop comes half a second later: a restart or quit in between would
    // change the stack, and the delayed pop would then remove the wrong scene.
    leaving_ = true;
    if (auto* item = dynamic_cast<engine::MenuItem*>(sender)) item->setEnabled(false);
    minigamekit::playEffect("button.wav");
    scheduleOnce(&MiniGamePause::popPause, 0.5f);
}

void MiniGamePause::popPause(float) {
    engine::Director::instance().popScene();
}

void MiniGamePause::restartGame(engine::Ref*) {
    if (leaving_) return;
    leaving_ = true;
    minigamekit::playEffect("button.wav");
    engine::Director& director = engine::Director::instance();
    // The new scene is built while the old game is still on the stack. Popping the pause screen
    // leaves hub and game, and the replacement turns that into hub and new game. When no scene
    // could be built, the pop alone returns the player to the old game.
    engine::Scene* fresh = createMiniGameScene(gameId_);
    director.popScene();
    if (fresh)
        director.replaceScene(fresh);
    else
        ENGINE_WARN("MiniGamePause: game %d has no scene to restart", gameId_);
}

void MiniGamePause::quitGame(engine::Ref*) {
    if (leaving_) return;
    leaving_ = true;
    minigamekit::playEffect("button.wav");
    // The pause screen, then the game: back to the hub.
    engine::Director::instance().popScene();
    // Two pops reach the hub because the instruction screen was replaced by the game and is no
    // longer on the stack.
    engine::Director::instance().popScene();
}
