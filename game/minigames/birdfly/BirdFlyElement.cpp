/*
 * Runs one thing the bird can meet, or one piece of scenery, according to its kind. Each frame,
 * clouds and hills are checked for wrapping round, while the rest may rise, are dropped once well
 * behind the bird, or are tested for a hit. A hit acts on the bird and the game layer directly,
 * and on the clock and label through the scene. Layer and scene are found by walking up the
 * parents, so an element does nothing until it hangs two levels below the scene.
 */
#include "game/minigames/birdfly/BirdFlyElement.h"

#include <cmath>
#include <cstdio>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "game/app/MiniGameUtil.h"
#include "game/minigames/MiniGameGlobals.h"
#include "game/minigames/birdfly/Bird.h"
#include "game/minigames/birdfly/BirdFlyGameLayer.h"
#include "game/minigames/birdfly/MiniGameBirdFlyScene.h"

namespace {
// What a hit does to the clock, the label it shows and its sound, by kind (0-3).
struct HitSpec {
    int frames;
    const char* label;
    const char* sound;
};
// Indexed by kind, so the rows must keep the order of the enum. The storm cloud's null label is
// never shown, because hitBird returns before showLabel.
constexpr HitSpec kHits[] = {
    {BirdFlyElement::kHeartFrames, "add3.png", "WhackBoo_time.mp3"},
    {BirdFlyElement::kWhiteBalloonFrames, "add1.png", "WhackBoo_normal.mp3"},
    {-BirdFlyElement::kBlackBalloonFrames, "reduce3.png", "WhackBoo_baohu.mp3"},
    {0, nullptr, "WhackBoo_boom.mp3"},
};
constexpr float kStringY = -0.5f;  // the string hangs from the balloon's bottom
}  // namespace

// Clouds and hills draw a new random number on every call, so two calls may name different
// pictures. The empty name for an unknown kind is what makes init fail.
std::string BirdFlyElement::pictureFor(int kind) {
    char name[16];
    switch (kind) {
        case kHeart:
            return "xin.png";
        case kWhiteBalloon:
            return "qiqiu1.png";
        case kBlackBalloon:
            return "qiqiu2.png";
        case kStormCloud:
            return "wuyun.png";
        case kCloud:
            std::snprintf(name, sizeof name, "yun%d.png", createRandomInt(1, 3));
            return name;
        case kHill:
            std::snprintf(name, sizeof name, "bj%d.png", createRandomInt(3, 5));
            return name;
        default:
            return "";
    }
}

BirdFlyElement* BirdFlyElement::create(int kind) {
    return engine::createAutoreleased<BirdFlyElement>(kind);
}

bool BirdFlyElement::init(int kind) {
    if (!engine::Sprite::init()) return false;
    std::string picture = pictureFor(kind);
    if (picture.empty()) {
        ENGINE_WARN("BirdFlyElement: no kind %d", kind);
        return false;
    }
    kind_ = kind;
    picture_ = engine::Sprite::create(MiniGameUtil::getBirdFlyPath(picture));
    if (!picture_) return false;  // the hit box is the picture's
    pictureSize_ = picture_->getContentSize();
    if (kind == kHill) picture_->setAnchorPoint({0.5f, 0});
    addChild(picture_);
    if (kind == kWhiteBalloon || kind == kBlackBalloon) {
        const char* string = kind == kWhiteBalloon ? "xian1.png" : "xian2.png";
        // The string is optional and not part of pictureSize_, so it never counts for a hit.
        if (engine::Sprite* s = engine::Sprite::create(MiniGameUtil::getBirdFlyPath(string))) {
            s->setAnchorPoint({0.5f, 1});
            s->setPosition(0, pictureSize_.height * kStringY);
            addChild(s, -1);
        }
    }
    return true;
}

MiniGameBirdFlyScene* BirdFlyElement::scene() const {
    engine::Node* parent = getParent();
    return parent ? dynamic_cast<MiniGameBirdFlyScene*>(parent->getParent()) : nullptr;
}

BirdFlyGameLayer* BirdFlyElement::gameLayer() const {
    return dynamic_cast<BirdFlyGameLayer*>(getParent());
}

// Adds the layer's scroll to the element's own x: with the layer at -500, an element at 900 is at
// 400 in the view.
float BirdFlyElement::frameX() const {
    engine::Node* parent = getParent();
    return (parent ? parent->getPosition().x : 0) + getPosition().x;
}

// Compares the distance between centres with the half sizes on both axes. A 50-wide balloon and a
// 40-wide bird touch within 45 * 0.7 = 31.5 points across; a 50-wide heart already counts within
// 45.
bool BirdFlyElement::touchesBird(engine::Vec2 p, engine::Size birdSize) const {
    float share = kind_ == kHeart ? 1 : kTightHit;
    engine::Vec2 d = getPosition() - p;
    return std::fabs(d.x) < (pictureSize_.width + birdSize.width) * 0.5f * share &&
           std::fabs(d.y) < (pictureSize_.height + birdSize.height) * 0.5f * share;
}

void BirdFlyElement::update(float) {
    MiniGameBirdFlyScene* s = scene();
    if (!s) return;
    if (kind_ == kCloud || kind_ == kHill) {
        CloudAndGrassProcess();
        return;
    }
    BirdFlyGameLayer* layer = gameLayer();
    Bird* bird = layer ? layer->getBird() : nullptr;
    if (!bird || s->getPaused() != MiniGameBirdFlyScene::kPlaying ||
        bird->getState() != Bird::kFlying || bird->getHorizontalSpeed() <= 0)
        return;
    if (kind_ != kHeart) MoveProcess();
    // Half a view plus half the picture behind the bird, which is 185 points for a thing 50 wide.
    if (getPosition().x < bird->getPosition().x - (pictureSize_.width + 320) * 0.5f) {
        removeFromParentAndCleanup(true);
        return;
    }
    if (touchesBird(bird->getPosition(), bird->getPictureSize())) hitBird(layer);
}

void BirdFlyElement::MoveProcess() {
    // Storm clouds come through here too, but addGroup gives a rising speed only to balloons, so
    // they keep their height.
    if (frameX() < kRiseFromX) setPosition(getPosition().x, getPosition().y + risingSpeed_);
}

void BirdFlyElement::CloudAndGrassProcess() {
    MiniGameBirdFlyScene* s = scene();
    Bird* bird = s && s->getGameLayer() ? s->getGameLayer()->getBird() : nullptr;
    if (!bird || s->getPaused() != MiniGameBirdFlyScene::kPlaying ||
        bird->getState() != Bird::kFlying)
        return;
    // Waits until the right edge has left the view: a 100-wide cloud stays at frame x -50 and
    // moves at -51.
    if (frameX() >= -pictureSize_.width * 0.5f) return;
    float x = s->nextSceneryX(kind_);
    setPosition(x, kind_ == kCloud ? createRandomInt(MiniGameBirdFlyScene::kCloudLowY,
                                                     MiniGameBirdFlyScene::kCloudHighY)
                                   : 0);
}

void BirdFlyElement::hitBird(BirdFlyGameLayer* layer) {
    MiniGameBirdFlyScene* s = scene();
    Bird* bird = layer->getBird();
    // The table has rows for kinds 0 to 3 only; update sends clouds and hills elsewhere before
    // this can be reached.
    const HitSpec& hit = kHits[kind_];
    engine::AudioEngine::instance().playEffect(hit.sound);
    if (kind_ == kStormCloud) {
        // Lightning: the bird drops where it is and nothing more can be hit.
        layer->setTouchAllowed(false);
        // Needed as well as the line before: once touches are barred, lifting the finger no longer
        // clears the hold, and the bird would go on climbing.
        layer->setHolding(false);
        bird->showStruck();
        // With no forward speed, update returns early for all things to be met, so this cloud,
        // which is not removed, cannot strike again.
        bird->setHorizontalSpeed(0);
        layer->showLightning(bird->getPosition());
        return;
    }
    // The speed is set, not added, so a fast fall and a slow one bounce equally high.
    if (kind_ != kHeart) bird->setVerticalSpeed(kBounceSpeed);
    if (s) {
        s->addTime(hit.frames);
        s->showLabel(hit.label, convertToWorldSpace(engine::Vec2()));
    }
    removeFromParentAndCleanup(true);  // last: nothing of this thing is used after
}
