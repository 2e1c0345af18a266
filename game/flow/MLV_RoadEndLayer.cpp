#include "game/flow/MLV_RoadEndLayer.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/Ease.h"
#include "engine/actions/Fade.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Rotate.h"
#include "engine/actions/Scale.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/audio/AudioEngine.h"
#include "engine/stage/Director.h"
#include "game/app/ZRUtilities.h"

using namespace engine;

namespace {
// The card is composed in the reference frame and fitted to the middle of the window.
constexpr Size kReference = {320, 480};
constexpr Vec2 kGlowAt = {160, 262};
constexpr Vec2 kCupAt = {160, 250};

struct StarSpec {
    Vec2 at;
    float angle;  // where it comes to rest, degrees clockwise
    float delay;  // after the start
};
// An arc over the cup, popping in left to right.
constexpr StarSpec kStars[] = {
    {{92, 370}, -14, 0.55f}, {{160, 398}, 0, 0.8f}, {{228, 370}, 14, 1.05f}};

// Confetti of three colours falls from above the top edge.
constexpr const char* kConfetti[] = {"roadend_confetti_1.plist", "roadend_confetti_2.plist",
                                     "roadend_confetti_3.plist"};
constexpr const char* kBurst = "roadend_burst.plist";

// The cheer of a passed level, as the last star lands.
constexpr const char* kCheer = "cheer.mp3";
constexpr float kCheerAt = 1.1f;
constexpr float kConfettiStopAt = 2.6f;
constexpr float kCardLeaveAt = 3.7f;
constexpr float kCardLeaveSeconds = 0.4f;
// One burst of stars at the house each time it jumps.
constexpr float kBounceSeconds = 0.8f;
constexpr int kBounces = 3;
constexpr float kBounceScale = 1.35f;
constexpr int kConfettiZ = 3;
}  // namespace

bool MLV_RoadEndLayer::init(Node* house, std::function<void()> onFinished) {
    if (!Layer::init()) return false;
    house_ = house;
    if (house) {
        houseScaleX_ = house->getScaleX();
        houseScaleY_ = house->getScaleY();
    }
    onFinished_ = std::move(onFinished);
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    addCard();
    addConfetti();
    return true;
}

void MLV_RoadEndLayer::addCard() {
    Size win = Director::instance().winSize();
    card_ = Node::create();
    card_->setContentSize(kReference);
    card_->setAnchorPoint({0.5f, 0.5f});
    card_->setPosition(win.width / 2, win.height / 2);
    card_->setScale(ZRUtilities::calculateFitScaleTimes(kReference));
    addChild(card_, 1);

    // Each picture is optional: a missing one only logs and the rest still plays.
    if (Sprite* glow = Sprite::create("ui_end_glow.png")) {
        glow->setPosition(kGlowAt);
        glow->setScale(0.2f);
        glow->runAction(
            Sequence::create({EaseOut::create(ScaleTo::create(0.4f, 1.0f), 2),
                              RepeatForever::create(Sequence::create(
                                  {ScaleTo::create(0.6f, 1.08f), ScaleTo::create(0.6f, 1.0f)}))}));
        card_->addChild(glow, 0);
    }
    cup_ = Sprite::create("ui_end_cup.png");
    if (cup_) {
        cup_->setPosition(kCupAt);
        cup_->setScale(0);
        cup_->runAction(Sequence::create(
            {EaseOut::create(ScaleTo::create(0.35f, 1.15f), 2), ScaleTo::create(0.15f, 1.0f)}));
        card_->addChild(cup_, 1);
    }
    for (const StarSpec& s : kStars) {
        Sprite* star = Sprite::create("ui_end_star.png");
        if (!star) continue;
        star->setPosition(s.at);
        star->setScale(0);
        star->setRotation(s.angle - 180);
        star->runAction(Sequence::create(
            {DelayTime::create(s.delay),
             Spawn::create({Sequence::create({EaseOut::create(ScaleTo::create(0.25f, 1.25f), 2),
                                              ScaleTo::create(0.12f, 1.0f)}),
                            RotateTo::create(0.37f, s.angle)})}));
        card_->addChild(star, 2);
        stars_.add(star);
    }
}

void MLV_RoadEndLayer::addConfetti() {
    Size win = Director::instance().winSize();
    for (const char* file : kConfetti) {
        ParticleSystem* rain = ParticleSystem::create(file);
        if (!rain) continue;
        rain->setPosition(win.width / 2, win.height + 8);
        addChild(rain, kConfettiZ);
        confetti_.add(rain);
    }
}

void MLV_RoadEndLayer::onEnter() {
    Layer::onEnter();
    if (finished_ || elapsed_ > 0) return;  // entered again after a pushed scene was popped
    fanfare_ = AudioEngine::instance().playEffect(kFanfare);
    bounceHouse();
    scheduleUpdate();
}

void MLV_RoadEndLayer::onExit() {
    // Leaving the map in the middle (the home button): the fanfare goes with it.
    if (!finished_ && fanfare_) AudioEngine::instance().stopEffect(fanfare_);
    fanfare_ = 0;
    Layer::onExit();
}

void MLV_RoadEndLayer::bounceHouse() {
    if (!house_) return;
    float sx = houseScaleX_, sy = houseScaleY_;
    house_->runAction(Repeat::create(
        Sequence::create(
            {EaseOut::create(ScaleTo::create(0.18f, sx * kBounceScale, sy * kBounceScale), 2),
             EaseIn::create(ScaleTo::create(0.2f, sx, sy), 2),
             DelayTime::create(kBounceSeconds - 0.38f)}),
        kBounces));
}

void MLV_RoadEndLayer::burstAtHouse() {
    if (!house_ || !house_->getParent()) return;
    ParticleSystem* burst = ParticleSystem::create(kBurst);
    if (!burst) return;
    Size h = house_->getContentSize();
    burst->setPosition(convertToNodeSpace(house_->convertToWorldSpace({h.width / 2, h.height})));
    burst->setAutoRemoveOnFinish(true);
    addChild(burst, kConfettiZ);
}

void MLV_RoadEndLayer::update(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    while (burstsDone_ < kBounces && elapsed_ >= burstsDone_ * kBounceSeconds + 0.1f) {
        ++burstsDone_;
        burstAtHouse();
    }
    if (!cheered_ && elapsed_ >= kCheerAt) {
        cheered_ = true;
        AudioEngine::instance().playEffect(kCheer);
    }
    if (!confettiStopped_ && elapsed_ >= kConfettiStopAt) {
        confettiStopped_ = true;
        for (ParticleSystem* rain : confetti_) rain->stopSystem();
    }
    if (!cardLeaving_ && elapsed_ >= kCardLeaveAt && card_) {
        cardLeaving_ = true;
        card_->runAction(Spawn::create({EaseIn::create(ScaleTo::create(kCardLeaveSeconds, 0), 2),
                                        FadeOut::create(kCardLeaveSeconds)}));
    }
    if (elapsed_ >= kSeconds) endByItself();
}

bool MLV_RoadEndLayer::touchBegan(Touch*, Event*) {
    // Every tap is taken while it plays, so none reaches a house underneath.
    if (!finished_ && elapsed_ >= kSkipAfterSeconds) finish();
    return true;
}

void MLV_RoadEndLayer::endByItself() {
    // The confetti still in the air finishes falling over the map and then removes itself.
    Node* scene = getParent();
    if (scene) {
        for (ParticleSystem* rain : confetti_) {
            rain->setAutoRemoveOnFinish(true);
            rain->moveToParent(scene, getZOrder(), true);
        }
    }
    confetti_.clear();
    finish();
}

void MLV_RoadEndLayer::restoreHouse() {
    if (!house_) return;
    house_->stopAllActions();
    house_->setScale(houseScaleX_, houseScaleY_);
}

void MLV_RoadEndLayer::finish() {
    if (finished_) return;
    finished_ = true;
    unscheduleUpdate();
    if (fanfare_ && elapsed_ < kSeconds) AudioEngine::instance().stopEffect(fanfare_);
    fanfare_ = 0;
    restoreHouse();
    // Kept alive through the call-back, which may run on the last reference's owner.
    RefPtr<MLV_RoadEndLayer> self(this);
    std::function<void()> done = std::move(onFinished_);
    removeFromParent();
    if (done) done();
}
