#include "game/minigames/getthing/ThingTag.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "game/app/MiniGameUtil.h"
#include "game/minigames/getthing/MiniGameGetThingScene.h"

namespace {
constexpr float kBounceSeconds = 1.0f;
constexpr float kFadeSeconds = 0.5f;
constexpr float kLabelRise = 20;
constexpr float kLabelSeconds = 0.5f;
constexpr int kLabelZ = 5;
constexpr int kRidingZ = 1;
// Fractions of the box: the rim above its position, the catching middle, where a caught thing
// rides, where a bounce lands and how far out.
constexpr float kRimFraction = 0.25f;
constexpr float kCatchFraction = 0.28f;
constexpr float kRideFraction = 0.7f;
constexpr float kBounceOut = 1.2f;
constexpr float kBounceDrop = 0.2f;

std::string labelFor(int kind) {
    if (kind == ThingTag::kPenaltyKind) return MiniGameUtil::getBirdFlyPath("reduce3.png");
    if (kind == ThingTag::kSpecialKind) return MiniGameUtil::getFishingPath("j5.png");
    return MiniGameUtil::getFishingPath("j2.png");
}
}  // namespace

ThingTag* ThingTag::create(int kind, float fallSpeed) {
    return engine::createAutoreleased<ThingTag>(kind, fallSpeed);
}

bool ThingTag::init(int kind, float fallSpeed) {
    if (!initWithFile(MiniGameUtil::getGetThingPath("d" + std::to_string(kind) + ".png")))
        return false;
    kind_ = kind;
    fallSpeed_ = fallSpeed;
    size_ = getContentSize();
    state_ = kFalling;
    frames_ = 0;
    return true;
}

MiniGameGetThingScene* ThingTag::game() const {
    return dynamic_cast<MiniGameGetThingScene*>(getParent());
}

void ThingTag::update(float) {
    MiniGameGetThingScene* g = game();
    // Frozen before the tap and after the time is up.
    if (!g || g->getPaused() != MiniGameGetThingScene::kPlaying) return;
    DownThingUpdate();
}

void ThingTag::DownThingUpdate() {
    switch (state_) {
        case kFalling:
            setPositionY(getPositionY() - fallSpeed_);
            ThingHitBox();
            break;
        case kBouncing:
            if (++frames_ >= kBounceFrames) {
                stopAllActions();
                runAction(engine::FadeOut::create(kFadeSeconds));
                state_ = kFading;
                frames_ = 0;
            }
            break;
        case kFading:
            if (++frames_ >= kFadeFrames) removeFromParentAndCleanup(true);  // last
            break;
        default:
            break;
    }
}

void ThingTag::ThingHitBox() {
    MiniGameGetThingScene* g = game();
    if (!g || state_ != kFalling || !g->getBoxBack()) return;
    engine::Vec2 box = g->getBoxBack()->getPosition();
    engine::Size b = g->getBoxSize();
    engine::Vec2 p = getPosition();
    float dx = std::fabs(p.x - box.x);
    float dy = std::fabs(p.y - box.y);
    bool touching = dx < (b.width + size_.width) / 2 && dy <= (b.height + size_.height) / 2;
    if (touching && p.y > box.y + kRimFraction * b.height) {
        if (dx < (b.width - size_.width) * kCatchFraction)
            caught(g);
        else
            bounce(g);
        return;
    }
    // Below the rim it passes between the halves; off the bottom it is gone.
    if (p.y < -size_.height) removeFromParentAndCleanup(true);  // last
}

void ThingTag::caught(MiniGameGetThingScene* g) {
    engine::Sprite* back = g->getBoxBack();
    engine::Vec2 box = back->getPosition();
    engine::Size b = g->getBoxSize();
    engine::Vec2 was = getPosition();
    state_ = kCaught;

    float unit = g->getUnit();
    if (engine::Sprite* label = engine::Sprite::create(labelFor(kind_))) {
        label->setPosition(was);
        g->addChild(label, kLabelZ);
        // Gone once faded: the labels of a whole play would pile up on the layer otherwise.
        label->runAction(engine::Sequence::create(
            {engine::MoveBy::create(kLabelSeconds, engine::Vec2(0, unit * kLabelRise)),
             engine::FadeOut::create(kLabelSeconds), engine::RemoveSelf::create()}));
    }
    g->thingCaught(kind_);

    // Into the box: it rides behind the front half for the rest of the play. Cleanup ends its
    // own update and actions; the game layer's release comes after the box's retain.
    engine::RefPtr<ThingTag> self(this);
    removeFromParentAndCleanup(true);
    float x = b.width / 2 - (box.x - was.x);
    float lo = size_.width / 2;
    float hi = std::max(lo, b.width - size_.width / 2);
    setPosition(std::clamp(x, lo, hi), kRideFraction * b.height);
    back->addChild(this, kRidingZ);
}

void ThingTag::bounce(MiniGameGetThingScene* g) {
    engine::Vec2 box = g->getBoxBack()->getPosition();
    engine::Size b = g->getBoxSize();
    // Away from the centre, on the side it came down on.
    float out = getPositionX() > box.x ? kBounceOut * b.width : -kBounceOut * b.width;
    engine::Vec2 to(box.x + out, box.y - kBounceDrop * b.height);
    runAction(engine::JumpTo::create(kBounceSeconds, to, b.height, 1));
    state_ = kBouncing;
    frames_ = 0;
}
