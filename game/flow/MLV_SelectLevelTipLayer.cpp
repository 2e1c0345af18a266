/*
 * Builds the intro for one level and leads from it into the level or back to the map. The static
 * builder stacks background, intro and two corner layers in a scene; init() must have made the
 * corner layers by then, and fills them with the buttons. Play runs through clickStart(), a
 * one-shot timer and startLevel() to goStart(), which picks the next scene from level_. Back
 * replaces the scene at once, without the timer.
 */
#include "game/flow/MLV_SelectLevelTipLayer.h"

#include <cstdio>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/stage/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/app/GameSharedService.h"
#include "game/app/PNServices.h"
#include "game/app/SceneRoutes.h"
#include "game/app/ZRUtilities.h"

using namespace engine;

namespace {
// The intro passes the level for its picture and the level + 6 for its title, so level 2 shows
// "ui_tsjm_2.png" under the title "ui_tsjm_8.png".
std::string tipPicture(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "ui_tsjm_%d.png", n);
    return name;
}

// The scene each level ends on, for the display scene's background (the bathtub level goes
// on to the shower).
int finishedSceneOfLevel(int level) {
    // Indexed by level - 1, so level 3 gives 4; a level outside 1-5 gives 0 instead of reading
    // past the table.
    constexpr int kFinished[] = {1, 2, 4, 5, 6};
    return level >= 1 && level <= 5 ? kFinished[level - 1] : 0;
}
}  // namespace

// The corner layers are added to the scene, not to the intro, because init() scales the intro
// itself and children would take on that scale too. When the intro cannot be made, the scene comes
// back with at most its background.
Scene* MLV_SelectLevelTipLayer::scene(int level) {
    Scene* scene = Scene::create();
    if (ZRBgLayer* bg = ZRBgLayer::layerWithFile("ui_tsjm_bg.jpg")) scene->addChild(bg, 0);
    MLV_SelectLevelTipLayer* intro = create(level);
    if (!intro) return scene;
    scene->addChild(intro, 1);
    scene->addChild(intro->leftTopLayer_.get(), 2);
    scene->addChild(intro->rightTopLayer_.get(), 2);
    return scene;
}

bool MLV_SelectLevelTipLayer::init(int level) {
    if (!ZRSceneBase::init()) return false;
    level_ = level;
    scheduleOnce(&MLV_SelectLevelTipLayer::loadChartBoost, 0.6f);

    // Both layers must exist before addButtons() puts the menus in them. The RefPtr members keep
    // them alive until scene() attaches them.
    leftTopLayer_ = Layer::create();
    rightTopLayer_ = Layer::create();
    ZRUtilities::scaleLayerToLeftTop(leftTopLayer_.get(), reference_, ZRUtilities::Fit::Corner);
    ZRUtilities::scaleLayerToRightTop(rightTopLayer_.get(), reference_, ZRUtilities::Fit::Corner);
    ZRUtilities::scaleLayerToMiddleTop(this, reference_);
    addPictures();
    addButtons();
    return true;
}

void MLV_SelectLevelTipLayer::addPictures() {
    float w = reference_.width, h = reference_.height;
    if (Sprite* picture = Sprite::create(tipPicture(level_))) {
        picture->setPosition(w / 2, h * 0.42f);
        addChild(picture, 0);
    }
    // Stays 0 when the band picture is missing; the title is then centred on the top edge.
    float bandHeight = 0;
    if (Sprite* band = Sprite::create("ui_tsjm_bb.png")) {
        band->setAnchorPoint({0.5f, 1});
        band->setPosition(w / 2, h);
        // Only the width is stretched: a 320-wide band in a 768-wide window gets a factor of 2.4.
        // The height is left alone, so the content height read below still fits the band as drawn.
        band->setScaleX(Director::instance().winSize().width / band->getContentSize().width);
        addChild(band, 1);
        bandHeight = band->getContentSize().height;
    }
    if (Sprite* title = Sprite::create(tipPicture(level_ + 6))) {
        // The title's centre sits 45% of the band's height below the top: with a band of 80 that
        // is y = 480 - 36 = 444.
        title->setPosition(w / 2, h - bandHeight * 0.45f);
        addChild(title, 2);
    }
}

void MLV_SelectLevelTipLayer::addButtons() {
    float w = reference_.width, h = reference_.height;
    if (ImageMenuItem* play =
            ImageMenuItem::create("ui_tsjm_qq_3.png", "ui_tsjm_qq_4.png",
                                  MenuItem::bind(this, &MLV_SelectLevelTipLayer::clickStart))) {
        Size s = play->getContentSize();
        // Half the button's size in from the corner, so its outer edges touch the top and right: a
        // 60 x 40 button is centred at (290, 460).
        play->setPosition(w - s.width / 2, h - s.height / 2);
        Menu* menu = Menu::createWithItem(play);
        menu->setPosition(0, 0);
        rightTopLayer_->addChild(menu, 0);
    }
    if (ImageMenuItem* back =
            ImageMenuItem::create("ui_tsjm_qq_1.png", "ui_tsjm_qq_2.png",
                                  MenuItem::bind(this, &MLV_SelectLevelTipLayer::goBack))) {
        Size s = back->getContentSize();
        back->setPosition(s.width / 2, h - s.height / 2);
        Menu* menu = Menu::createWithItem(back);
        menu->setPosition(0, 0);
        leftTopLayer_->addChild(menu, 0);
    }
}

void MLV_SelectLevelTipLayer::loadChartBoost(float) {
    PNSpread::loadChartBoost();
}

void MLV_SelectLevelTipLayer::clickStart(Ref* sender) {
    if (auto* item = dynamic_cast<MenuItem*>(sender)) item->setEnabled(false);
    // A start already pending is kept as it is, so a repeated call neither restarts the delay nor
    // starts the level twice. This also covers a sender that is not a menu item and so was not
    // disabled above.
    if (isScheduled(&MLV_SelectLevelTipLayer::startLevel)) return;
    scheduleOnce(&MLV_SelectLevelTipLayer::startLevel, kStartDelay);
}

// Gives the scheduler a callback with the float it passes; goStart() itself can be called without
// waiting.
void MLV_SelectLevelTipLayer::startLevel(float) {
    goStart();
}

void MLV_SelectLevelTipLayer::goStart() {
    Scene* next = routes::levelScene(level_);
    if (!next) {
        // Until the level exists: its end screen, with nothing handed over.
        GameSharedService::getGameInstance()->finishedScene = finishedSceneOfLevel(level_);
        next = routes::displayScene(nullptr, nullptr, nullptr);
    }
    // Reached with null only when both routes gave nothing; the intro then stays on screen.
    if (!next) {
        ENGINE_WARN("level intro: level %d has no scene", level_);
        return;
    }
    Director::instance().replaceScene(next);
}

void MLV_SelectLevelTipLayer::goBack(Ref*) {
    AudioEngine::instance().playEffect("sub_button.wav");
    Director::instance().replaceScene(routes::mapScene());
}
