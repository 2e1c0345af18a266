/*
 * Runs a timed puzzle on a grid of pictures that is dealt anew after a picture is tapped. init
 * loads the cell size and the marker, then InitPicMatrix picks a set, the look-alike and the odd
 * cell and builds the grid. A tap goes from touchesBegan to tapPicture, which scores, may enlarge
 * the next grid and sets busy_; update then counts frames and has the grid replaced once the fade
 * is over. The same update drives the clock, whose end leads through endPlay to the game-over
 * panel, with ToResult recording and showing the score.
 */
#include "game/minigames/finddiff/MiniGameFindDiffScene.h"

#include <cstdio>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/stage/Director.h"
#include "engine/store/UserDefaults.h"
#include "game/app/GameConstants.h"
#include "game/app/GameKeys.h"
#include "game/app/MiniGameUtil.h"
#include "game/minigames/MiniGameBgLayer.h"
#include "game/minigames/MiniGameCommomBgLayer.h"
#include "game/minigames/MiniGameCountDownLayer.h"
#include "game/minigames/MiniGameGameOver.h"
#include "game/minigames/MiniGameGlobals.h"
#include "game/minigames/MiniGameResult.h"
#include "game/minigames/MiniGameSceneKit.h"

namespace {
constexpr int kOverlayZ = 10;
constexpr int kGridZ = 2;
constexpr int kMarkerZ = 2;
// Bounds the redraws in getPairId, which has a fallback should the draws keep repeating the last
// set.
constexpr int kMaxPairDraws = 100;
constexpr float kWidth = 320;
constexpr float kHeight = 480;

std::string pictureName(int number) {
    char name[16];
    std::snprintf(name, sizeof name, "a%d.png", number);
    return MiniGameUtil::getFindDiffPath(name);
}

// 0, 1 or 2 from one draw of 1..90, in thirds from the top.
int thirdOf90() {
    int r = createRandomInt(1, 90);
    return r > 60 ? 0 : r > 30 ? 1 : 2;
}

// 0 to 3 from one draw of 1..100, in quarters from the top.
int quarterOf100() {
    int r = createRandomInt(1, 100);
    return r > 75 ? 0 : r > 50 ? 1 : r > 25 ? 2 : 3;
}
}  // namespace

Picture* Picture::create(const std::string& file) {
    auto* picture = new Picture();
    if (!picture->initWithPicture(file)) {
        delete picture;
        return nullptr;
    }
    picture->autorelease();
    return picture;
}

bool Picture::initWithPicture(const std::string& file) {
    if (!Sprite::init()) return false;
    picture_ = Sprite::create(file);
    if (!picture_) return false;
    addChild(picture_);
    return true;
}

engine::Scene* MiniGameFindDiffScene::scene() {
    return assembleGameScene<MiniGameFindDiffScene>({"MiniGameFindDiffScene",
                                                     MiniGameUtil::getFindDiffPath("bj.png"), -2, 0,
                                                     true, 45, 45, MiniGameOpening::CountDown});
}

MiniGameFindDiffScene* MiniGameFindDiffScene::create() {
    return engine::createAutoreleased<MiniGameFindDiffScene>();
}

bool MiniGameFindDiffScene::init() {
    if (!MiniGameBaseLayer::init()) return false;
    best_ = engine::UserDefaults::instance().getIntegerForKey(GameKeys::kFindHighScore);
    MiniGameUtil::scaleLayerToMiddleBottom(this, engine::Size(kWidth, kHeight));
    // Loaded for its size alone: the layout and the hit test take the pictures to be as large as
    // this one.
    engine::Sprite* cell = engine::Sprite::create(pictureName(1));
    marker_ = engine::Sprite::create(MiniGameUtil::getFindDiffPath("select1.png"));
    if (!cell || !marker_) return false;  // without the cell size or the marker nothing fits
    cellSize_ = cell->getContentSize();
    marker_->setVisible(false);
    addChild(marker_, kMarkerZ);

    paused_ = kPlaying;
    rows_ = columns_ = 2;
    found_ = 0;
    lastPictureSet_ = -1;
    total_ = kTotalFrames;
    elapsed_ = 0;
    score_ = 0;
    busy_ = false;
    busyCounter_ = 0;
    // Has to come after the cell size, grid size, found_ and lastPictureSet_ are set, because the
    // deal depends on them.
    InitPicMatrix(rows_, columns_);

    scheduleUpdate();
    setTouchEnabled(true);
    return true;
}

// Sets just the state, since init has already dealt the first grid.
void MiniGameFindDiffScene::goStart() {
    paused_ = kPlaying;
}

int MiniGameFindDiffScene::getPairId() {
    int p = createRandomInt(0, kPictureSets - 1);
    for (int draws = 1; p == lastPictureSet_ && draws < kMaxPairDraws; ++draws)
        p = createRandomInt(0, kPictureSets - 1);
    // Reached with a repeat only when the draws ran out; the step wraps from 7 to 0, so the set
    // stays in range. The starting value -1 matches no set, which leaves the first grid free to
    // use any.
    if (p == lastPictureSet_) p = (p + 1) % kPictureSets;  // never the same set twice running
    lastPictureSet_ = p;
    return p;
}

// The limits 3, 6, 9 and 12 must match the grid sizes set in tapPicture. A row or column drawn for
// a larger grid than the one dealt would leave it without an odd picture.
void MiniGameFindDiffScene::confirmRuleDifId() {
    if (found_ < 3) {
        oddRow_ = createRandomInt(1, 100) <= 5 ? 1 : 0;
        oddColumn_ = createRandomInt(1, 10) <= 5 ? 1 : 0;
    } else if (found_ < 6) {
        oddRow_ = createRandomInt(1, 10) <= 5 ? 1 : 0;
        oddColumn_ = thirdOf90();
    } else if (found_ < 9) {
        oddRow_ = thirdOf90();
        oddColumn_ = thirdOf90();
    } else if (found_ < 12) {
        oddRow_ = thirdOf90();
        oddColumn_ = quarterOf100();
    } else {
        oddRow_ = quarterOf100();
        oddColumn_ = quarterOf100();
    }
}

// Pictures are numbered in threes, the third being the odd one: set 2 owns 7, 8 and 9, and 9 is
// odd. Below 6 finds the others show 8, below 12 they show 7, and from then on a draw picks one of
// the two for the whole grid.
void MiniGameFindDiffScene::InitPicMatrix(int rows, int columns) {
    int p = getPairId();
    int odd = 3 * (p + 1);
    int common;
    if (found_ < 6)
        common = odd - 1;
    else if (found_ < 12)
        common = odd - 2;
    else
        common = createRandomInt(1, 100) < 51 ? odd - 2 : odd - 1;
    confirmRuleDifId();
    // Follows the column-by-column order of the loops below: with 3 rows, column 2 and row 1 give
    // 3 * 2 + 1 = 7.
    oddIndex_ = rows * oddColumn_ + oddRow_;

    float w = cellSize_.width;
    float h = cellSize_.height;
    // Centres the grid across the layer and within the lower 90% of its height. Two columns of
    // cells 100 wide give left = (320 - 200 - 10) / 2 = 55, with column centres at 105 and 215.
    float left = (kWidth - columns * w - (columns - 1) * kGap) / 2;
    float bottom = (kHeight * 0.9f - rows * h - (rows - 1) * kGap) / 2;
    std::string oddFile = pictureName(odd);
    std::string commonFile = pictureName(common);
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            bool isOdd = r == oddRow_ && c == oddColumn_;
            Picture* picture = Picture::create(isOdd ? oddFile : commonFile);
            // A missing picture leaves a gap in the grid and shortens pictures_, so later indexes
            // no longer equal the cell numbers.
            if (!picture) {
                ENGINE_WARN("MiniGameFindDiffScene: a picture of set %d is missing", p);
                continue;
            }
            picture->setOdd(isOdd);
            engine::Sprite* shown = picture->getPicture();
            shown->setAnchorPoint({0.5f, 0.5f});
            shown->setPosition(left + c * (kGap + w) + w / 2, bottom + r * (kGap + h) + h / 2);
            shown->setOpacity(0);
            shown->runAction(engine::FadeIn::create(kFadeSeconds));
            addChild(picture, kGridZ);
            pictures_.add(picture);
        }
    }
}

// Uses the current rows_ and columns_, so a size chosen in tapPicture takes effect here, after the
// old grid has faded.
void MiniGameFindDiffScene::ChangMatrixStyle() {
    for (size_t i = 0; i < pictures_.count(); ++i) pictures_.at(i)->removeFromParent();
    pictures_.clear();
    InitPicMatrix(rows_, columns_);
}

void MiniGameFindDiffScene::touchesBegan(engine::TouchSet& touches, engine::Event*) {
    // After time-up the score stays what the display showed.
    if (paused_ != kPlaying) return;
    for (engine::Touch* touch : touches) {
        // Tested for each touch, because a hit earlier in the same event sets busy_ and a second
        // finger must not score on the same grid.
        if (busy_) return;
        engine::Vec2 at = convertTouchToNodeSpace(touch);
        for (size_t i = 0; i < pictures_.count(); ++i) {
            Picture* picture = pictures_.at(i);
            engine::Vec2 centre = picture->getPicture()->getPosition();
            if (std::abs(at.x - centre.x) <= cellSize_.width / 2 &&
                std::abs(at.y - centre.y) <= cellSize_.height / 2) {
                tapPicture(picture);
                break;
            }
        }
    }
}

// A hit on either kind of picture fades the grid out and locks input; just the odd one changes the
// score and found_. The old cells stay in place until update replaces them.
void MiniGameFindDiffScene::tapPicture(Picture* picture) {
    engine::Vec2 centre = picture->getPicture()->getPosition();
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    if (picture->isOdd()) {
        audio.playEffect("touchWrong.mp3");
        score_ += kPointsPerFind;
        ++found_;
        // Sizes change at exact counts, and found_ grows by one per find, so no step is skipped;
        // from 12 on the grid stays 4 x 4.
        if (found_ == 3) {
            rows_ = 2;
            columns_ = 3;
        } else if (found_ == 6) {
            rows_ = columns_ = 3;
        } else if (found_ == 9) {
            rows_ = 3;
            columns_ = 4;
        } else if (found_ == 12) {
            rows_ = columns_ = 4;
        }
        showMarker("select2.png", centre);
    } else {
        audio.playEffect("touchCorrect.mp3");
        showMarker("select1.png", centre);
    }
    // Must follow showMarker, which stops the marker's actions and would cancel this fade.
    marker_->runAction(engine::FadeOut::create(kFadeSeconds));
    for (size_t i = 0; i < pictures_.count(); ++i)
        pictures_.at(i)->getPicture()->runAction(engine::FadeOut::create(kFadeSeconds));
    busy_ = true;
    busyCounter_ = 0;
}

// If the texture cannot be loaded, the marker keeps its previous picture but is still moved and
// shown.
void MiniGameFindDiffScene::showMarker(const std::string& name, const engine::Vec2& at) {
    if (engine::Texture* t =
            engine::TextureCache::instance().addImage(MiniGameUtil::getFindDiffPath(name)))
        marker_->setTexture(t);
    // Ends a fade left from the previous tap, which would otherwise go on lowering the opacity
    // restored below.
    marker_->stopAllActions();
    marker_->setOpacity(255);
    marker_->setPosition(at);
    marker_->setVisible(true);
}

// Time is counted in updates, not in the passed seconds; the clock and the lock both assume 60
// updates a second.
void MiniGameFindDiffScene::update(float) {
    if (paused_ != kPlaying) return;
    GameTimeUpdate();
    // When the clock has just run out, endPlay has cleared busy_, so this also keeps a new grid
    // from being dealt after the end.
    if (!busy_) return;
    // The 40 updates last about 0.67 s, longer than the 0.5 s fade, so the grid is replaced when
    // it is no longer visible.
    if (++busyCounter_ < kBusyFrames) return;
    busy_ = false;
    marker_->setVisible(false);
    ChangMatrixStyle();
}

void MiniGameFindDiffScene::GameTimeUpdate() {
    ++elapsed_;
    // The seconds are rounded down: after the first update (2700 - 1) / 60 shows 44, and the last
    // one shows 0.
    if (display_) display_->getScoreAndTimer(remainingSeconds(), score_);
    if (elapsed_ >= total_) endPlay();
}

void MiniGameFindDiffScene::endPlay() {
    // Set first, so later updates and touches are ignored while the panel is up.
    paused_ = kFinished;
    busy_ = false;
    if (engine::Node* parent = getParent()) {
        if (engine::Node* over = MiniGameGameOver::scene(this)) {
            parent->addChild(over, kOverlayZ);
        } else {
            ENGINE_WARN("MiniGameFindDiffScene: no game-over panel; showing the result");
            ToResult();
        }
    }
    if (display_) display_->KeyAndKeyEffectEnd();
}

// Also called directly by endPlay when the panel cannot be built. The score is recorded before the
// result is created, so a new best reaches it and is kept even if the result cannot be shown.
void MiniGameFindDiffScene::ToResult() {
    best_ = miniGameRecordHighScore(kMiniGameFindDiff, score_, best_);
    int coins = miniGameCoinsForScore(kMiniGameFindDiff, score_);
    engine::Scene* running = engine::Director::instance().getRunningScene();
    engine::Node* result = MiniGameResult::scene(score_, coins, best_);
    if (!running || !result) {
        ENGINE_WARN("MiniGameFindDiffScene: the result cannot be shown");
        return;
    }
    running->addChild(result, kOverlayZ);
}
