// Every mini-game folder in game/minigames/ is a game the hub can open, and the tour plays it,
// so a game built but left out of the game table (or of the tour) fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/stage/Director.h"
#include "game/minigames/MiniGameScenes.h"
#include "tests/game/support/GameFixture.h"

namespace fs = std::filesystem;

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The class name under `node` that names the game of the folder ("MiniGameSortingScene" for
// sorting), or "".
std::string gameClassIn(const engine::Node* node, const std::string& folder) {
    std::string name = node->className();
    if (lower(name).rfind("minigame" + folder, 0) == 0) return name;
    for (const engine::Node* child : node->getChildren()) {
        std::string found = gameClassIn(child, folder);
        if (!found.empty()) return found;
    }
    return "";
}

class MiniGameRegistryTest : public GameTest {};

TEST_F(MiniGameRegistryTest, EveryBuiltGameIsInTheGameTableAndOnTheTour) {
    std::ifstream tourFile(std::string(CAREKIDS_SOURCE_DIR) + "/tests/e2e/tour.script");
    std::stringstream tour;
    tour << tourFile.rdbuf();

    int folders = 0;
    for (const auto& entry :
         fs::directory_iterator(fs::path(CAREKIDS_SOURCE_DIR) / "game/minigames")) {
        if (!entry.is_directory()) continue;
        std::string folder = lower(entry.path().filename().string());
        ++folders;
        std::string found;
        int id = 0;
        for (int candidate = 1; candidate <= 9 && found.empty(); ++candidate) {
            engine::Scene* scene = createMiniGameScene(candidate);
            if (!scene) continue;
            engine::Director::instance().replaceScene(scene);
            harness->advanceFrames(1);
            found = gameClassIn(scene, folder);
            id = candidate;
        }
        EXPECT_FALSE(found.empty()) << "game/minigames/" << folder
                                    << " opens from no id of the game table (MiniGameScenes.cpp)";
        if (found.empty()) continue;
        EXPECT_NE(tour.str().find("expect-class " + found), std::string::npos)
            << found << " (game " << id << ") is not on the tour (tests/e2e/tour.script)";
    }
    EXPECT_GE(folders, 4);
    EXPECT_EQ(harness->missingResources(), 0);
}

}  // namespace
