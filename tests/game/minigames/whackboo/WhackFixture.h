#pragma once

#include <cstdlib>
#include <string>

#include "engine/stage/Director.h"
#include "engine/ui/Menu.h"
#include "game/app/GameKeys.h"
#include "game/app/MiniGamePropInfo.h"
#include "game/app/MiniGameSharedService.h"
#include "game/minigames/MiniGameBoxScene.h"
#include "game/minigames/MiniGameCommomBgLayer.h"
#include "game/minigames/MiniGameGlobals.h"
#include "game/minigames/MiniGameResult.h"
#include "game/minigames/whackboo/MiniGameWhackBooLayer.h"
#include "tests/game/support/ChildHand.h"
#include "tests/game/support/MiniGameScreens.h"

// The game on the pack, with helpers to open whack-a-ghost and the key boxes, play them as a
// child would and read the screens back.
class WhackTest : public ChildHandTest {
protected:
    void SetUp() override {
        ChildHandTest::SetUp();
        srand48(7);
        globle_GameId = kMiniGameWhackBoo;
        targetScore = target[kMiniGameWhackBoo - 1];
        MiniGameSharedService::getGameInstance()->setCurrentPropInfo(nullptr);
    }
    void TearDown() override {
        MiniGameSharedService::getGameInstance()->setCurrentPropInfo(nullptr);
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
    // The class of the running scene's main layer (backgrounds, plain layers and the
    // display skipped).
    std::string screen() const { return miniGameScreen(); }
    MiniGameWhackBooLayer* game() const {
        return find<MiniGameWhackBooLayer>("MiniGameWhackBooLayer");
    }
    MiniGameBoxScene* boxes() const { return find<MiniGameBoxScene>("MiniGameBoxScene"); }
    void tapButton(const std::string& uiPicture) { tapMiniGameButton(*harness, uiPicture); }
    void keyRun(int boxes, const char* key = "LEVEL_1_MINI") {
        MiniGamePropInfo* info = MiniGamePropInfo::create();
        info->setPicName("ui_mini_ys.png");
        info->setKeyName(key);
        info->setBoxNum(boxes);
        MiniGameSharedService::getGameInstance()->setCurrentPropInfo(info);
    }
    // Opens the game as the hub would and waits out the count-down.
    MiniGameWhackBooLayer* startGame() {
        push(MiniGameWhackBooLayer::scene());
        wait(4.1);
        return game();
    }
    // Raises `kind` out of hole `index` at once, as a wave would.
    MiniGameWhackItem* raise(MiniGameWhackBooLayer* g, int index, int kind) {
        MiniGameWhackItem* item = g->getItem(index);
        item->setChosen(true);
        item->initCardPicType(kind);
        item->showKindPicture();
        item->goOut(engine::Vec2(0, 55), g->getSeconds());
        return item;
    }
    // Plays to the end like a child: taps every item that is up, leaving bombs alone.
    void playToTheEnd(MiniGameWhackBooLayer* g) {
        for (int frame = 0; frame < 60 * 120 && !find<engine::Node>("MiniGameGameOver"); ++frame) {
            harness->advanceFrames(1);
            for (int i = 0; i < MiniGameWhackBooLayer::kHoleCount; ++i) {
                MiniGameWhackItem* item = g->getItem(i);
                if (item->getState() == MiniGameWhackItem::kStateUp &&
                    item->getKind() != kWhackBomb) {
                    harness->tapNode(item);
                    break;
                }
            }
        }
    }
    // Opens a box once the panel has grown, and waits until done answers.
    void openBox(int tag) {
        MiniGameBoxScene* b = boxes();
        ASSERT_NE(b, nullptr);
        wait(0.4);
        engine::Node* box = b->getBoxMenu() ? b->getBoxMenu()->getChildByTag(tag) : nullptr;
        ASSERT_NE(box, nullptr) << tag;
        harness->tapNode(box);
        wait(1.6);
        ASSERT_EQ(b->getState(), MiniGameBoxScene::kDone);
    }
    int effects(const std::string& file) { return audio().countCalls("playEffect", file); }
    // What a fresh process would read: only flushed writes count.
    int onDisk(const char* key) {
        engine::UserDefaults other;
        if (!other.open(store().path())) return -1;
        return other.getIntegerForKey(key);
    }
    static std::string picture(const engine::Node* node) {
        auto* sprite = dynamic_cast<const engine::Sprite*>(node);
        std::string f = sprite ? sprite->textureFile() : "";
        size_t slash = f.rfind('/');
        return slash == std::string::npos ? f : f.substr(slash + 1);
    }
    static std::string shown(const MiniGameWhackItem* item) { return picture(item->shownImage()); }
};
