/*
 * Supplies a minimal mini-game and the fixture that installs it in place of the sorting game. The
 * scene factory builds the parts and hands the game to the count-down, whose end starts play;
 * update then counts down, adds the game-over panel at zero, and ToResult records the score and
 * shows the result. Public counters let tests see how often these steps ran.
 */
#pragma once

#include <string>

#include "engine/stage/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/app/MiniGamePropInfo.h"
#include "game/app/MiniGameSharedService.h"
#include "game/minigames/MiniGameBaseLayer.h"
#include "game/minigames/MiniGameBgLayer.h"
#include "game/minigames/MiniGameCommomBgLayer.h"
#include "game/minigames/MiniGameCountDownLayer.h"
#include "game/minigames/MiniGameGameOver.h"
#include "game/minigames/MiniGameGlobals.h"
#include "game/minigames/MiniGameResult.h"
#include "game/minigames/MiniGameScenes.h"
#include "tests/game/support/MiniGamePlayFixture.h"

// A small game built the way every mini-game is: background, display, a game layer that waits
// for the count-down, counts its time down and ends with the game-over panel and the result.
// Its score is whatever the test sets.
class FakeMiniGame : public MiniGameBaseLayer,
                     public MiniGameCountDownFinishedDelegate,
                     public MiniGameGameOverDelegate {
public:
    static constexpr int kId = kMiniGameSorting;
    static constexpr int kSeconds = 3;
    // Shared by all instances and raised only after a scene is complete; SetUp sets it back to
    // zero.
    static inline int builtCount = 0;

    static engine::Scene* scene() {
        engine::Scene* scene = engine::Scene::create();
        auto* game = engine::createAutoreleased<FakeMiniGame>();
        MiniGameCommomBgLayer* display = MiniGameCommomBgLayer::creatUILayer(true, kSeconds);
        if (!scene || !game || !display) return nullptr;
        // The background is optional: if its picture is missing the scene is still built, unlike
        // the parts tested above.
        if (auto* bg = MiniGameBgLayer::layerWithFile("MiniGames/UICommon/gamebg.png"))
            scene->addChild(bg, 0);
        scene->addChild(display, 3);
        scene->addChild(game, 4);
        game->display_ = display;
        scene->addChild(MiniGameCountDownLayer::scene(game), 10);
        ++builtCount;
        return scene;
    }
    bool init() override {
        if (!MiniGameBaseLayer::init()) return false;
        best_ = engine::UserDefaults::instance().getIntegerForKey(miniGameHighScoreKey(kId));
        scheduleUpdate();
        return true;
    }
    const char* className() const override { return "FakeMiniGame"; }

    void goStart() override {
        ++starts;
        playing = true;
    }
    void update(float) override {
        // Updates are scheduled from init on, so frames before goStart must be ignored or the time
        // would run during the count-down.
        if (!playing) return;
        // Sixty updates make one second, so the three seconds end on the 180th update after the
        // start.
        if (++frames % 60 == 0) --time;
        display_->getScoreAndTimer(time, score);
        if (time > 0) return;
        // Cleared first, so the end is handled once; otherwise each later frame would add another
        // panel.
        playing = false;
        getParent()->addChild(MiniGameGameOver::scene(this), 10);
        display_->KeyAndKeyEffectEnd();
    }
    void ToResult() override {
        ++results;
        // Updates the best before the result panel is built, so a new record already appears on
        // it.
        best_ = miniGameRecordHighScore(kId, score, best_);
        engine::Director::instance().getRunningScene()->addChild(
            MiniGameResult::scene(score, miniGameCoinsForScore(kId, score), best_), 10);
    }

    bool playing = false;
    int starts = 0;
    int results = 0;
    int frames = 0;
    int time = kSeconds;
    int score = 0;

private:
    MiniGameCommomBgLayer* display_ = nullptr;  // a sibling in the scene
    int best_ = 0;
};

class MiniGameTest : public MiniGamePlayTest {
protected:
    void SetUp() override {
        MiniGamePlayTest::SetUp();
        globle_GameId = 6;
        targetScore = 0;
        FakeMiniGame::builtCount = 0;
        // Keeps the factory that was registered before, so that TearDown can put it back and later
        // tests do not get the fake game.
        before_ = setMiniGameSceneFactory(FakeMiniGame::kId, &FakeMiniGame::scene);
    }
    void TearDown() override {
        setMiniGameSceneFactory(FakeMiniGame::kId, before_);
        MiniGamePlayTest::TearDown();
    }

    // A menu item found by its normal picture.
    engine::Node* button(const std::string& picture) const {
        return harness->findByTexture("MiniGames/UICommon/" + picture);
    }

private:
    MiniGameSceneFactory before_ = nullptr;
};
