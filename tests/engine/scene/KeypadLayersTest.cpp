#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "tests/engine/scene/SceneFixture.h"

using namespace engine;

namespace {
std::vector<std::string> g_keys;

class KeyLayer : public Layer {
public:
    static KeyLayer* create(const std::string& name) {
        auto* l = createAutoreleased<KeyLayer>();
        l->name = name;
        l->setKeypadEnabled(true);
        return l;
    }
    std::string name;
    void keyBackClicked() override { g_keys.push_back(name + " back"); }
    void keyMenuClicked() override { g_keys.push_back(name + " menu"); }
};
}  // namespace

// Keys go to the top-most key-pad layer only: the one added last (a child after its parent),
// the one below once that leaves, a pushed scene's while it shows, and the same order again
// when the scene below comes back.
TEST_F(SceneTest, KeysGoToTheTopMostKeypadLayerAcrossAddRemovePushAndPop) {
    g_keys.clear();
    RefPtr<Scene> game = Scene::create();
    KeyLayer* base = KeyLayer::create("game");
    KeyLayer* boxes = KeyLayer::create("boxes");
    KeyLayer* inner = KeyLayer::create("inner");
    game->addChild(base);
    base->addChild(inner);  // registered after its parent, before the later sibling
    game->addChild(boxes);
    harness->runScene(game);
    harness->pressBack();
    harness->pressMenu();
    boxes->removeFromParent();
    harness->pressBack();
    inner->setKeypadEnabled(false);
    harness->pressBack();
    EXPECT_EQ(g_keys,
              (std::vector<std::string>{"boxes back", "boxes menu", "inner back", "game back"}));

    g_keys.clear();
    inner->setKeypadEnabled(true);
    game->addChild(KeyLayer::create("boxes again"));
    Scene* pause = Scene::create();
    pause->addChild(KeyLayer::create("pause"));
    Director::instance().pushScene(pause);
    harness->advanceFrames(1);
    harness->pressBack();
    Director::instance().popScene();
    harness->advanceFrames(1);
    harness->pressBack();
    EXPECT_EQ(g_keys, (std::vector<std::string>{"pause back", "boxes again back"}));
}
