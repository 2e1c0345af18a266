/*
 * Runs one fly as a small state machine stepped once per update: emerging, flying, then either
 * swatted or straight to removal. While it flies, it moves and then tests itself against the swat
 * point held by the parent game, which is told of a hit through flySwatted. Counts are in frames,
 * so the pace follows the update rate.
 */
#include "game/minigames/betfly/FlyTag.h"

#include <cmath>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Animation.h"
#include "game/app/MiniGameUtil.h"
#include "game/minigames/MiniGameGlobals.h"
#include "game/minigames/betfly/MiniGameBetFlyScene.h"

// The header's extern declaration gives this const external linkage; without it the name would be
// local to this file.
const float maXFlySpeed = 3.0f;

namespace {
constexpr float kFlapSeconds = 0.2f;
constexpr float kFadeSeconds = 1.0f;
constexpr float kPi = 3.14159265358979f;
}  // namespace

FlyTag* FlyTag::create(float speed) {
    return engine::createAutoreleased<FlyTag>(speed);
}

bool FlyTag::init(float speed) {
    if (!initWithFile(MiniGameUtil::getBetFlyPath("fly_1.png"))) return false;
    size_ = getContentSize();
    speed_ = speed;
    state_ = kEmerging;
    frames_ = 0;
    heading_ = 0;
    return true;
}

// Null while the fly has no parent or a parent of another class, so callers check the result.
MiniGameBetFlyScene* FlyTag::game() const {
    return dynamic_cast<MiniGameBetFlyScene*>(getParent());
}

void FlyTag::setHeading(int degrees) {
    heading_ = degrees;
    setRotation(static_cast<float>(degrees));
}

void FlyTag::startFlying() {
    state_ = kFlying;
    setHeading(createRandomInt(0, 360));
    // Ends what is left of the emerging actions, so that they cannot keep moving the fly against
    // its own steps.
    stopAllActions();
    engine::Animation* flap = engine::Animation::create();
    if (flap && flap->addSpriteFrameWithFileName(MiniGameUtil::getBetFlyPath("fly_1.png")) &&
        flap->addSpriteFrameWithFileName(MiniGameUtil::getBetFlyPath("fly_2.png"))) {
        flap->setDelayPerUnit(kFlapSeconds);
        runAction(engine::RepeatForever::create(engine::Animate::create(flap)));
    }
}

void FlyTag::update(float) {
    MiniGameBetFlyScene* g = game();
    switch (state_) {
        case kEmerging:
            if (++frames_ >= kRestFrames) startFlying();
            break;
        case kFlying: {
            engine::Size window = g ? g->getWindowSize() : engine::Size();
            engine::Vec2 p = getPosition();
            // The margin is one full picture size, so the fly is out of sight before it is
            // dropped. The removal itself happens on the next update.
            if (p.x < -size_.width || p.x > window.width + size_.width || p.y < -size_.height ||
                p.y > window.height + size_.height) {
                state_ = kRemove;
                break;
            }
            float unit = g ? g->getUnit() : 1;
            // Sine goes to x and cosine to y because heading 0 points up and angles run clockwise.
            // At heading 90, speed 1.5 and unit 1, the fly moves 1.5 to the right and not upwards.
            float radians = heading_ * kPi / 180;
            setPosition(p.x + unit * speed_ * std::sin(radians),
                        p.y + unit * speed_ * std::cos(radians));
            FlyIsCatch();
            break;
        }
        case kRemove:
            removeFromParentAndCleanup(true);  // last: nothing of this fly is used after
            return;
        case kSwatted:
            if (++frames_ >= kSwattedFrames) state_ = kRemove;
            break;
        default:
            break;
    }
}

void FlyTag::FlyIsCatch() {
    MiniGameBetFlyScene* g = game();
    if (!g || state_ != kFlying || !g->isSwatArmed()) return;
    // The box uses the unscaled picture size and ignores rotation. A picture 40 wide is hit less
    // than 20 from its centre; exactly 20 misses.
    engine::Vec2 swat = g->getSwatPoint();
    engine::Vec2 p = getPosition();
    if (std::fabs(p.x - swat.x) >= size_.width * 0.5f ||
        std::fabs(p.y - swat.y) >= size_.height * 0.5f)
        return;
    state_ = kSwatted;
    // The counter still stands at 60 from the rest, so without this reset the fly would be marked
    // for removal on the next update.
    frames_ = 0;
    // A running flap would put its own pictures back over the swatted one.
    stopAllActions();
    if (engine::Texture* swatted =
            engine::TextureCache::instance().addImage(MiniGameUtil::getBetFlyPath("fly_3.png")))
        setTexture(swatted);
    runAction(engine::FadeOut::create(kFadeSeconds));
    g->flySwatted();
}
