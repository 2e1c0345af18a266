/*
 * Supplies the shared building blocks of the mini-game screens: pictures, buttons, menus, top bars
 * and dimmed pop layers. Builders return null when their main object cannot be made, and callers
 * decide whether that is fatal. The dimmed pop layer is assembled in order: the layer is created
 * and fitted to the design frame, then a cover is sized from that fit, then the cover fades in.
 */
#include "game/minigames/MiniGameOverlayKit.h"

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Layer.h"
#include "engine/stage/Director.h"
#include "game/app/GameConstants.h"
#include "game/app/MiniGameUtil.h"

namespace minigamekit {

namespace {
// Under every child the panel adds.
constexpr int kDimZ = -100;
}  // namespace

engine::Sprite* uiSprite(const std::string& name) {
    return engine::Sprite::create(MiniGameUtil::getUICommonPath(name));
}

engine::ImageMenuItem* uiButton(const std::string& normal, const std::string& pressed,
                                engine::MenuItem::Callback callback) {
    return engine::ImageMenuItem::create(MiniGameUtil::getUICommonPath(normal),
                                         MiniGameUtil::getUICommonPath(pressed),
                                         std::move(callback));
}

engine::Menu* menuAtOrigin(engine::Node* parent, std::initializer_list<engine::MenuItem*> items,
                           int zOrder) {
    engine::Menu* menu = engine::Menu::create();
    if (!menu) return nullptr;
    // Skipping nulls lets a caller pass a button that could not be made; the parent itself must
    // not be null.
    for (engine::MenuItem* item : items)
        if (item) menu->addChild(item);
    menu->setPosition(0, 0);
    parent->addChild(menu, zOrder);
    return menu;
}

engine::Sprite* topBar(const std::string& name, float offsetFromTop) {
    engine::Sprite* bar = uiSprite(name);
    if (!bar) return nullptr;
    engine::Size s = bar->getContentSize();
    bar->setPosition(kMiniGameSizeDevice.width / 2,
                     kMiniGameSizeDevice.height - offsetFromTop - s.height / 2);
    // Only the width is stretched, and the check avoids dividing by zero. Children of the bar are
    // placed in the picture's own unstretched points and widen along with it.
    if (s.width > 0) bar->setScaleX(kMiniGameSizeDevice.width / s.width);
    return bar;
}

MINIGAMEUI::MiniGamePopLayer* popLayer() {
    MINIGAMEUI::MiniGamePopLayer* pop = MINIGAMEUI::MiniGamePopLayer::create();
    if (!pop) return nullptr;
    pop->setIsSelfDismiss(false);
    MiniGameUtil::scaleLayerToLeftbottom(pop, kMiniGameSizeDevice);
    return pop;
}

engine::ColorLayer* coverWindow(MINIGAMEUI::MiniGamePopLayer* pop, uint8_t opacity) {
    // The layer is fitted to the 320 x 480 frame, which a tablet's window leaves room beside;
    // the cover spans the whole window, in the layer's own points.
    pop->setOpacity(0);
    // Scale and position must be final and the scale non-zero, since the cover is derived from
    // them once. At scale 2 and position (80, 20) in an 800 x 1000 window, the cover is 400 x 500
    // at (-40, -10), which lands on the window's corner: 80 - 2 * 40 = 0.
    float s = pop->getScale();
    engine::Size win = engine::Director::instance().winSize();
    engine::Vec2 at = pop->getPosition();
    engine::ColorLayer* cover =
        engine::ColorLayer::create({0, 0, 0, opacity}, win.width / s, win.height / s);
    if (!cover) return nullptr;
    cover->setPosition(-at.x / s, -at.y / s);
    pop->addChild(cover, kDimZ);
    return cover;
}

MINIGAMEUI::MiniGamePopLayer* dimmedPopLayer() {
    MINIGAMEUI::MiniGamePopLayer* pop = popLayer();
    if (!pop) return nullptr;
    // The cover starts fully clear so that the fade has somewhere to begin. If it cannot be made,
    // the pop layer is still returned, just without dimming.
    if (engine::ColorLayer* dim = coverWindow(pop, 0))
        dim->runAction(engine::FadeTo::create(0.3f, 150));
    return pop;
}

void playEffect(const char* file) {
    engine::AudioEngine::instance().playEffect(file);
}

}  // namespace minigamekit
