/*
 * Moves the bird one step per frame and decides when it has come down. Each update first applies
 * the speeds for the current state, then checks ceiling and ground, so the checks see the new
 * height. The vertical speed is shared: gravity lowers it here, while the game layer and the
 * balloons set it from outside. The scene, reached through the parent layer, is told of the
 * landing.
 */
#include "game/minigames/birdfly/Bird.h"

#include "engine/actions/Actions.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Animation.h"
#include "game/app/MiniGameUtil.h"
#include "game/minigames/birdfly/BirdFlyGameLayer.h"
#include "game/minigames/birdfly/MiniGameBirdFlyScene.h"

namespace {
constexpr float kFlapSeconds = 0.1f;
}  // namespace

Bird* Bird::create() {
    return engine::createAutoreleased<Bird>();
}

bool Bird::init() {
    if (!engine::Sprite::init()) return false;
    picture_ = engine::Sprite::create(MiniGameUtil::getBirdFlyPath("n1.png"));
    if (!picture_) return false;  // every hit test and the ground are measured on it
    pictureSize_ = picture_->getContentSize();
    addChild(picture_);
    vSpeed_ = 0;
    hSpeed_ = kLevelSpeed;
    state_ = kLevel;
    startFlapping();
    return true;
}

BirdFlyGameLayer* Bird::layer() const {
    return dynamic_cast<BirdFlyGameLayer*>(getParent());
}

void Bird::startFlapping() {
    engine::Animation* flap = engine::Animation::create();
    if (!flap || !flap->addSpriteFrameWithFileName(MiniGameUtil::getBirdFlyPath("n1.png")) ||
        !flap->addSpriteFrameWithFileName(MiniGameUtil::getBirdFlyPath("n2.png")))
        return;
    flap->setDelayPerUnit(kFlapSeconds);
    // A flap still running is ended first, so a repeated call does not stack two endless actions
    // on the picture.
    picture_->stopAllActions();
    picture_->runAction(engine::RepeatForever::create(engine::Animate::create(flap)));
}

void Bird::stopFlapping() {
    picture_->stopAllActions();
}

// The state is left alone, so a bird struck in flight keeps falling until comfirmGameOver lands
// it.
void Bird::showStruck() {
    stopFlapping();
    if (engine::Texture* grey =
            engine::TextureCache::instance().addImage(MiniGameUtil::getBirdFlyPath("n3.png")))
        picture_->setTexture(grey);
}

void Bird::update(float) {
    YSpeedUpdate();
    comfirmGameOver();
}

void Bird::YSpeedUpdate() {
    engine::Vec2 p = getPosition();
    switch (state_) {
        case kLevel:
            setPosition(p.x + hSpeed_, p.y);
            break;
        case kFlying:
            // Gravity comes off before the move, so a speed of 3 set this frame lifts the bird by
            // 2.5.
            vSpeed_ -= kGravity;
            setPosition(p.x + hSpeed_, p.y + vSpeed_);
            break;
        default:
            break;
    }
}

void Bird::comfirmGameOver() {
    BirdFlyGameLayer* l = layer();
    MiniGameBirdFlyScene* scene = l ? l->getScene() : nullptr;
    float y = getPosition().y;
    float ceiling =
        (scene ? scene->getViewHeight() : 480) - kCeilingMargin - pictureSize_.height * 0.5f;
    if (y > ceiling) {
        // At the top the finger must be lifted and put down again to climb on.
        if (l) l->setHolding(false);
        return;
    }
    // Looks one step ahead at the current speed: with a half height of 20, y 24 and speed -5 give
    // 19, so the bird lands and stays at 24. The kDown test keeps birdLanded from being called
    // again.
    if (y + vSpeed_ >= pictureSize_.height * 0.5f || state_ == kDown) return;
    state_ = kDown;
    stopFlapping();
    if (scene) scene->birdLanded();
}
