/*
 * Implements a layer that turns the back key into the host's exit dialog, and one that shows a
 * picture covering the window. Both ways of making a background meet in initWithTexture, which
 * creates and places the sprite. Later setBackground calls swap only the texture, so the first
 * position and scale stay.
 */
#include "game/app/ZRKeyPadScence.h"

#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/stage/Director.h"
#include "game/app/GameConstants.h"
#include "game/app/PNJni.h"
#include "game/app/ZRUtilities.h"

bool ZRKeyPadScence::init() {
    if (!engine::Layer::init()) return false;
    setKeypadEnabled(true);
    return true;
}

void ZRKeyPadScence::keyBackClicked() {
    showExitConfirmDlgJNI();
}

ZRBgLayer* ZRBgLayer::layerWithFile(const std::string& fileName) {
    return layerWithTexture(engine::TextureCache::instance().addImage(fileName));
}

ZRBgLayer* ZRBgLayer::layerWithTexture(engine::Texture* texture) {
    auto* layer = new ZRBgLayer();
    if (!layer->initWithTexture(texture)) {
        // A layer that failed to initialise is not in the autorelease pool yet, so it is deleted
        // directly; autorelease follows only on success.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ZRBgLayer::initWithFile(const std::string& fileName) {
    return initWithTexture(engine::TextureCache::instance().addImage(fileName));
}

bool ZRBgLayer::initWithTexture(engine::Texture* texture) {
    if (!engine::Layer::init()) return false;
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
    if (!sprite) return false;  // the texture cache has logged the missing picture
    addChild(sprite);
    background_ = sprite;
    engine::Size win = engine::Director::instance().winSize();
    sprite->setPosition(win.width / 2, win.height / 2);
    // The scale comes from the design size, not from the texture's own, so the picture must be
    // drawn for kMiniGameSizeDevice to cover the window.
    sprite->setScale(ZRUtilities::calculateFillScaleTimes(kMiniGameSizeDevice));
    return true;
}

void ZRBgLayer::setBackground(const std::string& fileName) {
    if (!background_) return;
    engine::Texture* texture = engine::TextureCache::instance().addImage(fileName);
    // When the new picture cannot be loaded, the old one stays on screen.
    if (texture) background_->setTexture(texture);
}

void ZRBgLayer::setBackground(engine::Texture* texture) {
    if (background_ && texture) background_->setTexture(texture);
}

engine::Texture* ZRBgLayer::getBackgroundTexture() const {
    return background_ ? background_->getTexture() : nullptr;
}
