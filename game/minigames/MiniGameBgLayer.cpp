/*
 * Builds a layer holding one sprite and lets its texture be swapped later. Both factories end in
 * initWithTexture(), which centres and scales the sprite; setBackground() changes only the
 * texture, keeping that position and scale.
 */
#include "game/minigames/MiniGameBgLayer.h"

#include "engine/render/TextureCache.h"
#include "engine/stage/Director.h"
#include "game/app/GameConstants.h"
#include "game/app/MiniGameUtil.h"

MiniGameBgLayer* MiniGameBgLayer::layerWithFile(const std::string& path) {
    return layerWithTexture(engine::TextureCache::instance().addImage(path));
}

MiniGameBgLayer* MiniGameBgLayer::layerWithTexture(engine::Texture* texture) {
    auto* layer = new MiniGameBgLayer();
    if (!layer->initWithTexture(texture)) {
        // Not yet autoreleased at this point, so a failed layer is deleted directly.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool MiniGameBgLayer::initWithTexture(engine::Texture* texture) {
    if (!engine::Layer::init()) return false;
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
    if (!sprite) return false;  // the texture cache has logged the missing picture
    engine::Size win = engine::Director::instance().winSize();
    sprite->setPosition(win.width / 2, win.height / 2);
    sprite->setScale(MiniGameUtil::calculateFillScaleTimes(kMiniGameSizeDevice));
    addChild(sprite);
    // Set only after the sprite is a child; until then the setters do nothing and the getter
    // returns null.
    background_ = sprite;
    return true;
}

void MiniGameBgLayer::setBackground(const std::string& path) {
    setBackground(engine::TextureCache::instance().addImage(path));
}

void MiniGameBgLayer::setBackground(engine::Texture* texture) {
    // A null texture, as from a failed load, leaves the current picture showing.
    if (background_ && texture) background_->setTexture(texture);
}

engine::Texture* MiniGameBgLayer::getBackgroundTexture() const {
    return background_ ? background_->getTexture() : nullptr;
}
