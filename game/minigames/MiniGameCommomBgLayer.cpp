/*
 * Builds a game's status display once and then redraws it from two stored numbers. creatUILayer
 * sets the timer options and runs init, which adds the timer if asked for and then either the
 * key-run row or the plain score row, depending on whether a current reward record exists.
 * getScoreAndTimer only stores the values; update turns them into label text, ticking sounds and
 * bar progress. In a key run update also drives keyState_, which ProgressBarProcess starts at the
 * target and KeyAndKeyEffectEnd stops for good.
 */
#include "game/minigames/MiniGameCommomBgLayer.h"

#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/stage/Director.h"
#include "game/app/GameConstants.h"
#include "game/app/MiniGameSharedService.h"
#include "game/app/MiniGameUtil.h"
#include "game/minigames/MiniGameGlobals.h"
#include "game/minigames/MiniGameOverlayKit.h"
#include "game/minigames/MiniGamePause.h"

namespace {
// The size the layout fractions refer to: a piece at H * 0.847f - kRowY sits at 406.56 - 20 =
// 386.56.
constexpr float W = 320;
constexpr float H = 480;
constexpr int kRowY = 20;  // the timer and score rows sit this far under their fractions
}  // namespace

MiniGameCommomBgLayer* MiniGameCommomBgLayer::creatUILayer(bool showTimer, int initialTime) {
    auto* layer = new MiniGameCommomBgLayer();
    // Both values must be set before init, because buildTimer reads them to decide on the timer
    // and its first text.
    layer->showTimer_ = showTimer;
    layer->time_ = initialTime;
    if (!layer->init()) {
        delete layer;
        ENGINE_WARN("MiniGameCommomBgLayer: the display could not be built");
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool MiniGameCommomBgLayer::init() {
    if (!engine::Layer::init()) return false;
    displayLayer_ = engine::Layer::create();
    if (!displayLayer_) return false;
    MiniGameUtil::scaleLayerToMiddleTop(displayLayer_, kMiniGameSizeDevice);
    addChild(displayLayer_, 5);

    engine::Sprite* bar = minigamekit::topBar("gamebar1.png", 70);
    if (!bar) return false;
    displayLayer_->addChild(bar);
    float barWidth = bar->getContentSize().width;
    engine::ImageMenuItem* pause = minigamekit::uiButton(
        "pause1.png", "pause2.png", engine::MenuItem::bind(this, &MiniGameCommomBgLayer::Pause));
    if (!pause) return false;
    engine::Size p = pause->getContentSize();
    // Half the button's width in from the bar's right end, so the two right edges meet.
    pause->setPosition(barWidth - p.width / 2, p.height * 0.85f);
    minigamekit::menuAtOrigin(bar, {pause});

    if (showTimer_ && !buildTimer()) return false;
    // No reward record means there is no key to earn: the target bar and the key are not built,
    // and their pointers stay null.
    freePlay_ = MiniGameSharedService::getGameInstance()->getCurrentPropInfo() == nullptr;
    if (!(freePlay_ ? buildFreePlay(barWidth) : buildKeyRun(barWidth))) return false;

    // The banner strips come from the package's root and the UI folder.
    engine::Size win = engine::Director::instance().winSize();
    if (engine::Sprite* ad = engine::Sprite::create("ui_ad.png")) {
        engine::Size s = ad->getContentSize();
        ad->setPosition(W / 2, H - s.height / 2);
        // Stretches the strip's width only: a picture 320 wide in a window 640 wide gets a factor
        // of 2, while its height stays the same.
        if (s.width > 0) ad->setScaleX(win.width / s.width);
        displayLayer_->addChild(ad, 3);
    }
    if (engine::Sprite* add = minigamekit::topBar("ui_add.png", 50)) displayLayer_->addChild(add);

    scheduleUpdate();
    setTouchEnabled(true);
    return true;
}

// Maps the ten digits and nothing else. A minus sign would have no picture, which is why
// buildTimer and update leave the text alone for negative values.
MiniGameImageLabelSprite* MiniGameCommomBgLayer::digitLabel() {
    MiniGameImageLabelSprite* label = MiniGameImageLabelSprite::node();
    if (!label) return nullptr;
    for (int d = 0; d <= 9; ++d) {
        std::string digit = std::to_string(d);
        label->mapTextWithImageName(digit, MiniGameUtil::getUICommonPath("time_" + digit + ".png"));
    }
    return label;
}

bool MiniGameCommomBgLayer::buildTimer() {
    engine::Sprite* back = minigamekit::uiSprite("time2.png");
    if (!back) return false;
    float w = back->getContentSize().width;
    back->setPosition(w * 0.5f, H * 0.847f - kRowY);
    displayLayer_->addChild(back);
    if (engine::Sprite* front = minigamekit::uiSprite("time1.png")) {
        front->setPosition(w * 0.5f, H * 0.86f - kRowY);
        displayLayer_->addChild(front);
    }
    if (engine::Sprite* mark = minigamekit::uiSprite("time_10.png")) {
        mark->setPosition(w * 0.35f, H * 0.834f - kRowY);
        displayLayer_->addChild(mark);
    }
    timerLabel_ = digitLabel();
    if (!timerLabel_) return false;
    timerLabel_->setPosition(w * 0.515f, H * 0.819f - kRowY);
    displayLayer_->addChild(timerLabel_);
    char text[16];
    // Pads to two digits: 7 becomes "07" and 45 stays "45". update uses the same form, so its
    // comparison finds this first text unchanged.
    std::snprintf(text, sizeof text, time_ >= 0 && time_ <= 9 ? "0%d" : "%d", time_);
    if (time_ >= 0)
        timerLabel_->setTextWithSpace(text, 0, kMiniGameImageLabelSpriteFile,
                                      kMiniGameImageLabelSpriteAlignLeft);
    return true;
}

// The frame and the score box are optional and are skipped if their picture is missing. The score
// label, the track, the bar and the key icon are required, and a missing one makes init fail.
bool MiniGameCommomBgLayer::buildKeyRun(float barWidth) {
    if (engine::Sprite* frame = minigamekit::uiSprite("sc2.png")) {
        frame->setPosition(W * 0.56f, H * 0.847f - kRowY);
        if (barWidth > 0) frame->setScaleX(320 / barWidth);
        displayLayer_->addChild(frame);
    }
    if (engine::Sprite* box = minigamekit::uiSprite("sc1.png")) {
        box->setPosition(W * 0.35f, H * 0.86f - kRowY);
        displayLayer_->addChild(box);
    }
    scoreLabel_ = digitLabel();
    if (!scoreLabel_) return false;
    scoreLabel_->setPosition(W * 0.34f, H * 0.819f - kRowY);
    displayLayer_->addChild(scoreLabel_);

    engine::Sprite* track = minigamekit::uiSprite("jdt4.png");
    if (!track) return false;
    engine::Vec2 trackAt(W * 0.61f, H * 0.84f - kRowY);
    track->setPosition(trackAt);
    displayLayer_->addChild(track);
    // The same picture again at z-order 2, so it is drawn over the track and the bar inside it.
    if (engine::Sprite* cover = minigamekit::uiSprite("jdt4.png")) {
        cover->setPosition(trackAt);
        displayLayer_->addChild(cover, 2);
    }
    progressBar_ = engine::ProgressBar::create(minigamekit::uiSprite("jdt5.png"));
    if (!progressBar_) return false;
    // The bar is a child of the track and starts at its lower left corner. The midpoint at the
    // left and a change rate along x alone make it grow from left to right, so 50 percent shows
    // the left half.
    progressBar_->setAnchorPoint({0, 0});
    progressBar_->setPosition(0, 0);
    progressBar_->setMidpoint({0, 0});
    progressBar_->setBarChangeRate({1, 0});
    progressBar_->setPercentage(0);
    track->addChild(progressBar_);

    engine::Vec2 keyAt(W * 0.82f, H * 0.84f - kRowY);
    keyIcon_ = minigamekit::uiSprite("ui_ys_1.png");
    if (!keyIcon_) return false;
    keyIcon_->setPosition(keyAt);
    displayLayer_->addChild(keyIcon_);
    keySparkles_ = engine::ParticleSystem::create("keyEffect.plist");
    if (keySparkles_) {  // the sparkles are decoration; a missing description only logs
        keySparkles_->setPosition(keyAt);
        keySparkles_->setVisible(false);
        displayLayer_->addChild(keySparkles_, 2);
    }
    return true;
}

// Score only, in the middle of the row at x = 179.2. With no progress bar or key built, update
// stops after the labels in this mode.
bool MiniGameCommomBgLayer::buildFreePlay(float barWidth) {
    if (engine::Sprite* back = minigamekit::uiSprite("time2.png")) {
        back->setPosition(W * 0.56f, H * 0.847f - kRowY);
        if (barWidth > 0) back->setScaleX(320 / barWidth);
        displayLayer_->addChild(back);
    }
    if (engine::Sprite* box = minigamekit::uiSprite("sc1.png")) {
        box->setPosition(W * 0.56f, H * 0.86f - kRowY);
        displayLayer_->addChild(box);
    }
    scoreLabel_ = digitLabel();
    if (!scoreLabel_) return false;
    scoreLabel_->setPosition(W * 0.56f, H * 0.819f - kRowY);
    displayLayer_->addChild(scoreLabel_);
    return true;
}

// Stores the values despite its name. Nothing is drawn here, so several calls between two updates
// show only the last pair.
void MiniGameCommomBgLayer::getScoreAndTimer(int time, int score) {
    time_ = time;
    score_ = score;
}

void MiniGameCommomBgLayer::update(float) {
    if (showTimer_ && time_ >= 0 && timerLabel_) {
        // lastTick_ starts at 11 and only goes down, so the first tick comes when the time falls
        // to 10 and each lower value ticks once, however many frames it lasts. A time that rises
        // again stays silent until it drops below the lowest value already ticked.
        if (time_ < lastTick_) {
            minigamekit::playEffect("counter.mp3");
            lastTick_ = time_;
        }
        char text[16];
        std::snprintf(text, sizeof text, time_ <= 9 ? "0%d" : "%d", time_);
        // The glyphs are set again only when the text changes, not on every frame.
        if (timerLabel_->getText() != text)
            timerLabel_->setTextWithSpace(text, 0, kMiniGameImageLabelSpriteFile,
                                          kMiniGameImageLabelSpriteAlignLeft);
    }
    if (score_ >= 0 && scoreLabel_) {
        std::string text = std::to_string(score_);
        if (scoreLabel_->getText() != text)
            scoreLabel_->setTextWithSpace(text, 0, kMiniGameImageLabelSpriteFile,
                                          kMiniGameImageLabelSpriteAlignCenter);
    }
    if (freePlay_) return;
    // Runs before the key states, so the update that reaches the target also starts the first
    // wobble.
    if (score_ >= 0) ProgressBarProcess();

    // The key wobbles for 120 updates and rests for 80, over and over. A counter of 0 marks the
    // first update of a wobble, the one that starts the action. kKeyEnded matches neither branch,
    // so nothing moves after it.
    if (keyState_ == kKeyWobbling) {
        if (keyCounter_ == 0) startWobble();
        if (++keyCounter_ >= kWobbleFrames) {
            stopWobble();
            keyState_ = kKeyResting;
            keyCounter_ = 0;
        }
    } else if (keyState_ == kKeyResting) {
        if (++keyCounter_ >= kRestFrames) {
            // stopWobble leaves the key at the angle it had, and it keeps that tilt through the
            // rest. It is set upright here, and the next update tilts it again.
            if (keyIcon_) {
                keyIcon_->stopAllActions();
                keyIcon_->setRotation(0);
            }
            keyState_ = kKeyWobbling;
            keyCounter_ = 0;
        }
    }
}

void MiniGameCommomBgLayer::ProgressBarProcess() {
    if (freePlay_ || !progressBar_) return;
    int percentage = 100;  // a target not set yet counts as reached rather than dividing by 0
    // The division rounds down, so 299 of 300 gives 99 and 100 appears only once the target is
    // reached. The product is taken in long long because an int would overflow for scores above
    // about 21 million.
    if (targetScore > 0 && score_ < targetScore)
        percentage = static_cast<int>(static_cast<long long>(score_) * 100 / targetScore);
    if (percentage > 100) percentage = 100;
    progressBar_->setPercentage(static_cast<float>(percentage));
    // Only a waiting key is started. Later calls at 100 percent leave a running cycle or an ended
    // key alone.
    if (percentage == 100 && keyState_ == kKeyWaiting) {
        keyState_ = kKeyWobbling;
        keyCounter_ = 0;
    }
}

void MiniGameCommomBgLayer::startWobble() {
    if (!keyIcon_) return;
    if (engine::Texture* t =
            engine::TextureCache::instance().addImage(MiniGameUtil::getUICommonPath("ui_ys_2.png")))
        keyIcon_->setTexture(t);
    // Old actions are stopped first so that two swings cannot add up. From -20 degrees the key
    // turns by 40 to +20 and back, one swing every 0.2 s, until stopAllActions ends the endless
    // repeat.
    keyIcon_->stopAllActions();
    keyIcon_->setRotation(-20);
    keyIcon_->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::RotateBy::create(0.1f, 40), engine::RotateBy::create(0.1f, -40)})));
    if (keySparkles_) keySparkles_->setVisible(true);
}

void MiniGameCommomBgLayer::stopWobble() {
    if (keyIcon_) keyIcon_->stopAllActions();
    if (keySparkles_) keySparkles_->setVisible(false);
}

// May be called in any key state. kKeyEnded is final, since nothing here leads out of it, though
// the bar still follows the score.
void MiniGameCommomBgLayer::KeyAndKeyEffectEnd() {
    if (freePlay_) return;
    keyState_ = kKeyEnded;
    if (keyIcon_) {
        keyIcon_->stopAllActions();
        keyIcon_->setRotation(0);
    }
    if (keySparkles_) keySparkles_->setVisible(false);
}

void MiniGameCommomBgLayer::Pause(engine::Ref*) {
    // Stopped before the button sound is played, which would otherwise be cut off too.
    engine::AudioEngine::instance().stopAllEffects();
    minigamekit::playEffect("button.wav");
    engine::Scene* pause = MiniGamePause::scene();
    if (!pause) {
        ENGINE_WARN("MiniGameCommomBgLayer: the pause screen could not be built");
        return;
    }
    engine::Director::instance().pushScene(pause);
    // Set only after the push, so a pause screen that could not be built leaves the flag
    // unchanged.
    isPause_ = true;
}
