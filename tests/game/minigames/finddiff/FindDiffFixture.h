#pragma once

#include <string>
#include <vector>

#include "game/app/GameKeys.h"
#include "game/minigames/MiniGameGlobals.h"
#include "game/minigames/MiniGameResult.h"
#include "game/minigames/finddiff/MiniGameFindDiffScene.h"
#include "tests/game/support/MiniGamePlayFixture.h"

// The game on the pack, with helpers to open find-the-difference and play it as a child would:
// the odd picture is told apart from the node tree by its picture file alone.
class FindDiffTest : public MiniGamePlayTest {
protected:
    // Whole rounds draw thousands of frames: a small window of the usual shape keeps them fast.
    void SetUp() override {
        start(192, 320);
        prepare(kMiniGameFindDiff, 11);
    }

    MiniGameFindDiffScene* game() const {
        return find<MiniGameFindDiffScene>("MiniGameFindDiffScene");
    }
    // Opens the game as the hub would and waits out the count-down.
    MiniGameFindDiffScene* startGame() {
        push(MiniGameFindDiffScene::scene());
        wait(4.1);
        return game();
    }
    // The visible pictures of the grid on screen, in the order the tree holds them.
    std::vector<engine::Sprite*> shownPictures() const {
        std::vector<engine::Sprite*> out;
        for (engine::Node* n : harness->findAllByClass("Picture"))
            if (auto* p = dynamic_cast<Picture*>(n)) out.push_back(p->getPicture());
        return out;
    }
    // The one picture whose file no other picture of the grid shows; null when there is none.
    engine::Sprite* oddOneOut() const {
        std::vector<engine::Sprite*> all = shownPictures();
        for (engine::Sprite* a : all) {
            int same = 0;
            for (engine::Sprite* b : all) same += picture(a) == picture(b);
            if (same == 1) return a;
        }
        return nullptr;
    }
    engine::Sprite* anyCommon() const {
        engine::Sprite* odd = oddOneOut();
        for (engine::Sprite* s : shownPictures())
            if (picture(s) != picture(odd)) return s;
        return nullptr;
    }
};
