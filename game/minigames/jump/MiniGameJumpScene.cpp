/*
 * Runs a play from the tap to the result. init builds the backgrounds and the game layer, goStart
 * asks the jumper to leap, and the jumper then writes the score and reports its fatal fall here.
 * paused_ moves from playing to fall detected to finished; the jumper and pieces read it each
 * frame and stand still once it leaves playing. The game-over panel comes next, then ToResult
 * works out coins and best score and shows them.
 */
#include "game/minigames/jump/MiniGameJumpScene.h"

#include <GLES2/gl2.h>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/Director.h"
#include "engine/store/UserDefaults.h"
#include "game/app/GameKeys.h"
#include "game/app/MiniGameUtil.h"
#include "game/minigames/MiniGameCommomBgLayer.h"
#include "game/minigames/MiniGameGameOver.h"
#include "game/minigames/MiniGameGlobals.h"
#include "game/minigames/MiniGameResult.h"
#include "game/minigames/MiniGameSceneKit.h"
#include "game/minigames/jump/BRFollow.h"
#include "game/minigames/jump/JumpGameLayer.h"
#include "game/minigames/jump/Jumper.h"

namespace {
constexpr int kGameZ = 0;
constexpr int kBackgroundZ = -1;
constexpr int kGameLayerZ = 1;
}  // namespace

engine::Scene* MiniGameJumpScene::scene() {
    MiniGameJumpScene* layer = nullptr;
    // No clock: the display shows the height only. The tap screen is added by the game, which
    // starts the climb itself when there is none.
    engine::Scene* scene = assembleGameScene<MiniGameJumpScene>(
        {"MiniGameJumpScene", "", 0, kGameZ, false, 0, 0, MiniGameOpening::None}, &layer);
    // Must follow the assembly, because the tap screen is added to this layer's parent.
    if (layer) layer->initTapLayer();
    return scene;
}

MiniGameJumpScene* MiniGameJumpScene::create() {
    return engine::createAutoreleased<MiniGameJumpScene>();
}

bool MiniGameJumpScene::init() {
    if (!MiniGameBaseLayer::init()) return false;
    paused_ = kPlaying;
    score_ = 0;
    coins_ = 0;
    best_ = engine::UserDefaults::instance().getIntegerForKey(GameKeys::kJumpHighScore);

    // The sky repeats upwards over the whole height of the world.
    if (engine::Texture* sky =
            engine::TextureCache::instance().addImage(MiniGameUtil::getJumpPath("bj1.png"))) {
        // The texture rect below is far taller than the picture, so vertical repeat is what fills
        // it. Core OpenGL ES 2 repeats only textures whose sides are powers of two, which matters
        // when the picture is replaced.
        sky->setTexParameters(GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_REPEAT);
        strip_ = engine::Sprite::createWithTexture(sky);
    }
    if (strip_) {
        engine::Rect r = strip_->getTextureRect();
        strip_->setTextureRect(engine::Rect(r.origin.x, r.origin.y, r.size.width, kStripHeight));
        strip_->setAnchorPoint(engine::Vec2(0, 0));
        strip_->setPosition(0, 0);
        addChild(strip_, kBackgroundZ);
    }
    front_ = engine::Sprite::create(MiniGameUtil::getJumpPath("bj3.png"));
    if (front_) {
        engine::Size s = front_->getContentSize();
        front_->setAnchorPoint(engine::Vec2(0, 0));
        front_->setPosition(0, 0);
        // Stretches the picture to 320 x 480 whatever its own size; the check avoids dividing by
        // zero.
        if (s.width > 0 && s.height > 0) front_->setScale(320 / s.width, 480 / s.height);
        addChild(front_, kBackgroundZ);
    }

    gameLayer_ = JumpGameLayer::createLevel();
    // Unlike the backgrounds, which may be missing, the game layer is required, so its failure
    // fails the whole scene layer.
    if (!gameLayer_) return false;
    addChild(gameLayer_, kGameLayerZ);
    if (BRFollow* camera = gameLayer_->getCamera()) {
        camera->addBackground(strip_);
        camera->addBackground(front_);
        // The camera's first step ran before it had any backgrounds, so it is repeated to place
        // them. With the layer at y = -400 they go to -100.
        camera->step(0);
    }
    scheduleUpdate();
    setTouchMode(TouchMode::AllAtOnce);
    setTouchEnabled(true);  // taken and ignored
    return true;
}

void MiniGameJumpScene::initTapLayer() {
    // Without a tap screen the climb starts at once.
    if (!addTapToStart(getParent(), this)) goStart();
}

// Only a request: the jumper finishes its current hop and leaps on landing.
void MiniGameJumpScene::goStart() {
    paused_ = kPlaying;
    if (gameLayer_ && gameLayer_->getJumper())
        gameLayer_->getJumper()->setState(Jumper::kStartRequested);
}

// Accepted only while playing, so a late call cannot turn a finished game back and bring up a
// second panel.
void MiniGameJumpScene::fallDetected() {
    if (paused_ == kPlaying) paused_ = kFallDetected;
}

void MiniGameJumpScene::update(float) {
    if (paused_ == kPlaying) {
        Jumper* jumper = gameLayer_ ? gameLayer_->getJumper() : nullptr;
        if (display_ && jumper && jumper->getState() == Jumper::kClimbing)
            display_->getScoreAndTimer(0, score_);
        return;
    }
    if (paused_ != kFallDetected) return;
    // Set before the panel is built, so later frames return early and the ending runs once.
    paused_ = kFinished;
    // Shows the final score, since the playing branch above no longer runs after the fall.
    if (display_) display_->getScoreAndTimer(0, score_);
    if (engine::Node* parent = getParent()) {
        if (engine::Node* over = MiniGameGameOver::scene(this)) {
            parent->addChild(over, kMiniGameOverlayZ);
        } else {
            ENGINE_WARN("MiniGameJumpScene: no game-over panel; showing the result");
            ToResult();
        }
    }
    if (display_) display_->KeyAndKeyEffectEnd();
}

void MiniGameJumpScene::ToResult() {
    // Worked out before the running scene is checked, so this part is done even when the result
    // cannot be shown.
    coins_ = miniGameCoinsForScore(kMiniGameJump, score_);
    best_ = miniGameRecordHighScore(kMiniGameJump, score_, best_);
    engine::Scene* running = engine::Director::instance().getRunningScene();
    engine::Node* result = MiniGameResult::scene(score_, coins_, best_);
    if (!running || !result) {
        ENGINE_WARN("MiniGameJumpScene: the result cannot be shown");
        return;
    }
    running->addChild(result, kMiniGameOverlayZ);
}
