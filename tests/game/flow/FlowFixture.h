#pragma once

#include <initializer_list>
#include <string>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/scene/Layer.h"
#include "engine/stage/Director.h"
#include "game/app/GameKeys.h"
#include "game/flow/MLV_SelectLevelScene.h"
#include "tests/game/support/ChildHand.h"

// The game on the pack, with helpers to open the flow's screens and read where the road is.
class FlowTest : public ChildHandTest {
protected:
    // Replaces whatever runs with `scene` and shows it (one frame).
    void show(engine::Scene* scene) {
        engine::Director::instance().replaceScene(scene);
        harness->advanceFrames(1);
    }
    void openMap() { show(MLV_SelectLevelScene::scene()); }
    MLV_SelectLevelScene* map() const {
        return dynamic_cast<MLV_SelectLevelScene*>(harness->findByClass("MLV_SelectLevelScene"));
    }
    // The class of the running scene's first child (the screen's own layer).
    std::string screen() const {
        engine::Scene* s = engine::Director::instance().getRunningScene();
        if (!s) return "";
        if (std::string(s->className()) == "SceneTransition") return "SceneTransition";
        for (engine::Node* child : s->getChildren()) {
            std::string name = child->className();
            if (name != "ZRBgLayer" && name != "Layer") return name;
        }
        return "";
    }
    void setBool(const char* key, bool v = true) {
        store().setBoolForKey(key, v);
        store().flush();
    }
    void setInt(const char* key, int v) {
        store().setIntegerForKey(key, v);
        store().flush();
    }
    int carIndex() { return store().getIntegerForKey(GameKeys::kLevelIndexCarIn); }
    // Levels passed (1-5) and stop keys won (1-4), as a player would have left them.
    void progress(std::initializer_list<int> passed, std::initializer_list<int> keys, int car) {
        for (int l : passed) setBool(GameKeys::kLevelPassed[l - 1]);
        for (int k : keys) setBool(GameKeys::kLevelMini[k - 1]);
        setInt(GameKeys::kLevelIndexCarIn, car);
    }
    // A map point (art coordinates) on the screen.
    engine::Vec2 onMap(engine::Vec2 art) const {
        return map()->getBackground()->convertToWorldSpace(art * 0.5f);
    }
    int effects(const std::string& file) { return audio().countCalls("playEffect", file); }
};
