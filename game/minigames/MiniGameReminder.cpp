/*
 * Shows a game's instruction screen and leads on to the game or back to the hub. Title,
 * instructions and both buttons go into a top layer that the scene factory moves into the scene.
 * Start waits half a second, then builds the game and puts it in this screen's place; close pops
 * the screen. If the game cannot be built, the screen stays, with start turned off and close
 * drawing attention to itself.
 */
#include "game/minigames/MiniGameReminder.h"

#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/stage/Director.h"
#include "game/app/GameConstants.h"
#include "game/app/MiniGameUtil.h"
#include "game/minigames/MiniGameBgLayer.h"
#include "game/minigames/MiniGameOverlayKit.h"
#include "game/minigames/MiniGameScenes.h"

namespace {
// A start button whose game cannot be built: its pictures dimmed to half.
constexpr engine::Color3B kUnavailableGrey = {128, 128, 128};
constexpr float kPulseScale = 1.2f;
constexpr float kPulseSeconds = 0.4f;

// The format must hold exactly one %d: "name%d.png" with id 3 gives name3.png. A result longer
// than 31 characters would be cut off, not overflow the buffer.
std::string numbered(const char* format, int id) {
    char name[32];
    std::snprintf(name, sizeof name, format, id);
    return name;
}
}  // namespace

engine::Scene* MiniGameReminder::scene(int gameId) {
    engine::Scene* scene = engine::Scene::create();
    MiniGameReminder* layer = create(gameId);
    if (!scene || !layer) return nullptr;
    if (MiniGameBgLayer* bg =
            MiniGameBgLayer::layerWithFile(MiniGameUtil::getUICommonPath("tcbj.jpg")))
        scene->addChild(bg, 0);
    scene->addChild(layer, 1);
    // The top layer is attached before the page lets go of it, so it always has an owner; its
    // z-order of 20 puts it above the page.
    scene->addChild(layer->topLayer_.get(), 20);
    layer->topLayer_.reset();
    return scene;
}

MiniGameReminder* MiniGameReminder::create(int gameId) {
    return engine::createAutoreleased<MiniGameReminder>(gameId);
}

bool MiniGameReminder::init(int gameId) {
    if (!MiniGameBaseLayer::init()) return false;
    gameId_ = gameId;
    topLayer_ = engine::Layer::create();
    if (!topLayer_) return false;
    MiniGameUtil::scaleLayerToLeftTop(topLayer_.get(), kMiniGameSizeDevice);
    const float W = kMiniGameSizeDevice.width, H = kMiniGameSizeDevice.height;

    if (engine::Sprite* bar = minigamekit::topBar("bar1.png")) topLayer_->addChild(bar);
    // The bar, title and instruction pictures are optional: a missing one is left out and the
    // screen still opens.
    if (engine::Sprite* title = minigamekit::uiSprite(numbered("name%d.png", gameId))) {
        title->setPosition(W / 2, H - title->getContentSize().height / 2);
        topLayer_->addChild(title);
    }
    if (engine::Sprite* remind = minigamekit::uiSprite(numbered("remind%d.png", gameId))) {
        remind->setPosition(W / 2, H / 2);
        topLayer_->addChild(remind);
    }

    engine::ImageMenuItem* close = minigamekit::uiButton(
        "x1.png", "x2.png", engine::MenuItem::bind(this, &MiniGameReminder::closeLayer));
    engine::ImageMenuItem* start = minigamekit::uiButton(
        "start.png", "start1.png", engine::MenuItem::bind(this, &MiniGameReminder::closeReminder));
    if (!close || !start) return false;  // no way on or back
    // Each button sits in its corner by its own size.
    engine::Size c = close->getContentSize();
    engine::Size g = start->getContentSize();
    close->setPosition(c.width / 2, H - c.height / 2);
    start->setPosition(W - g.width / 2, H - g.height / 2);
    minigamekit::menuAtOrigin(topLayer_.get(), {close, start});
    // Both buttons are remembered so that a failed start can later change their look and state.
    start_ = start;
    close_ = close;
    return true;
}

void MiniGameReminder::closeReminder(engine::Ref* sender) {
    // Off from the first tap, so the delayed step is scheduled once; nothing turns it on again on
    // this screen.
    if (auto* item = dynamic_cast<engine::MenuItem*>(sender)) item->setEnabled(false);
    minigamekit::playEffect("button.wav");
    scheduleOnce(&MiniGameReminder::closeScene, 0.5f);
}

void MiniGameReminder::closeScene(float) {
    // The factory lookup comes first to tell two failures apart in the log: an id with no game
    // behind it, and a known game whose scene could not be made.
    if (!miniGameSceneFactory(gameId_)) {
        ENGINE_WARN("MiniGameReminder: game %d has no scene", gameId_);
        showStartUnavailable();
        return;
    }
    engine::Scene* game = createMiniGameScene(gameId_);
    if (!game) {
        ENGINE_WARN("MiniGameReminder: the %s game (id %d) could not be built",
                    miniGameName(gameId_), gameId_);
        showStartUnavailable();
        return;
    }
    // Replacing instead of pushing keeps the hub directly below the game, which the two pops of
    // the pause screen's quit depend on.
    engine::Director::instance().replaceScene(game);
}

// The same art would fail the same way on a second tap, so start stays off and says so, and
// close pulses to show the way back; the hub builds a fresh screen for another try.
void MiniGameReminder::showStartUnavailable() {
    startUnavailable_ = true;
    if (start_) {
        start_->setEnabled(false);
        start_->setColor(kUnavailableGrey);
    }
    // No pulse is added when close has already been tapped, since the screen is on its way out, or
    // when one is running.
    if (!close_ || !close_->isEnabled() || close_->getActionByTag(kClosePulseTag)) return;
    // One cycle takes 0.8 s: 0.4 s growing to 1.2 times the size and 0.4 s back to 1.
    engine::Action* pulse = engine::RepeatForever::create(
        engine::Sequence::create({engine::ScaleTo::create(kPulseSeconds, kPulseScale),
                                  engine::ScaleTo::create(kPulseSeconds, 1.0f)}));
    // The tag is what the check above looks for, so without it a repeated call would stack a
    // second pulse.
    pulse->setTag(kClosePulseTag);
    close_->runAction(pulse);
}

void MiniGameReminder::closeLayer(engine::Ref* sender) {
    // A second tap before the switch would pop the hub as well.
    if (auto* item = dynamic_cast<engine::MenuItem*>(sender)) item->setEnabled(false);
    minigamekit::playEffect("button.wav");
    engine::Director::instance().popScene();
}
