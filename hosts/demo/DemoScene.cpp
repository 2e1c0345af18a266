/*
 * Builds a playground scene from three grey pictures, tinted and scaled into moon, hills, ball and
 * the rest, and lets touch, tilt and keys act on it. init makes the pictures first, reads the
 * window size, then adds the groups, whose movement mostly runs as repeating actions. The
 * balloon's position is instead advanced by update, from the tilt that didAccelerate stored.
 * Touches work on a list of dropped stars and a single dragged one, and forget clears a star from
 * both before it is removed. The pause flag holds back update as well as the children's actions.
 */
#include "hosts/demo/DemoScene.h"

#include <algorithm>

#include "engine/actions/DelayTime.h"
#include "engine/actions/Ease.h"
#include "engine/actions/Fade.h"
#include "engine/actions/Jump.h"
#include "engine/actions/Move.h"
#include "engine/actions/Place.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Rotate.h"
#include "engine/actions/Scale.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/core/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/Director.h"
#include "hosts/demo/DemoPictures.h"

using namespace engine;

namespace demo {
namespace {

constexpr Color4B kSky{34, 42, 92, 255};
constexpr Color3B kBackHill{52, 122, 110};
constexpr Color3B kFrontHill{86, 172, 104};
constexpr Color3B kMoon{255, 238, 176};
constexpr Color3B kHalo{86, 96, 168};
constexpr Color3B kSpinner{255, 196, 64};
constexpr Color3B kBall{232, 64, 84};
constexpr Color3B kBubble{170, 222, 255};
constexpr Color3B kBalloon{255, 118, 186};

// The row of tiles along the ground; every other tile is mirrored, so the diagonal shading
// forms chevrons.
constexpr Color3B kTileTints[] = {
    {240, 92, 92}, {250, 168, 72}, {250, 220, 84}, {112, 200, 112}, {92, 160, 240},
};
constexpr Color3B kDropTints[] = {
    {255, 214, 90}, {255, 140, 200}, {140, 220, 255}, {170, 255, 150}, {255, 170, 110},
};

// A hill is the 64-point circle enlarged, with its centre below the bottom edge so only an upper
// arc shows. The first has a radius of 31 * 5.5 = 170.5 around y = -20, so its top is near y =
// 150.
struct HillSpec {
    Vec2 position;
    float scale;
    Color3B tint;
};
// Back hills come first: all are added at the same z, so only the order here tells which ones lie
// in front.
constexpr HillSpec kHills[] = {
    {{30, -20}, 5.5f, kBackHill},
    {{250, -60}, 7.0f, kBackHill},
    {{140, -110}, 6.0f, kFrontHill},
    {{340, -80}, 4.5f, kFrontHill},
};

// Half the 64-point tile side, so the row spans y = 0 to 64. The ball, the bubbles and the
// balloon's lower limit are placed relative to it.
constexpr float kGroundY = 32;     // centre of the tile row
constexpr float kTiltSpeed = 450;  // points per second at 1 g: 7.5 points a frame at 0.6 g
constexpr float kDroppedScale = 0.7f;

// Pauses or resumes the actions of every node below `root` (not root's own update).
void setSubtreePaused(Node* root, bool paused) {
    for (Node* child : root->getChildren()) {
        if (paused)
            child->pauseSchedulerAndActions();
        else
            child->resumeSchedulerAndActions();
        // The recursion is needed because the balloon's swaying body is a grandchild of the layer.
        setSubtreePaused(child, paused);
    }
}

// The texture is looked up by key, so DemoPictures::generate must have run before. On null the
// callers leave that object out and carry on.
Sprite* spriteOf(const char* picture, const Color3B& tint) {
    Sprite* s = Sprite::createWithTexture(DemoPictures::texture(picture));
    if (s) s->setColor(tint);
    return s;
}

}  // namespace

Scene* DemoScene::scene() {
    Scene* scene = Scene::create();
    DemoScene* layer = DemoScene::create();
    if (!scene || !layer) {
        ENGINE_ERROR("demo: cannot build the demo scene");
        return nullptr;
    }
    scene->addChild(layer);
    return scene;
}

DemoScene* DemoScene::create() {
    return createAutoreleased<DemoScene>();
}

bool DemoScene::init() {
    if (!Layer::init()) return false;
    // Must come before the add methods, whose sprites look up these textures.
    if (!DemoPictures::generate()) return false;
    // The add methods place things by win_, so it has to be set before they run.
    win_ = Director::instance().winSize();
    setContentSize(win_);

    ColorLayer* sky = ColorLayer::create(kSky, win_.width, win_.height);
    if (!sky) return false;
    addChild(sky, -10);
    // This method and addBubbles draw from random_, which starts at a fixed seed, so swapping them
    // or adding a draw changes the layout of the stars and bubbles.
    addMoonAndSky();
    addHills();
    addTileRow();
    addSpinner();
    addBubbles();
    addBall();
    addBalloon();

    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    setAccelerometerEnabled(true);
    scheduleUpdate();
    return true;
}

void DemoScene::addMoonAndSky() {
    Vec2 moonAt(78, win_.height - 86);
    if (Sprite* halo = spriteOf(DemoPictures::kCircle, kHalo)) {
        halo->setPosition(moonAt);
        halo->setScale(2.6f);
        halo->setOpacity(90);
        addChild(halo, -9);
    }
    if (Sprite* moon = spriteOf(DemoPictures::kCircle, kMoon)) {
        moon->setPosition(moonAt);
        moon->setScale(1.1f);
        // The cycle ends at 1.1, the scale the moon starts with, so the loop repeats without a
        // jump.
        auto* swell = EaseInOut::create(ScaleTo::create(1.6f, 1.25f), 1.8f);
        auto* shrink = EaseInOut::create(ScaleTo::create(1.6f, 1.1f), 1.8f);
        moon->runAction(RepeatForever::create(Sequence::create({swell, shrink})));
        addChild(moon, -8);
    }
    // Twinkling stars over the upper part of the sky, away from the moon.
    std::uniform_real_distribution<float> x(12, win_.width - 12);
    std::uniform_real_distribution<float> y(win_.height * 0.55f, win_.height - 14);
    std::uniform_real_distribution<float> size(0.14f, 0.3f);
    std::uniform_real_distribution<float> wait(0, 2.5f);
    for (int i = 0; i < 16; ++i) {
        Vec2 at(x(random_), y(random_));
        // A star within 60 points of the moon's centre on both axes is skipped, not moved, so
        // fewer than 16 may appear.
        if (std::abs(at.x - moonAt.x) < 60 && std::abs(at.y - moonAt.y) < 60) continue;
        // The stars with i = 0, 3, 6 and so on take the moon's tint, the others stay white.
        Sprite* twinkle = spriteOf(DemoPictures::kStar, i % 3 ? Color3B::white() : kMoon);
        if (!twinkle) continue;
        twinkle->setPosition(at);
        twinkle->setScale(size(random_));
        // wait is drawn once, while the action is built, so a star keeps the same pause in each
        // cycle and the stars twinkle out of step.
        twinkle->runAction(RepeatForever::create(
            Sequence::create({DelayTime::create(wait(random_)), FadeTo::create(0.7f, 50),
                              FadeTo::create(0.7f, 255)})));
        addChild(twinkle, -7);
    }
}

void DemoScene::addHills() {
    for (const HillSpec& h : kHills) {
        Sprite* hill = spriteOf(DemoPictures::kCircle, h.tint);
        if (!hill) continue;
        hill->setPosition(h.position);
        hill->setScale(h.scale);
        addChild(hill, -5);
    }
}

void DemoScene::addTileRow() {
    float tileSide = 64;
    // Rounds up for widths in whole points, so the row reaches the right edge and its last tile
    // may run past it: 480 gives 7.5 + 0.999 = 8.499, cut to 8 tiles.
    int count = static_cast<int>(win_.width / tileSide + 0.999f);
    for (int i = 0; i < count; ++i) {
        Sprite* tile = spriteOf(DemoPictures::kTile, kTileTints[i % std::size(kTileTints)]);
        if (!tile) continue;
        tile->setPosition(tileSide / 2 + i * tileSide, kGroundY);
        if (i % 2) tile->setScaleX(-1);  // mirrored
        addChild(tile, 0);
    }
}

void DemoScene::addSpinner() {
    Sprite* spinner = spriteOf(DemoPictures::kStar, kSpinner);
    if (!spinner) return;
    spinner->setPosition(win_.width * 0.62f, win_.height * 0.6f);
    spinner->setScale(1.5f);
    // Turning and pulsing are separate endless actions, so their periods of 5 and 2.4 seconds need
    // not match.
    spinner->runAction(RepeatForever::create(RotateBy::create(5, 360)));
    auto* grow = EaseInOut::create(ScaleTo::create(1.2f, 1.75f), 1.8f);
    auto* back = EaseInOut::create(ScaleTo::create(1.2f, 1.5f), 1.8f);
    spinner->runAction(RepeatForever::create(Sequence::create({grow, back})));
    addChild(spinner, 2, kTagSpinner);
}

void DemoScene::addBubbles() {
    std::uniform_real_distribution<float> x(20, win_.width - 20);
    std::uniform_real_distribution<float> size(0.22f, 0.45f);
    std::uniform_real_distribution<float> wait(0, 3);
    for (int i = 0; i < 7; ++i) {
        Sprite* bubble = spriteOf(DemoPictures::kCircle, kBubble);
        if (!bubble) continue;
        Vec2 start(x(random_), kGroundY + 40);
        bubble->setPosition(start);
        bubble->setScale(size(random_));
        // Invisible from the start, because the loop opens with a wait at the starting point.
        bubble->setOpacity(0);
        float rise = 5.0f + i * 0.4f;
        // The three parts add up to rise: 0.6 + (rise - 1.8) + 1.2. Fade and drift therefore end
        // together, and Place takes the bubble back down while it cannot be seen. A rise below 1.8
        // would make the delay negative.
        auto* fade = Sequence::create(
            {FadeTo::create(0.6f, 170), DelayTime::create(rise - 1.8f), FadeTo::create(1.2f, 0)});
        auto* drift = MoveBy::create(rise, Vec2(i % 2 ? 24.0f : -24.0f, win_.height * 0.75f));
        bubble->runAction(RepeatForever::create(
            Sequence::create({DelayTime::create(wait(random_)), Spawn::create({drift, fade}),
                              Place::create(start)})));
        addChild(bubble, 1);
    }
}

void DemoScene::addBall() {
    Sprite* ball = spriteOf(DemoPictures::kCircle, kBall);
    if (!ball) return;
    float r = 16;
    // The centre lies one radius above the tile tops, at 32 + 32 + 16 = 80, and the extra 6 points
    // keep the ball off the window's sides.
    Vec2 left(r + 6, kGroundY + 32 + r), right(win_.width - r - 6, kGroundY + 32 + r);
    ball->setPosition(left);
    // A diameter of 32 from the 64-point picture gives a scale of 0.5.
    ball->setScale(r * 2 / 64);
    // Four bounces take 2.4 seconds, 0.6 each, and each leg ends where the other begins.
    ball->runAction(RepeatForever::create(
        Sequence::create({JumpTo::create(2.4f, right, 70, 4), JumpTo::create(2.4f, left, 70, 4)})));
    addChild(ball, 3, kTagBall);
}

void DemoScene::addBalloon() {
    Node* balloon = Node::create();
    Sprite* body = spriteOf(DemoPictures::kCircle, kBalloon);
    // The string: a thin strip of the tile picture. It hangs straight down (a thin quad drawn
    // at a slant shows stair steps); the body sways about the knot instead.
    Sprite* string =
        Sprite::createWithTexture(DemoPictures::texture(DemoPictures::kTile), Rect(30, 8, 2, 48));
    // All three parts are needed; otherwise balloon_ stays null and update has nothing to move.
    if (!balloon || !body || !string) return;
    body->setScale(0.75f, 0.9f);
    // Anchored at the bottom centre, so the rotation below swings the body about the knot and not
    // about its middle.
    body->setAnchorPoint({0.5f, 0});
    // The scaled body is 48 wide and 57.6 high, so from y = -29 it reaches 28.6 and the node's
    // origin lies near its middle. The string's top at -28 overlaps it by one point, which closes
    // the joint.
    body->setPosition(0, -29);
    string->setAnchorPoint({0.5f, 1});
    string->setPosition(0, -28);
    string->setColor({230, 230, 240});
    balloon->addChild(string);
    balloon->addChild(body);
    balloon->setPosition(win_.width * 0.3f, win_.height * 0.42f);
    auto* right = EaseInOut::create(RotateTo::create(1.4f, 7), 1.8f);
    auto* left = EaseInOut::create(RotateTo::create(1.4f, -7), 1.8f);
    body->runAction(RepeatForever::create(Sequence::create({right, left})));
    addChild(balloon, 4, kTagBalloon);
    balloon_ = balloon;
}

void DemoScene::update(float dt) {
    // paused_ is tested here because setSubtreePaused leaves the layer's own update running.
    if (!balloon_ || paused_) return;
    Vec2 p = balloon_->getPosition();
    // The side margin of 24 is half the width of the upright body. std::clamp needs a low bound no
    // higher than the high one, so the window must be at least 48 wide and, from 122 + 36, 158
    // high.
    p.x = std::clamp(p.x + static_cast<float>(tiltX_) * kTiltSpeed * dt, 24.0f, win_.width - 24);
    p.y = std::clamp(p.y + static_cast<float>(tiltY_) * kTiltSpeed * dt, kGroundY + 90,
                     win_.height - 36);
    balloon_->setPosition(p);
}

void DemoScene::didAccelerate(const Acceleration& a) {
    // The limit caps the balloon's speed at 0.6 * 450 = 270 points a second on each axis. The
    // reading is only stored here, and update keeps applying it until the next one arrives.
    tiltX_ = std::clamp(a.x, -0.6, 0.6);
    tiltY_ = std::clamp(a.y, -0.6, 0.6);
}

Sprite* DemoScene::starAt(const Vec2& at) const {
    // Searched newest first, so where stars overlap the one dropped last is picked. The bounding
    // box decides, so the gaps between a star's points count as hits too.
    for (auto it = dropped_.rbegin(); it != dropped_.rend(); ++it)
        if ((*it)->boundingBox().containsPoint(at)) return *it;
    return nullptr;
}

Sprite* DemoScene::dropStar(const Vec2& at) {
    Sprite* star = spriteOf(DemoPictures::kStar, kDropTints[random_() % std::size(kDropTints)]);
    if (!star) return nullptr;
    // Room is made before the new star is added, so the list never grows beyond kMaxDroppedStars.
    if (dropped_.size() >= kMaxDroppedStars) {
        // The oldest star fades away to make room.
        Sprite* oldest = dropped_.front();
        // Taken off the list at once, so a fading star can no longer be picked up and no pointer
        // to it is kept once RemoveSelf has run.
        forget(oldest);
        oldest->runAction(Sequence::create({FadeTo::create(0.3f, 0), RemoveSelf::create()}));
    }
    star->setPosition(at);
    star->setScale(0);
    star->runAction(EaseOut::create(ScaleTo::create(0.25f, kDroppedScale), 2));
    float turn = random_() % 2 ? 360.0f : -360.0f;
    // One full turn takes 3, 4 or 5 seconds, in either direction.
    star->runAction(RepeatForever::create(RotateBy::create(3.0f + random_() % 3, turn)));
    addChild(star, 5);
    // The menu key paused only the children present at that moment, so a star dropped during the
    // pause has to be stopped here. The next menu key resumes it with the others.
    if (paused_) star->pauseSchedulerAndActions();
    dropped_.push_back(star);
    return star;
}

// dropped_ and dragged_ hold plain pointers, so this has to run before a star leaves the layer.
void DemoScene::forget(Sprite* star) {
    dropped_.erase(std::remove(dropped_.begin(), dropped_.end(), star), dropped_.end());
    if (dragged_ == star) dragged_ = nullptr;
}

bool DemoScene::touchBegan(Touch* touch, Event*) {
    if (dragged_) return false;  // one drag at a time
    Vec2 at = convertTouchToNodeSpace(touch);
    // A touch on a star picks it up; elsewhere it drops a new one, which can be dragged at once
    // with the same touch.
    dragged_ = starAt(at);
    if (!dragged_) dragged_ = dropStar(at);
    return dragged_ != nullptr;
}

void DemoScene::touchMoved(Touch* touch, Event*) {
    if (!dragged_) return;
    // The star moves by the difference of two points in layer space, so it keeps its offset from
    // the finger and does not jump to be centred under it.
    Vec2 delta = convertTouchToNodeSpace(touch) - convertToNodeSpace(touch->previousLocation());
    dragged_->setPosition(dragged_->getPosition() + delta);
}

void DemoScene::touchEnded(Touch* touch, Event*) {
    if (!dragged_) return;
    // The pop swells to 0.7 * 1.2 = 0.84 and ends at kDroppedScale again, so repeated drags do not
    // make the star grow.
    if (!paused_)
        dragged_->runAction(Sequence::create(
            {ScaleTo::create(0.08f, kDroppedScale * 1.2f), ScaleTo::create(0.12f, kDroppedScale)}));
    dragged_ = nullptr;
}

void DemoScene::touchCancelled(Touch* touch, Event* event) {
    dragged_ = nullptr;
}

void DemoScene::keyBackClicked() {
    ENGINE_LOG("demo: back pressed, ending");
    Director::instance().popScene();
}

void DemoScene::keyMenuClicked() {
    paused_ = !paused_;
    setSubtreePaused(this, paused_);
    ENGINE_LOG("demo: %s", paused_ ? "paused" : "running");
}

}  // namespace demo
