#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/harness/Harness.h"
#include "engine/scene/Node.h"
#include "engine/stage/Director.h"
#include "engine/ui/Menu.h"
#include "game/minigames/MiniGameBoxScene.h"

// What a mini-game test reads off the screen and taps, shared by the games' play fixtures.

// The class of the running scene's main layer (backgrounds, plain layers and the display
// skipped), or "SceneTransition" while a transition runs.
inline std::string miniGameScreen() {
    engine::Scene* s = engine::Director::instance().getRunningScene();
    if (!s) return "";
    if (std::string(s->className()) == "SceneTransition") return "SceneTransition";
    for (engine::Node* child : s->getChildren()) {
        std::string name = child->className();
        if (name != "MiniGameBgLayer" && name != "Layer" && name != "MiniGameCommomBgLayer" &&
            name != "ZRBgLayer")
            return name;
    }
    return "";
}

// Taps the shared mini-game button showing that picture of the common UI folder.
inline void tapMiniGameButton(engine::Harness& harness, const std::string& uiPicture) {
    engine::Node* b = harness.findByTexture("MiniGames/UICommon/" + uiPicture);
    ASSERT_NE(b, nullptr) << uiPicture;
    harness.tapNode(b);
}

// On the key boxes: waits for them to come in, taps the box of that tag and waits for it to
// open. True when the boxes and the box were there and the boxes ended done.
inline bool openMiniGameBox(engine::Harness& harness, int tag) {
    auto* boxes = dynamic_cast<MiniGameBoxScene*>(harness.findByClass("MiniGameBoxScene"));
    if (!boxes) return false;
    harness.advanceSeconds(0.4);
    engine::Node* box = boxes->getBoxMenu() ? boxes->getBoxMenu()->getChildByTag(tag) : nullptr;
    if (!box) return false;
    harness.tapNode(box);
    harness.advanceSeconds(1.6);
    return boxes->getState() == MiniGameBoxScene::kDone;
}

// Opens the box that holds the key of a one-box run.
inline bool openTheWinningBox(engine::Harness& harness) {
    return openMiniGameBox(harness, MiniGameBoxScene::kFirstBoxTag);
}
