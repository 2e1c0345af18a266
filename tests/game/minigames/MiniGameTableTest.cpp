/*
 * Ties the table of nine games to its scenes in two ways. One test builds each scene straight from
 * its id and looks for the expected class among its children, without running it. The other pushes
 * the hub once and works through its cells by touch, scrolling to each, starting the game and
 * popping back to the hub. Both compare with kGames, where id 1 is at index 0.
 */
#include <string>

#include "engine/harness/Harness.h"
#include "engine/stage/Director.h"
#include "game/app/MiniGameSharedService.h"
#include "game/minigames/MiniGameCommomBgLayer.h"
#include "game/minigames/MiniGameGlobals.h"
#include "game/minigames/MiniGameMainPage.h"
#include "game/minigames/MiniGameReminder.h"
#include "game/minigames/MiniGameScenes.h"
#include "game/minigames/MiniGameScrollView.h"
#include "tests/game/support/GameFixture.h"

using engine::Vec2;

namespace {

// The hub's game table as the child meets it: every cell's game has a scene and opens from the
// cell through its instruction screen.
class GameTableTest : public GameTest {
protected:
    void SetUp() override {
        start(192, 320);
        MiniGameSharedService::getGameInstance()->setCurrentPropInfo(nullptr);
    }
    MiniGameScrollView* view() const {
        return dynamic_cast<MiniGameScrollView*>(harness->findByClass("MiniGameScrollView"));
    }
    // Finds a cell by its tag, which is the game id, not by its place in the grid; null when no
    // cell has it. The hub's scroll view must be in the tree when this is called.
    engine::MenuItem* cell(int id) const {
        for (const auto& c : view()->getCells())
            if (c->getTag() == id) return c.get();
        return nullptr;
    }
    // Scrolls the grid with slow drags, as a child would, until the cell is clear of the bar.
    void bringIntoView(int id) {
        float h = engine::Director::instance().winSize().height;
        for (int i = 0; i < 8; ++i) {
            float y = engine::Harness::worldCenter(cell(id)).y;
            if (y > 80 && y < h - 120) return;
            // A cell at y 40 is too low and gets dy = 120, an upward drag; one too near the top is
            // pulled down by as much. Starting dy / 2 before mid-height centres the drag: for h =
            // 533 it runs from 206.5 to 326.5.
            float dy = y <= 80 ? 120.0f : -120.0f;
            Vec2 from(300, h / 2 - dy / 2);
            std::vector<Vec2> path;
            for (int s = 0; s <= 12; ++s) path.push_back(from + Vec2(0, dy * s / 12));
            harness->drag(path, 2);
            harness->advanceSeconds(1.5);  // any glide has settled
        }
    }
    // Names the first child that is neither background nor display, since those share the scene
    // with the game; empty when there is no running scene or nothing else in it.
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
};

// The game table's scene classes, by id.
const char* const kGames[9] = {
    "MiniGameSortingScene",  "MiniGameFindDiffScene", "MiniGameWhackBooLayer",
    "MiniGameBetFlyScene",   "MiniGameJumpScene",     "MiniGameBirdFlyScene",
    "MiniGameBreakOutScene", "MiniGameGetThingScene", "MiniGameFishingScene",
};

TEST_F(GameTableTest, EveryGameIdHasAScene) {
    for (int id = 1; id <= 9; ++id) {
        if (!miniGameSceneFactory(id)) {
            // Reports and goes on, so one id without a scene does not hide the results for the
            // others.
            ADD_FAILURE() << "game " << id << " has no scene";
            continue;
        }
        // Held here because the scene is never handed to the director, which would otherwise keep
        // it alive.
        engine::RefPtr<engine::Scene> scene(createMiniGameScene(id));
        ASSERT_NE(scene.get(), nullptr) << "game " << id;
        bool found = false;
        for (engine::Node* child : scene->getChildren())
            found = found || std::string(child->className()) == kGames[id - 1];
        EXPECT_TRUE(found) << "game " << id << " is not " << kGames[id - 1];
    }
}

TEST_F(GameTableTest, EveryCellOfTheHubOpensItsGame) {
    engine::Director::instance().pushScene(MiniGameMainPage::scene(4, false));
    harness->advanceFrames(2);
    ASSERT_NE(view(), nullptr);
    ASSERT_EQ(view()->getCells().count(), 9u);
    for (int id = 1; id <= 9; ++id) {
        SCOPED_TRACE("game " + std::to_string(id));
        // The cell is looked up afresh for each id, so no pointer to it is kept across the scene
        // changes.
        bringIntoView(id);
        ASSERT_TRUE(harness->tapNode(cell(id)));
        harness->advanceFrames(1);
        ASSERT_EQ(screen(), "MiniGameReminder");
        EXPECT_EQ(globle_GameId, id);
        EXPECT_EQ(targetScore, target[id - 1]);
        engine::Node* start = harness->findByTexture("MiniGames/UICommon/start.png");
        ASSERT_NE(start, nullptr);
        harness->tapNode(start);
        harness->advanceSeconds(0.6);
        EXPECT_EQ(screen(), kGames[id - 1]);
        EXPECT_NE(harness->findByClass("MiniGameCommomBgLayer"), nullptr);
        // Back to the hub, as the pause screen's quit does.
        engine::Director::instance().popScene();
        harness->advanceFrames(2);
        ASSERT_EQ(screen(), "MiniGameMainPage");
    }
    EXPECT_EQ(harness->missingResources(), 0);
}

}  // namespace
