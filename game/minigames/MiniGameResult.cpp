/*
 * Builds the end-of-round panel, credits the round's coins and decides where the done button
 * leads. init settles the score, the target result and the key-run state first, because buildPanel
 * picks its pictures from them. From then on update drives two things frame by frame: the coin
 * count-up and the delay before Quit reacts. The game id and the target are globals read while the
 * panel is built.
 */
#include "game/minigames/MiniGameResult.h"

#include <algorithm>
#include <limits>

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/stage/Director.h"
#include "game/app/GameConstants.h"
#include "game/app/MiniGameSharedService.h"
#include "game/app/MiniGameUtil.h"
#include "game/minigames/MiniGameBoxScene.h"
#include "game/minigames/MiniGameGlobals.h"
#include "game/minigames/MiniGameImageLabelSprite.h"
#include "game/minigames/MiniGameOverlayKit.h"

namespace {
// Maps the ten digits to one colour family's pictures, so 42 in "greenNumber_" is drawn from
// greenNumber_4.png and greenNumber_2.png. A null label is passed on to place(), which skips it.
MiniGameImageLabelSprite* numberLabel(const std::string& family, int value) {
    MiniGameImageLabelSprite* label = MiniGameImageLabelSprite::node();
    if (!label) return nullptr;
    for (int d = 0; d <= 9; ++d) {
        std::string digit = std::to_string(d);
        label->mapTextWithImageName(digit, MiniGameUtil::getUICommonPath(family + digit + ".png"));
    }
    label->setTextWithSpace(std::to_string(value), 0, kMiniGameImageLabelSpriteFile,
                            kMiniGameImageLabelSpriteAlignCenter);
    return label;
}
}  // namespace

engine::Node* MiniGameResult::scene(int score, int coins, int best) {
    return create(score, coins, best);
}

MiniGameResult* MiniGameResult::create(int score, int coins, int best) {
    return engine::createAutoreleased<MiniGameResult>(score, coins, best);
}

// The crediting comes after the last step that can return false, so a panel that fails to build
// leaves the stored total untouched.
bool MiniGameResult::init(int score, int coins, int best) {
    if (!engine::Layer::init()) return false;
    gameId_ = globle_GameId;
    score_ = score;
    coins_ = coins;
    best_ = best;
    // Also set in a plain run, but the panel and Quit act on it only when keyRun_ is set too.
    success_ = score >= targetScore;
    // A current prop makes this a key run. Its box count is copied now for the box scene that Quit
    // may open.
    if (MiniGamePropInfo* info = MiniGameSharedService::getGameInstance()->getCurrentPropInfo()) {
        keyRun_ = true;
        boxCount_ = info->getBoxNum();
    }

    pop_ = minigamekit::dimmedPopLayer();
    if (!pop_) return false;
    addChild(pop_);
    panel_ = minigamekit::uiSprite("resultBar.png");
    if (!panel_) return false;
    panel_->setPosition(kMiniGameSizeDevice.width / 2, kMiniGameSizeDevice.height / 2);
    pop_->addChild(panel_);
    if (!buildPanel()) return false;
    // The children are placed by content size, which scaling does not change, so the panel can
    // shrink after it is filled.
    panel_->setScale(0.3f);
    panel_->runAction(engine::ScaleTo::create(0.3f, 1));
    scheduleUpdate();

    // The round's coins go to the total once, now that the round is over.
    upLoadData();
    return true;
}

bool MiniGameResult::buildPanel() {
    engine::Size p = panel_->getContentSize();
    auto place = [&](engine::Node* node, float fx, float fy) {
        if (!node) return;  // a missing picture only logs
        node->setPosition(p.width * fx, p.height * fy);
        panel_->addChild(node);
    };
    if (keyRun_)
        place(minigamekit::uiSprite(success_ ? "success.png" : "failed.png"), 0.5f, 0.825f);
    place(minigamekit::uiSprite("score.png"), 0.5f, 0.7f);
    const char* family = !keyRun_ ? "whiteNumber_" : success_ ? "greenNumber_" : "redNumber_";
    place(numberLabel(family, score_), 0.5f, 0.56f);
    place(minigamekit::uiSprite(keyRun_ ? "targetscore.png" : "hs.png"), 0.5f, 0.5f);
    place(numberLabel("whiteNumber_", keyRun_ ? targetScore : best_), 0.5f, 0.37f);
    coinCounter_ = MiniGameCoinCounter::create();
    if (coinCounter_) coinCounter_->setCoins(0, true);
    place(coinCounter_, 0.5f, 0.935f);

    engine::ImageMenuItem* done = minigamekit::uiButton(
        "done1.png", "done2.png", engine::MenuItem::bind(this, &MiniGameResult::Quit));
    if (!done) return false;  // the child could never leave
    done->setPosition(p.width * 0.5f, p.height * 0.23f);
    minigamekit::menuAtOrigin(panel_, {done});
    return true;
}

void MiniGameResult::update(float dt) {
    if (coinCounter_ && coinCounter_->getCoins() < coins_) {
        coinTime_ += dt;
        // The clamp holds the share at 0 during the delay and at 1 afterwards. With 12 coins, 0.6
        // s gives (0.6 - 0.3) / 0.5 = 0.6, and 7.2 is cut to 7.
        float share = std::clamp((coinTime_ - kCoinCountDelay) / kCoinCountTime, 0.0f, 1.0f);
        coinCounter_->setCoins(static_cast<int>(coins_ * share), true);
    }
    ++counter_;
    if (!ready_ && counter_ == kReadyCount) {
        // The 30th update sets the counter back to 29, once. The 31st makes it 30 and the 32nd
        // makes it 31, the first value Quit accepts.
        counter_ = kReadyCount - 1;
        ready_ = true;
    }
}

void MiniGameResult::upLoadData() {
    if (credited_ || coins_ <= 0) return;
    credited_ = true;
    // A total at the top of the int range stays there rather than wrapping negative.
    int total = std::max(MiniGameUtil::getTotalCoins(), 0);
    // With a total 5 below the int maximum and 12 coins, room is 5 and the sum ends exactly at the
    // maximum.
    int room = std::numeric_limits<int>::max() - total;
    MiniGameUtil::setTotalCoins(total + std::min(coins_, room));
}

void MiniGameResult::Quit(engine::Ref*) {
    // done_ makes a second press harmless, since popping twice would also leave the scene
    // underneath.
    if (done_ || !ready_ || counter_ < kReadyCount + 1) return;
    done_ = true;
    minigamekit::playEffect("button.wav");
    engine::Director& director = engine::Director::instance();
    if (keyRun_ && success_) {
        engine::Node* boxes = MiniGameBoxScene::scene(boxCount_);
        engine::Scene* running = director.getRunningScene();
        if (boxes && running) {
            running->addChild(boxes, 10);
            // This may release the panel, so the function returns without touching a member again.
            // If the boxes cannot be shown, control falls through to popScene and the player still
            // gets out.
            removeFromParentAndCleanup(true);
            return;
        }
        ENGINE_WARN("MiniGameResult: the key boxes could not be shown");
    }
    director.popScene();
}
