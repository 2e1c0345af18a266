/*
 * Builds the world of bird flight and fills it as the bird moves on. init makes the ground, the
 * bird and the camera; after that each frame compares the bird's x with the next spawn mark, picks
 * a kind by the distance band and places a group ahead. Touches only set or clear a holding flag,
 * which update turns into climbing speed. Nothing spawns or climbs unless the parent is the scene,
 * play is running and the bird is flying.
 */
#include "game/minigames/birdfly/BirdFlyGameLayer.h"

#include <GLES2/gl2.h>  // the texture's wrap modes

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "game/app/MiniGameUtil.h"
#include "game/minigames/MiniGameGlobals.h"
#include "game/minigames/birdfly/Bird.h"
#include "game/minigames/birdfly/BirdFlyElement.h"
#include "game/minigames/birdfly/MiniGameBirdFlyScene.h"

namespace {
constexpr int kForegroundZ = -1;
constexpr int kElementZ = 1;
constexpr int kBirdZ = 2;
constexpr int kFlashZ = 2;
constexpr float kFlashFrameSeconds = 0.1f;
constexpr float kFlashFadeSeconds = 0.2f;
constexpr float kHeartLowY = 480 * 0.35f;
constexpr float kStormLowY = 240;
constexpr int kBalloonLowY = -48;
constexpr int kBalloonHighY = 96;
}  // namespace

BirdFlyGameLayer* BirdFlyGameLayer::createLevel() {
    return engine::createAutoreleased<BirdFlyGameLayer>();
}

bool BirdFlyGameLayer::init() {
    if (!engine::Layer::init()) return false;
    touchAllowed_ = true;
    holding_ = false;
    nextSpawnX_ = kFirstSpawnX;
    secondBand_ = kSecondBand;
    thirdBand_ = kThirdBand;
    fourthBand_ = kFourthBand;
    setTouchMode(TouchMode::AllAtOnce);
    setTouchEnabled(true);
    scheduleUpdate();  // before the bird's, so a held finger lifts it in the same frame
    loadLevel();
    // Only a missing bird fails the layer; without the ground picture or the camera it is still
    // built.
    return bird_ != nullptr;
}

MiniGameBirdFlyScene* BirdFlyGameLayer::getScene() const {
    return dynamic_cast<MiniGameBirdFlyScene*>(getParent());
}

void BirdFlyGameLayer::loadLevel() {
    engine::Texture* ground =
        engine::TextureCache::instance().addImage(MiniGameUtil::getBirdFlyPath("qianjing.png"));
    if (ground) {
        // Repeating along x lets a single sprite, 320 * 10000 = 3,200,000 points wide, cover the
        // whole world with one small picture. Plain OpenGL ES 2.0 repeats only textures whose
        // sides are powers of two, so a new picture should keep to such sizes.
        ground->setTexParameters(GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_CLAMP_TO_EDGE);
        foreground_ = engine::Sprite::createWithTexture(
            ground, engine::Rect(0, 0, 320 * kWorldViews, ground->contentSize().height));
    }
    if (foreground_) {
        foreground_->setAnchorPoint({0, 0});
        foreground_->setPosition(0, 0);
        addChild(foreground_, kForegroundZ);
    }

    bird_ = Bird::create();
    if (!bird_) {
        ENGINE_WARN("BirdFlyGameLayer: no bird");
        return;
    }
    bird_->setPosition(320 * 0.4f, 480 * 0.5f);
    addChild(bird_, kBirdZ);
    bird_->scheduleUpdate();

    camera_ = BirdFollow::create(bird_, engine::Rect(0, 0, 320 * kWorldViews, 480));
    if (camera_) {
        runAction(camera_.get());
        camera_->step(0);
    }
}

void BirdFlyGameLayer::onExit() {
    // A finger that lifts while the pause screen is up never reaches this layer.
    holding_ = false;
    engine::Layer::onExit();
}

void BirdFlyGameLayer::startFlying(float scrolled) {
    // All four marks shift together, so the bands keep their lengths: after 120 points of scroll
    // the first group is due at 520 and the hearts-only band ends at 2120. Each call adds again,
    // so call it once per flight.
    nextSpawnX_ += scrolled;
    secondBand_ += scrolled;
    thirdBand_ += scrolled;
    fourthBand_ += scrolled;
}

void BirdFlyGameLayer::update(float) {
    MiniGameBirdFlyScene* scene = getScene();
    if (!scene || !bird_ || scene->getPaused() != MiniGameBirdFlyScene::kPlaying ||
        bird_->getState() != Bird::kFlying)
        return;
    CreatWhiteBalloon_BlackBalloon();
    // Only ever raises the speed: a bird thrown up at 9 by a balloon keeps its 9, while one
    // falling at -4 goes straight to 3.
    if (holding_ && bird_->getVerticalSpeed() < kClimbSpeed) bird_->setVerticalSpeed(kClimbSpeed);
}

// Each band's end belongs to the band, and the first returns before any number is drawn. The same
// draw means more danger further on: 45 gives a white balloon up to the fourth mark and a black
// one beyond it.
int BirdFlyGameLayer::groupKindAt(float x) const {
    if (x <= secondBand_) return BirdFlyElement::kHeart;
    int r = createRandomInt(1, 99);
    if (x <= thirdBand_) return r > 40 ? BirdFlyElement::kWhiteBalloon : BirdFlyElement::kHeart;
    if (x <= fourthBand_) {
        if (r > 50) return BirdFlyElement::kBlackBalloon;
        return r > 25 ? BirdFlyElement::kWhiteBalloon : BirdFlyElement::kHeart;
    }
    if (r >= 61) return BirdFlyElement::kStormCloud;
    if (r > 40) return BirdFlyElement::kBlackBalloon;
    return r > 20 ? BirdFlyElement::kWhiteBalloon : BirdFlyElement::kHeart;
}

void BirdFlyGameLayer::CreatWhiteBalloon_BlackBalloon() {
    float x = bird_->getPosition().x;
    if (x <= nextSpawnX_) return;
    int kind = groupKindAt(x);
    int count = 1;
    switch (kind) {
        case BirdFlyElement::kHeart:
            count = createRandomInt(1, 2);
            break;
        case BirdFlyElement::kWhiteBalloon:
        case BirdFlyElement::kStormCloud:
            count = createRandomInt(2, 5);
            break;
        // Black balloons, the one kind left that groupKindAt can return.
        default:
            count = createRandomInt(2, 3);
            break;
    }
    addGroup(kind, count, x + kSpawnAhead);
}

void BirdFlyGameLayer::addGroup(int kind, int count, float x0) {
    MiniGameBirdFlyScene* scene = getScene();
    // Keeps hearts and storm clouds within the bird's reach: in a view 480 high top is 380, so a
    // heart 40 high gets a y between 168 and 340.
    float top = (scene ? scene->getViewHeight() : 480) - Bird::kCeilingMargin;
    float lastX = x0;
    float previousWidth = 0;
    for (int i = 0; i < count; ++i) {
        BirdFlyElement* e = BirdFlyElement::create(kind);
        if (!e) break;
        float h = e->getPictureSize().height;
        // Offsets count from the first thing, not from the one before. With pictures 50 wide, a
        // draw of 40 puts the second at x0 + 90, and a draw of 30 puts the third at x0 + 2 * 80 =
        // x0 + 160.
        float x = i == 0 ? x0 : x0 + i * (createRandomInt(30, 50) + previousWidth);
        int y = 0;
        switch (kind) {
            case BirdFlyElement::kHeart:
                y = createRandomInt(static_cast<int>(kHeartLowY), static_cast<int>(top - h));
                break;
            case BirdFlyElement::kStormCloud:
                y = createRandomInt(static_cast<int>(kStormLowY), static_cast<int>(top - h));
                break;
            default:
                // Balloons start near or below the bottom edge and climb into the bird's path by
                // their own speed, 1 to 3 points a frame.
                y = createRandomInt(kBalloonLowY, kBalloonHighY);
                e->setRisingSpeed(static_cast<float>(createRandomInt(1, 3)));
                break;
        }
        e->setIndex(i);
        e->setPosition(x, static_cast<float>(y));
        addChild(e, kElementZ);
        e->scheduleUpdate();
        lastX = x;
        previousWidth = e->getPictureSize().width;
    }
    // Measured from the last thing placed, or from x0 when none could be made, so the mark still
    // moves ahead and a failed group is not tried again every frame.
    nextSpawnX_ = lastX + createRandomInt(150, 300);
}

void BirdFlyGameLayer::showLightning(engine::Vec2 at) {
    engine::Sprite* flash = engine::Sprite::create(MiniGameUtil::getBirdFlyPath("dian1.png"));
    if (!flash) return;
    flash->setPosition(at);
    addChild(flash, kFlashZ);
    engine::Animation* strike = engine::Animation::create();
    if (!strike) return;
    for (const char* f : {"dian1.png", "dian2.png", "dian1.png", "dian2.png"})
        strike->addSpriteFrameWithFileName(MiniGameUtil::getBirdFlyPath(f));
    // Four pictures of 0.1 s and a fade of 0.2 s make the flash last 0.6 s.
    strike->setDelayPerUnit(kFlashFrameSeconds);
    // Gone once faded, so nothing is left over the downed bird.
    flash->runAction(engine::Sequence::create({engine::Animate::create(strike),
                                               engine::FadeOut::create(kFlashFadeSeconds),
                                               engine::RemoveSelf::create()}));
}

void BirdFlyGameLayer::touchesBegan(engine::TouchSet&, engine::Event*) {
    if (touchAllowed_) holding_ = true;
}

// Fingers are not counted, so lifting one ends the hold even if another stays down. While touches
// are barred this changes nothing, so code that bars them must clear the hold itself.
void BirdFlyGameLayer::touchesEnded(engine::TouchSet&, engine::Event*) {
    if (touchAllowed_) holding_ = false;
}

void BirdFlyGameLayer::touchesCancelled(engine::TouchSet&, engine::Event*) {
    if (touchAllowed_) holding_ = false;
}
