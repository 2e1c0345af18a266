/*
 * Plays a two-door sorting game in which every swipe becomes a short step driven by the frame
 * update. A drag that is long enough calls decide, which judges the front actor and sets busy_ and
 * phase_; the next ChangeSortArray starts the walk or the blink, and a later one settles the queue
 * and the score. While busy_ is set no further swipe is judged. GameTimeUpdate treats frames as
 * time and at the end hands over to the game-over panel, or straight to ToResult if there is none.
 * The layer, doors and queue must exist before updates and touches begin, so init enables those
 * last.
 */
#include "game/minigames/sorting/MiniGameSortingScene.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Layer.h"
#include "engine/stage/Director.h"
#include "engine/store/UserDefaults.h"
#include "game/app/GameConstants.h"
#include "game/app/GameKeys.h"
#include "game/app/MiniGameUtil.h"
#include "game/app/ZRUtilities.h"
#include "game/minigames/MiniGameBgLayer.h"
#include "game/minigames/MiniGameCommomBgLayer.h"
#include "game/minigames/MiniGameCountDownLayer.h"
#include "game/minigames/MiniGameGameOver.h"
#include "game/minigames/MiniGameGlobals.h"
#include "game/minigames/MiniGameResult.h"
#include "game/minigames/MiniGameSceneKit.h"

namespace {
constexpr float kWidth = 320;
constexpr float kHeight = 480;
// Comes to 16 units of the queue layer (320 x 0.05). A drag has to go beyond it, so exactly 16
// does nothing.
constexpr float kSwipeDistance = kWidth * 0.05f;
constexpr float kMoveSeconds = 0.25f;
constexpr int kOverlayZ = 10;
// Draws before the repeat rule gives up on chance and takes the next picture.
constexpr int kMaxDraws = 100;

std::string picturePath(int picture) {
    char name[16];
    std::snprintf(name, sizeof name, "d%d.png", picture);
    return MiniGameUtil::getSortingPath(name);
}
}  // namespace

SortActor* SortActor::create(int picture, const engine::Vec2& position) {
    SortActor* actor = engine::createAutoreleased<SortActor>();
    if (!actor || !actor->initWithPicture(picture, position)) {
        ENGINE_WARN("SortActor: character %d cannot be built", picture);
        return nullptr;
    }
    return actor;
}

// Position and actions go to picture_, not to the actor node around it, so code that places or
// moves a character has to work through getPicture().
bool SortActor::initWithPicture(int picture, const engine::Vec2& position) {
    pictureNumber_ = picture;
    kind_ = kindForPicture(picture);
    picture_ = engine::Sprite::create(picturePath(picture));
    shadow_ = engine::Sprite::create(MiniGameUtil::getSortingPath("yy.png"));
    if (!picture_ || !shadow_) return false;
    picture_->setAnchorPoint({0.5f, 0.5f});
    picture_->setPosition(position);
    engine::Size p = picture_->getContentSize();
    // Measured in the picture's own space, so the shadow follows it as it walks. For a 100 x 80
    // picture this is (65, -0.8).
    shadow_->setPosition(p.width * 0.65f, -0.01f * p.height);
    picture_->addChild(shadow_, -1);
    addChild(picture_);

    // A character takes two consecutive files: number 5 alternates d5.png and d6.png every 0.1 s.
    // The walk is optional; if a frame fails to load, the picture stays still and the actor is
    // still valid.
    engine::Animation* walk = engine::Animation::create();
    if (walk && walk->addSpriteFrameWithFileName(picturePath(picture)) &&
        walk->addSpriteFrameWithFileName(picturePath(picture + 1))) {
        walk->setDelayPerUnit(0.1f);
        if (engine::Animate* animate = engine::Animate::create(walk))
            picture_->runAction(engine::RepeatForever::create(animate));
    }
    return true;
}

engine::Scene* MiniGameSortingScene::scene() {
    return assembleGameScene<MiniGameSortingScene>({"MiniGameSortingScene",
                                                    MiniGameUtil::getSortingPath("bj.png"), -2, 0,
                                                    true, 45, 45, MiniGameOpening::CountDown});
}

MiniGameSortingScene* MiniGameSortingScene::create() {
    return engine::createAutoreleased<MiniGameSortingScene>();
}

bool MiniGameSortingScene::init() {
    if (!MiniGameBaseLayer::init()) return false;
    size_ = engine::Size(kWidth, kHeight);
    best_ = engine::UserDefaults::instance().getIntegerForKey(GameKeys::kSortHighScore);
    paused_ = kPlaying;
    total_ = kTotalFrames;
    elapsed_ = 0;
    score_ = 0;
    busy_ = swiped_ = correct_ = false;
    phase_ = phaseCounter_ = 0;
    lastPicture_ = repeatCount_ = 0;

    engine::Layer* queueLayer = engine::Layer::create();
    if (!queueLayer) return false;
    // Touches are converted into this layer's coordinates, so slots, doors and swipes can all use
    // 320 x 480 numbers whatever scaling is applied here.
    MiniGameUtil::scaleLayerToMiddleTop(queueLayer, size_);
    addChild(queueLayer, 1);
    queueLayer_ = queueLayer;

    menDoorSprite_ = engine::Sprite::create(MiniGameUtil::getSortingPath("men.png"));
    womenDoorSprite_ = engine::Sprite::create(MiniGameUtil::getSortingPath("women.png"));
    if (!menDoorSprite_ || !womenDoorSprite_) return false;  // no doors, nothing to sort into
    float doorWidth = menDoorSprite_->getContentSize().width;
    // The two points mirror each other about the middle: a door 100 wide gives x 42 and 278, both
    // at y 91.2. The width of the men's picture serves for both.
    menDoor_ = engine::Vec2(doorWidth * 0.42f, kHeight * 0.19f);
    womenDoor_ = engine::Vec2(kWidth - doorWidth * 0.42f, kHeight * 0.19f);

    InitSortArray();
    // SortInitOneActor skips an actor that cannot be built, so a short count is the only sign of
    // failure here. The game refuses to start with gaps in the queue.
    if (queue_.count() != kQueueLength) return false;
    menDoorSprite_->setPosition(menDoor_);
    womenDoorSprite_->setPosition(womenDoor_);
    queueLayer_->addChild(menDoorSprite_);
    queueLayer_->addChild(womenDoorSprite_);

    scheduleUpdate();
    setTouchEnabled(true);
    return true;
}

void MiniGameSortingScene::goStart() {
    paused_ = kPlaying;
}

void MiniGameSortingScene::InitSortArray() {
    leftKind_ = 0;
    rightKind_ = 1;
    for (int slot = 0; slot < kQueueLength; ++slot) SortInitOneActor(slot);
}

int MiniGameSortingScene::confirmNameId() {
    int a = createRandomInt(0, 99);
    if (a < 25) return 1;
    if (a < 50) return 3;
    if (a < 75) return 5;
    return 7;
}

int MiniGameSortingScene::ConfirmActorId() {
    // After 5, 5, 5 the count stands at kMaxRepeats, so another 5 is thrown away and drawn again,
    // while a 1 is taken and restarts the count at 1. lastPicture_ begins at 0, which no draw
    // yields, so the first draw is accepted at once.
    for (int draw = 0; draw < kMaxDraws; ++draw) {
        int b = confirmNameId();
        if (b != lastPicture_) {
            lastPicture_ = b;
            repeatCount_ = 1;
            return b;
        }
        if (repeatCount_ < kMaxRepeats) {
            ++repeatCount_;
            return b;
        }
    }
    // Chance keeps repeating itself: the next picture round the four breaks the run.
    lastPicture_ = lastPicture_ % 7 + 2;
    repeatCount_ = 1;
    return lastPicture_;
}

void MiniGameSortingScene::SortInitOneActor(int slot) {
    if (!queueLayer_) return;
    int b = ConfirmActorId();
    SortActor* actor = SortActor::create(b, engine::Vec2());
    if (!actor) return;  // logged; the queue goes on without it
    // Slots stack up by one and a half picture heights.
    float height = actor->getPicture()->getContentSize().height;
    // Set only now because the spacing depends on the loaded picture. A height of 80 puts slots 0,
    // 1 and 2 at y 96, 216 and 336.
    actor->getPicture()->setPosition(kWidth * 0.46f, kHeight * 0.2f + slot * height * 1.5f);
    queueLayer_->addChild(actor, 1);
    queue_.add(actor);
}

void MiniGameSortingScene::touchesBegan(engine::TouchSet& touches, engine::Event*) {
    if (!queueLayer_ || !touches.first()) return;
    touchStart_ = ZRUtilities::getLocationByTouchesInNode(touches, queueLayer_);
}

void MiniGameSortingScene::touchesMoved(engine::TouchSet& touches, engine::Event*) {
    // swiped_ allows one decision per touch, and busy_ holds off new ones during a step. A finger
    // put down during a step can still decide once it ends, because touchesBegan records the start
    // regardless.
    if (busy_ || swiped_ || paused_ != kPlaying || !queueLayer_ || !touches.first()) return;
    engine::Vec2 p = ZRUtilities::getLocationByTouchesInNode(touches, queueLayer_);
    float dx = p.x - touchStart_.x;
    // The start of the drag must lie below y 240; where the finger goes afterwards does not
    // matter.
    if (std::fabs(dx) <= kSwipeDistance || touchStart_.y >= kHeight * 0.5f) return;
    decide(dx > 0);
}

// Only records the verdict and the door; the queue is left alone until ChangeSortArray runs. With
// an empty queue it returns before setting any flag, so the swipe has no effect.
void MiniGameSortingScene::decide(bool toRight) {
    SortActor* front = actorAt(0);
    if (!front) return;
    int kind = front->getKind();
    correct_ = toRight ? kind == rightKind_ : kind == leftKind_;
    targetPoint_ = toRight ? womenDoor_ : menDoor_;
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    if (correct_) {
        char sound[24];
        std::snprintf(sound, sizeof sound, "slRight%d.mp3", createRandomInt(1, 3));
        audio.playEffect(sound);
    } else {
        audio.playEffect("slWrong.mp3");
    }
    phase_ = 1;
    busy_ = true;
    swiped_ = true;
}

void MiniGameSortingScene::touchesEnded(engine::TouchSet&, engine::Event*) {
    swiped_ = false;
}

void MiniGameSortingScene::touchesCancelled(engine::TouchSet&, engine::Event*) {
    swiped_ = false;
}

void MiniGameSortingScene::update(float) {
    // Time goes first. On the last frame endPlay clears busy_, so the step below does nothing: an
    // unfinished walk earns no point, and the result matches the score last sent to the display.
    GameTimeUpdate();
    ChangeSortArray();
}

void MiniGameSortingScene::GameTimeUpdate() {
    if (paused_ != kPlaying) return;
    ++elapsed_;
    if (display_) display_->getScoreAndTimer(remainingSeconds(), score_);
    if (elapsed_ >= total_) endPlay();
}

void MiniGameSortingScene::endPlay() {
    // Set before the panel is made, so the clock and swipes stop and endPlay is not entered again
    // on the next frame.
    paused_ = kFinished;
    busy_ = false;
    if (engine::Node* parent = getParent()) {
        if (engine::Node* over = MiniGameGameOver::scene(this)) {
            parent->addChild(over, kOverlayZ);
        } else {
            ENGINE_WARN("MiniGameSortingScene: no game-over panel; showing the result");
            ToResult();
        }
    }
    if (display_) display_->KeyAndKeyEffectEnd();
}

void MiniGameSortingScene::ChangeSortArray() {
    // paused_ is not consulted, so a step already under way finishes even if the clock is halted
    // meanwhile.
    if (!busy_) return;
    SortActor* front = actorAt(0);
    if (!front) {
        busy_ = correct_ = false;
        phase_ = 0;
        return;
    }
    if (phase_ == 1) {
        if (correct_) {
            // The newcomer must join before the loop so that it moves with the rest. Slot 4 starts
            // it well above the queue: at height 80 it goes from y 576, off the 480 screen, down
            // to 336.
            SortInitOneActor(kQueueLength + 1);
            // targetPoint_ is passed down the line: the front picture gets the door, and each one
            // after it gets the spot of the picture ahead. Spots are read from current positions,
            // so earlier moves must have ended.
            for (size_t i = 0; i < queue_.count(); ++i) {
                engine::Sprite* picture = queue_.at(i)->getPicture();
                engine::Vec2 before = picture->getPosition();
                picture->runAction(engine::MoveTo::create(kMoveSeconds, targetPoint_));
                targetPoint_ = before;
            }
        } else {
            front->getPicture()->runAction(engine::Blink::create(kMoveSeconds, 5));
        }
        phase_ = 2;
        phaseCounter_ = 0;
        return;
    }
    // 15 updates at 60 a second match the 0.25 s of the walk and the blink. Change kStepFrames and
    // kMoveSeconds together, or the front actor could vanish in mid-walk.
    if (phase_ != 2 || ++phaseCounter_ < kStepFrames) return;
    if (correct_) {
        queue_.removeAt(0);
        front->removeFromParent();
        ++score_;
        correct_ = false;
    }
    // A wrong answer arrives here with the queue unchanged, so the same character is still in
    // front and the cost is just the wait.
    busy_ = false;
    phase_ = 0;
}

void MiniGameSortingScene::ToResult() {
    // Done before the result panel is built, so the score is handed in even when the panel cannot
    // be shown.
    best_ = miniGameRecordHighScore(kMiniGameSorting, score_, best_);
    int coins = miniGameCoinsForScore(kMiniGameSorting, score_);
    engine::Scene* running = engine::Director::instance().getRunningScene();
    engine::Node* result = MiniGameResult::scene(score_, coins, best_);
    if (!running || !result) {
        ENGINE_WARN("MiniGameSortingScene: the result cannot be shown");
        return;
    }
    running->addChild(result, kOverlayZ);
}
