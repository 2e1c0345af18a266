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
#include "tests/game/support/ChildHand.h"

// A small game built the way every mini-game is: background, display, a game layer that waits
// for the count-down, counts its time down and ends with the game-over panel and the result.
// Its score is whatever the test sets.
class FakeMiniGame : public MiniGameBaseLayer,
                     public MiniGameCountDownFinishedDelegate,
                     public MiniGameGameOverDelegate {
public:
    static constexpr int kId = kMiniGameSorting;
    static constexpr int kSeconds = 3;
    static inline int builtCount = 0;

    static engine::Scene* scene() {
        engine::Scene* scene = engine::Scene::create();
        auto* game = engine::createAutoreleased<FakeMiniGame>();
        MiniGameCommomBgLayer* display = MiniGameCommomBgLayer::creatUILayer(true, kSeconds);
        if (!scene || !game || !display) return nullptr;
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
        if (!playing) return;
        if (++frames % 60 == 0) --time;
        display_->getScoreAndTimer(time, score);
        if (time > 0) return;
        playing = false;
        getParent()->addChild(MiniGameGameOver::scene(this), 10);
        display_->KeyAndKeyEffectEnd();
    }
    void ToResult() override {
        ++results;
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

class MiniGameTest : public ChildHandTest {
protected:
    void SetUp() override {
        ChildHandTest::SetUp();
        globle_GameId = 6;
        targetScore = 0;
        FakeMiniGame::builtCount = 0;
        before_ = setMiniGameSceneFactory(FakeMiniGame::kId, &FakeMiniGame::scene);
    }
    void TearDown() override {
        setMiniGameSceneFactory(FakeMiniGame::kId, before_);
        ChildHandTest::TearDown();
    }

    void show(engine::Scene* scene) {
        engine::Director::instance().replaceScene(scene);
        harness->advanceFrames(1);
    }
    void push(engine::Scene* scene) {
        engine::Director::instance().pushScene(scene);
        harness->advanceFrames(1);
    }
    size_t stackDepth() const {
        size_t n = 0;
        while (engine::Director::instance().sceneAt(n)) ++n;
        return n;
    }
    // The class of the running scene's main layer (backgrounds and plain layers skipped).
    std::string screen() const {
        engine::Scene* s = engine::Director::instance().getRunningScene();
        if (!s) return "";
        for (engine::Node* child : s->getChildren()) {
            std::string name = child->className();
            if (name != "MiniGameBgLayer" && name != "Layer" && name != "MiniGameCommomBgLayer")
                return name;
        }
        return "";
    }
    // A menu item found by its normal picture.
    engine::Node* button(const std::string& picture) const {
        return harness->findByTexture("MiniGames/UICommon/" + picture);
    }
    void tapButton(const std::string& picture) {
        engine::Node* b = button(picture);
        ASSERT_NE(b, nullptr) << picture;
        harness->tapNode(b);
    }
    void keyRun(int boxes = 1) {
        MiniGamePropInfo* info = MiniGamePropInfo::create();
        info->setPicName("ui_mini_ys.png");
        info->setKeyName("LEVEL_1_MINI");
        info->setBoxNum(boxes);
        MiniGameSharedService::getGameInstance()->setCurrentPropInfo(info);
    }
    // The picture a sprite shows, by its file name in the pack.
    static std::string picture(const engine::Sprite* sprite) {
        std::string f = sprite ? sprite->textureFile() : "";
        size_t slash = f.rfind('/');
        return slash == std::string::npos ? f : f.substr(slash + 1);
    }
    int effects(const std::string& file) { return audio().countCalls("playEffect", file); }
    // What a fresh process would read: only flushed writes count.
    int onDisk(const char* key) {
        engine::UserDefaults other;
        if (!other.open(store().path())) return -1;
        return other.getIntegerForKey(key);
    }

private:
    MiniGameSceneFactory before_ = nullptr;
};
