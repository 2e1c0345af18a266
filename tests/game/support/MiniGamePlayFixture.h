#pragma once

#include <cstddef>
#include <cstdlib>
#include <string>

#include "engine/scene/Sprite.h"
#include "engine/stage/Director.h"
#include "engine/store/UserDefaults.h"
#include "engine/ui/Menu.h"
#include "game/app/MiniGamePropInfo.h"
#include "game/app/MiniGameSharedService.h"
#include "game/minigames/MiniGameBoxScene.h"
#include "game/minigames/MiniGameGlobals.h"
#include "game/minigames/MiniGameMainPage.h"
#include "game/minigames/MiniGameResult.h"
#include "game/minigames/MiniGameScrollView.h"
#include "tests/game/support/GameFixture.h"
#include "tests/game/support/MiniGameScreens.h"

// The game on the pack with what a test of one mini-game needs to play it as a child does:
// the hub (free or key-earning), its cell and instruction screen, the game-over panel, the
// result and the key boxes.
class MiniGamePlayTest : public GameTest {
protected:
    // Chooses the game as the hub would, with the C library's generator seeded.
    void prepare(int gameId, long seed) {
        srand48(seed);
        gameId_ = gameId;
        globle_GameId = gameId;
        targetScore = target[gameId - 1];
        MiniGameSharedService::getGameInstance()->setCurrentPropInfo(nullptr);
    }
    void TearDown() override {
        MiniGameSharedService::getGameInstance()->setCurrentPropInfo(nullptr);
        GameTest::TearDown();
    }
    // A small window of the usual shape: whole rounds draw thousands of frames.
    void startSmall() {
        stop();
        start(192, 320);
    }

    void push(engine::Scene* scene) {
        engine::Director::instance().pushScene(scene);
        harness->advanceFrames(1);
    }
    // Runs the scene in place of the current one, as a game opened on its own.
    void show(engine::Scene* scene) {
        engine::Director::instance().replaceScene(scene);
        harness->advanceFrames(1);
    }
    size_t stackDepth() const {
        size_t n = 0;
        while (engine::Director::instance().sceneAt(n)) ++n;
        return n;
    }
    void wait(double seconds) { harness->advanceSeconds(seconds); }
    template <typename T>
    T* find(const char* className) const {
        return dynamic_cast<T*>(harness->findByClass(className));
    }
    // The class of the running scene's main layer (backgrounds, plain layers and the display
    // skipped).
    std::string screen() const { return miniGameScreen(); }
    void tapButton(const std::string& uiPicture) { tapMiniGameButton(*harness, uiPicture); }
    int effects(const std::string& file) { return audio().countCalls("playEffect", file); }
    // The file name of the picture a sprite shows, without its folder; empty for other nodes.
    static std::string picture(const engine::Node* node) {
        auto* sprite = dynamic_cast<const engine::Sprite*>(node);
        std::string f = sprite ? sprite->textureFile() : "";
        size_t slash = f.rfind('/');
        return slash == std::string::npos ? f : f.substr(slash + 1);
    }
    // A key-earning run for a map stop (the first unless named), with one box unless told.
    void keyRun(int boxes = 1, const char* key = "LEVEL_1_MINI") {
        MiniGamePropInfo* info = MiniGamePropInfo::create();
        info->setPicName("ui_mini_ys.png");
        info->setKeyName(key);
        info->setBoxNum(boxes);
        MiniGameSharedService::getGameInstance()->setCurrentPropInfo(info);
    }
    // Taps the start scene's gift button once it has popped up: the hub, for free play.
    void openTheHubFromTheGift() {
        wait(0.5);
        engine::Node* gift = harness->findByTexture("ui_gift.png");
        ASSERT_NE(gift, nullptr);
        harness->tapNode(gift);
        harness->advanceFrames(2);
        ASSERT_EQ(screen(), "MiniGameMainPage");
    }
    // Pushes the hub (keeping a key run's record) and starts the game from it.
    void openFromTheHub(const char* gameClass) {
        push(MiniGameMainPage::scene(4, true));
        harness->advanceFrames(1);
        startFromTheHub(gameClass);
    }
    // On the hub: taps the game's cell and the instruction screen's start, and waits until the
    // game scene shows.
    void startFromTheHub(const char* gameClass) {
        auto* view = find<MiniGameScrollView>("MiniGameScrollView");
        ASSERT_NE(view, nullptr);
        harness->tapNode(view->getCells().at(gameId_ - 1));
        harness->advanceFrames(1);
        ASSERT_EQ(screen(), "MiniGameReminder");
        ASSERT_EQ(targetScore, target[gameId_ - 1]);
        tapButton("start.png");
        wait(0.6);
        ASSERT_EQ(screen(), gameClass);
    }
    // From the game-over panel to the result panel, ready for done.
    MiniGameResult* toTheResult() {
        if (!harness->findByClass("MiniGameGameOver")) return nullptr;
        wait(1.1);
        tapButton("ok1.png");
        harness->advanceFrames(1);
        auto* result = find<MiniGameResult>("MiniGameResult");
        wait(0.6);
        return result;
    }
    // Opens the key box of that tag once the boxes have come in, and waits until done answers.
    void openBox(int tag) { ASSERT_TRUE(openMiniGameBox(*harness, tag)) << "box " << tag; }
    // On the boxes of a one-box key run over one scene: opens the box with the key, which
    // stores it, and taps done, which leaves the game and the hub for that scene.
    void takeTheKeyAndLeave(const char* key) {
        ASSERT_TRUE(openTheWinningBox(*harness)) << "the key boxes did not open the key";
        EXPECT_EQ(onDisk(key), 1);
        tapButton("done1.png");
        harness->advanceFrames(1);
        EXPECT_EQ(engine::Director::instance().sceneAt(1), nullptr);
        EXPECT_EQ(harness->findByClass("MiniGameMainPage"), nullptr);
    }
    // Taps done on the result and, when the boxes come, the winning box, then done again.
    // True when the key was won.
    bool doneAndOpenTheBoxes() {
        tapButton("done1.png");
        harness->advanceFrames(1);
        if (!openTheWinningBox(*harness)) return false;
        tapButton("done1.png");
        harness->advanceFrames(1);
        return onDiskBool("LEVEL_1_MINI");
    }
    // What a fresh process would read: only flushed writes count.
    int onDisk(const char* key) {
        engine::UserDefaults other;
        if (!other.open(store().path())) return -1;
        return other.getIntegerForKey(key);
    }
    bool onDiskBool(const char* key) {
        engine::UserDefaults other;
        return other.open(store().path()) && other.getBoolForKey(key);
    }

    int gameId_ = 0;
};
