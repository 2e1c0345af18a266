/*
 * Plays the brick breaker from setting up the wall to showing the result. init places the paddle,
 * a ball, the bricks and the hidden props, and update then advances the play a frame at a time.
 * Each frame moves the balls in short sub-steps with paddle and brick tests, then the rocket, then
 * the falling props. When ballsAlive_ or bricksLeft_ runs out, state_ becomes kEnding, and the
 * following update calls endPlay. Those two counters decide the end, so whatever adds or takes
 * away a ball or brick must keep them in step.
 */
#include "game/minigames/breakout/MiniGameBreakOutScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/input/Touch.h"
#include "engine/stage/Director.h"
#include "engine/store/UserDefaults.h"
#include "game/app/GameConstants.h"
#include "game/app/MiniGameUtil.h"
#include "game/app/ZRUtilities.h"
#include "game/minigames/MiniGameCommomBgLayer.h"
#include "game/minigames/MiniGameGameOver.h"
#include "game/minigames/MiniGameGlobals.h"
#include "game/minigames/MiniGameResult.h"
#include "game/minigames/MiniGameSceneKit.h"
#include "game/minigames/breakout/BreakOutLayouts.h"

namespace {
constexpr int kBrickZ = 1;
constexpr int kBallZ = 2;
constexpr int kPlateZ = 2;
constexpr int kPropZ = 3;
constexpr int kWallZ = 4;
constexpr float kDesignHeight = 480;
// The wall's top sits this far under the window's top, and always below the display's bar
// (70 points under the top of the frame), so no brick hides behind it.
constexpr float kTopGap = 100;
constexpr float kDisplayBarOffset = 70;
// The rocket is fired by a touch above this height.
constexpr float kFireAbove = kDesignHeight * 0.3f;
// Attempts at drawing an unused colour before the first free one is taken.
constexpr int kColourDraws = 100;

std::string picture(const char* name) {
    return MiniGameUtil::getBreakOutPath(name);
}

// The sprite is made just to be measured. A picture that fails to load gives an empty size, which
// init tests for the brick and the ball.
engine::Size sizeOf(const char* name) {
    engine::Sprite* s = engine::Sprite::create(picture(name));
    return s ? s->getContentSize() : engine::Size();
}

float uiHeight(const char* name) {
    engine::Sprite* s = engine::Sprite::create(MiniGameUtil::getUICommonPath(name));
    return s ? s->getContentSize().height : 0;
}

// Compares bounding boxes, not outlines, so the empty corner of a round picture counts as a touch.
bool meets(const engine::Node* a, const engine::Node* b) {
    return a->boundingBox().intersectsRect(b->boundingBox());
}
}  // namespace

engine::Scene* MiniGameBreakOutScene::scene() {
    return assembleGameScene<MiniGameBreakOutScene>(
        {"MiniGameBreakOutScene", picture("bj.png"), -2, 0, false, 60, -1, MiniGameOpening::None});
}

MiniGameBreakOutScene* MiniGameBreakOutScene::create() {
    return engine::createAutoreleased<MiniGameBreakOutScene>();
}

bool MiniGameBreakOutScene::init() {
    if (!MiniGameBaseLayer::init()) return false;
    best_ =
        engine::UserDefaults::instance().getIntegerForKey(miniGameHighScoreKey(kMiniGameBreakOut));
    brickSize_ = sizeOf("zhuankuai1.png");
    stripSize_ = sizeOf("tiao.png");
    ballSize_ = sizeOf("qiu.png");
    plate_ = Plate::create(picture("hengtiao.png"));
    // The walls are laid out from the brick's width, so play cannot be set up without it; a
    // missing strip is tolerated and counts as height 0.
    if (!plate_ || brickSize_.width <= 0 || ballSize_.width <= 0) {
        ENGINE_WARN("MiniGameBreakOutScene: the paddle, a brick or the ball is missing");
        return false;
    }
    plateSize_ = plate_->getContentSize();
    // The paddle rests on the floor strip: a strip 10 high and a paddle 20 high put its centre at
    // y 20.
    plate_->setPosition(160, stripSize_.height + plateSize_.height / 2);
    addChild(plate_, kPlateZ);
    ballStartY_ = stripSize_.height + plateSize_.height * 0.8f;

    // Fitted like every game's layer: the full window on a phone, the 320 x 480 frame scaled
    // into a lower or wider window, so the wall never reaches down to the paddle.
    MiniGameUtil::scaleLayerToMiddleBottom(this, kMiniGameSizeDevice);
    float fit = ZRUtilities::calculateFitScaleTimes(kMiniGameSizeDevice);
    float height = engine::Director::instance().winSize().height / (fit > 0 ? fit : 1);
    float barBottom = kDisplayBarOffset + uiHeight("gamebar1.png");
    // The play area is exactly as wide as the brick grid and centred in 320 points: bricks 24 wide
    // give 288, from x 16 to 304.
    walls_.left = (320 - breakout::kColumns * brickSize_.width) / 2;
    walls_.right = walls_.left + breakout::kColumns * brickSize_.width;
    // With a height of 480, a bar 40 high and a strip 10 high, the second value is 120, which
    // beats 100, so the top is at 360.
    walls_.top = height - std::max(kTopGap, barBottom + stripSize_.height);
    walls_.floor = stripSize_.height;
    // Bricks at or above this line drop no props; with the top at 360 and bricks 12 high it lies
    // at 288.
    propThreshold_ = walls_.top - 6 * brickSize_.height;

    // The order matters: the ball needs the paddle's place and the measured sizes, and the bricks
    // need walls_ and the colour slots that confirmColorId fills.
    AddBallToScene();
    confirmColorId();
    InitBrickMatrix();

    float sh = stripSize_.height;
    float sideLength = walls_.top - ballStartY_ + 2 * sh;
    float sideMiddle = ballStartY_ + sideLength / 2;
    struct Wall {
        engine::Vec2 at;
        bool side;
        float scaleY;
    };
    const Wall walls[] = {{{160, walls_.top}, false, 2},
                          {{160, sh / 2}, false, 1},
                          {{walls_.left - sh, sideMiddle}, true, 2},
                          {{walls_.right + sh, sideMiddle}, true, 2}};
    for (const Wall& w : walls) {
        engine::Sprite* strip = engine::Sprite::create(picture("tiao.png"));
        if (!strip) continue;
        strip->setPosition(w.at);
        strip->setScaleY(w.scaleY);
        if (w.side) {
            // Turned by 90 degrees, the strip's x scale sets its height on screen, so it is
            // stretched to the side length with some to spare.
            strip->setRotation(90);
            if (stripSize_.width > 0) strip->setScaleX(sideLength / stripSize_.width + 3);
        }
        addChild(strip, kWallZ);
    }

    // One sprite of each kind is made here and used again for every drop. Either may be null, so
    // the methods that use them test for it.
    extraProp_ = PropElement::create(picture("daoju3.png"), PropElement::kExtraBall);
    rocketProp_ = PropElement::create(picture("daoju1.png"), PropElement::kRocketProp);
    for (PropElement* prop : {extraProp_, rocketProp_}) {
        if (!prop) continue;
        prop->setVisible(false);
        addChild(prop, kPropZ);
    }

    scheduleUpdate();
    setTouchMode(TouchMode::AllAtOnce);
    setTouchEnabled(true);
    return true;
}

// Deals the numbers 1 to 5 to the five slots in random order without repeats.
void MiniGameBreakOutScene::confirmColorId() {
    bool used[5] = {};
    for (int slot = 0; slot < 5; ++slot) {
        int v = -1;
        for (int draw = 0; draw < kColourDraws && v < 0; ++draw) {
            int candidate = createRandomInt(0, 4);
            if (!used[candidate]) v = candidate;
        }
        // Reached with v still negative only if every draw hit a used colour. At most four are
        // used by then, so a free one is found and v is a valid index below.
        for (int c = 0; v < 0 && c < 5; ++c)
            if (!used[c]) v = c;
        used[v] = true;
        colorSlots_[slot] = v + 1;
    }
}

bool MiniGameBreakOutScene::isExistBrick(int layout, int row, int column) const {
    return breakout::hasBrick(layout, row, column);
}

int MiniGameBreakOutScene::getColorMatrixId(int layout, int row, int column) const {
    return getColorSlot(breakout::colourCode(layout, row, column));
}

void MiniGameBreakOutScene::InitBrickMatrix() {
    layout_ = createRandomInt(0, breakout::kLayoutCount - 1);
    for (int i = 0; i < breakout::layoutRows(layout_); ++i) {
        for (int j = 0; j < breakout::kColumns; ++j) {
            if (!isExistBrick(layout_, i, j)) continue;
            char name[32];
            std::snprintf(name, sizeof name, "zhuankuai%d.png", getColorMatrixId(layout_, i, j));
            Brick* brick = Brick::create(picture(name));
            if (!brick) continue;
            // With left 16, top 360 and bricks of 24 by 12, the first brick's centre is at (28,
            // 348), which leaves half a brick's height free under the top wall.
            brick->setPosition(walls_.left + (j + 0.5f) * brickSize_.width,
                               walls_.top - brickSize_.height / 2 - (i + 0.5f) * brickSize_.height);
            addChild(brick, kBrickZ);
            // Counted only once the brick is really in the scene; counting one that failed to load
            // would keep the play from ending when the wall is cleared.
            ++bricksLeft_;
        }
    }
}

void MiniGameBreakOutScene::AddBallToScene() {
    Ball* ball = Ball::create(picture("qiu.png"));
    if (!ball) return;
    float x = plate_ ? plate_->getPosition().x : 160;
    // The paddle's top is at the strip's height plus its own, so the ball starts with its lower
    // edge a tenth of its height clear of it.
    ball->setPosition(x, stripSize_.height + plateSize_.height + ballSize_.height * 0.6f);
    // Half the balls go up to the right and half up to the left, and the two ranges leave out
    // straight up and level flight.
    int degrees = createRandomInt(0, 99) < 50 ? createRandomInt(25, 75) : createRandomInt(115, 165);
    ball->aim(static_cast<float>(degrees));
    // ballsCreated_ does not go down when a ball is lost, so a tag is not given out twice.
    addChild(ball, kBallZ, kFirstBallTag + ballsCreated_);
    ++ballsCreated_;
    ++ballsAlive_;
}

// Lost balls stay in the scene as hidden children and are listed too, so callers test isLost. The
// list is a copy, which lets a caller add or remove children while walking it.
std::vector<Ball*> MiniGameBreakOutScene::balls() const {
    std::vector<Ball*> out;
    for (engine::Node* n : getChildren())
        if (auto* ball = dynamic_cast<Ball*>(n)) out.push_back(ball);
    return out;
}

std::vector<Brick*> MiniGameBreakOutScene::bricks() const {
    std::vector<Brick*> out;
    for (engine::Node* n : getChildren())
        if (auto* brick = dynamic_cast<Brick*>(n)) out.push_back(brick);
    return out;
}

// The flag and the tagged child must change together: with the flag down a rocket is not found
// even if it is still in the scene.
PropElement* MiniGameBreakOutScene::getRocket() const {
    return rocketInPlay_ ? dynamic_cast<PropElement*>(getChildByTag(kRocketTag)) : nullptr;
}

void MiniGameBreakOutScene::update(float) {
    if (state_ == kEnded) return;
    if (state_ == kEnding) {
        endPlay();
        return;
    }
    stepPlay();
    if (display_) display_->getScoreAndTimer(0, score_);
    // Losing the last ball and clearing the last brick end the play in the same way.
    if (ballsAlive_ <= 0 || bricksLeft_ <= 0) state_ = kEnding;
}

void MiniGameBreakOutScene::stepPlay() {
    // Sub-steps short enough that no ball passes through a brick, the paddle or a wall between
    // two tests, whatever its speed.
    float fastest = 0;
    for (Ball* ball : balls())
        if (!ball->isLost())
            fastest =
                std::max({fastest, std::fabs(ball->getXSpeed()), std::fabs(ball->getYSpeed())});
    // Half the smallest size is the longest move allowed. If that size is 10 the limit is 5: a
    // speed of 4 takes one step, a speed of 12 takes three steps of a third each.
    float longest =
        std::min({ballSize_.width, ballSize_.height, brickSize_.height, plateSize_.height}) / 2;
    int steps = longest > 0 ? std::max(1, static_cast<int>(std::ceil(fastest / longest))) : 1;
    for (int s = 0; s < steps; ++s) {
        moveBalls(1.0f / steps);
        bounceOffPaddle();
        breakBricks(false);
    }
    // The rocket moves once a frame, after the balls, and its bricks are tested in a separate pass
    // because they drop no props.
    RocketProcess();
    breakBricks(true);
    updateProps();
}

void MiniGameBreakOutScene::moveBalls(float fraction) {
    for (Ball* ball : balls()) {
        if (ball->isLost()) continue;
        ball->SetBallPostion(walls_, fraction);
        // The ball was not lost before the move, so each loss is taken off the count once.
        if (ball->isLost()) --ballsAlive_;
    }
}

void MiniGameBreakOutScene::bounceOffPaddle() {
    if (!plate_) return;
    float plateTop = plate_->getPosition().y + plateSize_.height / 2;
    for (Ball* ball : balls()) {
        if (ball->isLost() || !meets(ball, plate_)) continue;
        // A ball whose centre is above the paddle's top bounces; one that meets the paddle lower
        // down, from the side, is lost.
        if (ball->getPosition().y > plateTop) {
            // Only a falling ball turns; one already on its way up stays so.
            if (ball->getYSpeed() < 0) ball->flipY();
            // The small lift helps the ball clear the paddle, so the next test is less likely to
            // meet it again.
            ball->setPositionY(ball->getPosition().y + ballSize_.height * 0.1f);
        } else {
            ball->lose();
            --ballsAlive_;
        }
    }
}

void MiniGameBreakOutScene::breakBricks(bool withRocket) {
    PropElement* rocket = withRocket ? getRocket() : nullptr;
    // A rocket still on the paddle breaks nothing.
    if (withRocket && (!rocket || rocket->getRocketState() != PropElement::kFlying)) return;
    std::vector<Ball*> live;
    if (!withRocket)
        for (Ball* ball : balls())
            if (!ball->isLost()) live.push_back(ball);
    std::vector<bool> flipX(live.size()), flipY(live.size());
    std::vector<Brick*> broken;
    for (Brick* brick : bricks()) {
        if (brick->isBroken()) continue;
        bool hit = false;
        if (rocket) {
            hit = meets(rocket, brick);
        } else {
            float by = brick->getPosition().y;
            for (size_t i = 0; i < live.size(); ++i) {
                if (!meets(live[i], brick)) continue;
                float y = live[i]->getPosition().y;
                // The ball's centre against the brick's height picks the axis. For a brick centred
                // at 300 and 12 high, a ball at 308 came from above and flips y, while one at 303
                // came from the side and flips x.
                if (y > by + brickSize_.height / 2 || y < by - brickSize_.height / 2)
                    flipY[i] = true;
                else
                    flipX[i] = true;
                hit = true;
            }
        }
        if (hit && brick->breakOnce()) broken.push_back(brick);
    }
    // Each ball turns once per axis however many bricks it met, so a ball between two bricks
    // bounces instead of flipping twice and running on.
    for (size_t i = 0; i < live.size(); ++i) {
        if (flipX[i]) live[i]->flipX();
        if (flipY[i]) live[i]->flipY();
    }
    // Bricks are taken away only after all tests are done. CreateProp comes before the removal
    // because it reads the brick's position.
    for (Brick* brick : broken) {
        if (!rocket) CreateProp(brick);
        brick->removeFromParent();
        --bricksLeft_;
        ++score_;
    }
}

void MiniGameBreakOutScene::CreateProp(const Brick* brick) {
    if (brick->getPosition().y >= propThreshold_) return;
    if (extraLeft_ <= 0 && rocketLeft_ <= 0) return;
    int a = createRandomInt(0, 99);
    // Rolls of 0 to 60 drop nothing. With both kinds left, 61 to 75 prefers the rocket and 76 to
    // 99 the extra ball, and each falls back on the other kind if its own is not free.
    if (a <= 60) return;
    bool extraFree = extraProp_ && !extraProp_->isActive();
    // A rocket on the paddle or in flight also blocks a new rocket prop, since only one can be in
    // play.
    bool rocketFree = rocketProp_ && !rocketProp_->isActive() && !rocketInPlay_;
    int kind = 0;
    if (extraLeft_ > 0 && rocketLeft_ > 0) {
        if (a >= 76)
            kind = extraFree ? PropElement::kExtraBall : rocketFree ? PropElement::kRocketProp : 0;
        else
            kind = rocketFree ? PropElement::kRocketProp : extraFree ? PropElement::kExtraBall : 0;
    } else if (extraLeft_ > 0) {
        kind = extraFree ? PropElement::kExtraBall : 0;
    } else {
        kind = rocketFree ? PropElement::kRocketProp : 0;
    }
    if (kind) dropProp(kind, brick->getPosition());
}

void MiniGameBreakOutScene::dropProp(int kind, engine::Vec2 at) {
    PropElement* prop = kind == PropElement::kExtraBall ? extraProp_ : rocketProp_;
    if (!prop) return;
    prop->setPosition(at);
    prop->setVisible(true);
    prop->setActive(true);
    prop->setSpeed(kPropFallSpeed);
    // The stock goes down on the drop, not on the catch, so a missed prop is spent as well.
    if (kind == PropElement::kExtraBall)
        --extraLeft_;
    else
        --rocketLeft_;
}

void MiniGameBreakOutScene::updateProps() {
    // With no ball left the props stop, so a late catch cannot add a ball to a play that is about
    // to end.
    if (ballsAlive_ <= 0 || !plate_) return;
    for (PropElement* prop : {extraProp_, rocketProp_}) {
        if (!prop || !prop->isActive()) continue;
        // A missed prop stays active below the screen, so its kind drops no more; it stops
        // there rather than falling for ever.
        if (prop->getPosition().y < -prop->getContentSize().height) continue;
        prop->setPositionY(prop->getPosition().y - prop->getSpeed());
        // The prop's centre must still be above 80 percent of the paddle's height: for a paddle 20
        // high, above y 16.
        if (meets(prop, plate_) && prop->getPosition().y > plateSize_.height * 0.8f)
            catchProp(prop);
    }
}

void MiniGameBreakOutScene::catchProp(PropElement* prop) {
    // Clearing the active flag makes this sprite free for another drop of its kind.
    prop->setActive(false);
    prop->setVisible(false);
    if (prop->getKind() == PropElement::kExtraBall) {
        AddBallToScene();
        return;
    }
    if (rocketInPlay_) return;
    PropElement* rocket = PropElement::create(picture("daoju2.png"), PropElement::kRocket);
    if (!rocket) return;
    rocket->setRocketState(PropElement::kOnPaddle);
    rocket->setSpeed(kRocketClimbSpeed);
    rocket->setPosition(plate_->getPosition().x,
                        plateSize_.height + rocket->getContentSize().height * 0.5f);
    addChild(rocket, kPropZ, kRocketTag);
    // Raised only after the tagged child is added, as getRocket relies on both; a rocket that
    // could not be made leaves the flag down.
    rocketInPlay_ = true;
}

void MiniGameBreakOutScene::RocketProcess() {
    PropElement* rocket = getRocket();
    if (!rocket) return;
    if (rocket->getRocketState() == PropElement::kOnPaddle) {
        // Until it is fired, the rocket follows the paddle sideways.
        if (plate_) rocket->setPositionX(plate_->getPosition().x);
        return;
    }
    rocket->setPositionY(rocket->getPosition().y + rocket->getSpeed());
    // The flight ends 48 points above the top wall, past every brick. Clearing the flag lets
    // another rocket prop drop.
    if (rocket->getPosition().y > walls_.top + kDesignHeight * 0.1f) {
        rocket->removeFromParent();
        rocketInPlay_ = false;
    }
}

void MiniGameBreakOutScene::touchesBegan(engine::TouchSet& touches, engine::Event*) {
    if (state_ != kPlaying) return;
    for (engine::Touch* touch : touches) {
        engine::Vec2 p = convertToNodeSpace(touch->location());
        PropElement* rocket = getRocket();
        // Firing takes a touch above y 144; lower touches just steer the paddle.
        if (rocket && p.y > kFireAbove && rocket->getRocketState() == PropElement::kOnPaddle)
            rocket->setRocketState(PropElement::kFlying);
        // Gives touchesMoved its starting point, so the paddle does not jump to the finger when a
        // drag begins.
        lastTouch_ = p;
    }
}

void MiniGameBreakOutScene::touchesMoved(engine::TouchSet& touches, engine::Event*) {
    if (state_ != kPlaying || !plate_) return;
    for (engine::Touch* touch : touches) {
        engine::Vec2 p = convertToNodeSpace(touch->location());
        // The paddle moves by as much as the finger does: from x 160, a drag from 100 to 110 takes
        // it to 170.
        float x = plate_->getPosition().x + (p.x - lastTouch_.x);
        // The limits are for the centre: walls at 16 and 304 with a paddle 60 wide allow 46 to
        // 274.
        x = std::clamp(x, walls_.left + plateSize_.width / 2, walls_.right - plateSize_.width / 2);
        plate_->setPositionX(x);
        // Updated even when the paddle is held at a wall, so it moves back as soon as the finger
        // turns round.
        lastTouch_ = p;
    }
}

void MiniGameBreakOutScene::endPlay() {
    // Set first, so update returns at once from now on and the panel is asked for a single time.
    state_ = kEnded;
    if (engine::Node* parent = getParent()) {
        if (engine::Node* over = MiniGameGameOver::scene(this)) {
            parent->addChild(over, kMiniGameOverlayZ);
        } else {
            ENGINE_WARN("MiniGameBreakOutScene: no game-over panel; showing the result");
            ToResult();
        }
    }
    if (display_) display_->KeyAndKeyEffectEnd();
}

void MiniGameBreakOutScene::ToResult() {
    // Record and coins are worked out before the panel is checked, so a panel that cannot be shown
    // does not skip them. The new best_ is the one the panel gets.
    best_ = miniGameRecordHighScore(kMiniGameBreakOut, score_, best_);
    int coins = miniGameCoinsForScore(kMiniGameBreakOut, score_);
    engine::Scene* running = engine::Director::instance().getRunningScene();
    engine::Node* result = MiniGameResult::scene(score_, coins, best_);
    if (!running || !result) {
        ENGINE_WARN("MiniGameBreakOutScene: the result cannot be shown");
        return;
    }
    running->addChild(result, kMiniGameOverlayZ);
}
