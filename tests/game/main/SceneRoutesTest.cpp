/*
 * Guards how screens are opened. One test scans the source text under game/: it first marks which
 * headers declare a scene factory, then walks the sources again and reports as a failure an
 * include that reaches such a header in another folder. The fixture tests work on live objects
 * instead: they build scenes through the routes, hold them in RefPtr, search the node tree by
 * class name and check what the shared mini-game service remembers afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"
#include "game/app/MiniGamePropInfo.h"
#include "game/app/MiniGameSharedService.h"
#include "game/app/SceneRoutes.h"
#include "tests/game/support/GameFixture.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so to the scan it looks like a file
// without factories and without includes.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first folder under game/ of a path relative to game/ ("levels/X.h" -> "levels").
std::string topFolder(const std::string& relative) {
    // A file lying directly in game/ has no folder and gives the empty string, which differs from
    // the name of any real folder.
    size_t slash = relative.find('/');
    return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

// The screens of the game: every header under game/ that declares a static function building an
// engine::Scene, keyed by its path relative to game/.
std::map<std::string, bool> sceneHeaders(const fs::path& game) {
    // Matches text such as "static engine::Scene* scene(", with the star on either side of the
    // space. The return type must be written with its engine:: prefix to count.
    static const std::regex builds(R"(static\s+engine::Scene\s*\*\s*\w+\s*\()");
    std::map<std::string, bool> headers;
    for (const auto& entry : fs::recursive_directory_iterator(game)) {
        if (entry.path().extension() != ".h") continue;
        std::string relative = fs::relative(entry.path(), game).generic_string();
        // Headers without a factory are stored too, with false, so a lookup has to test the value
        // as well as the presence of the key.
        headers[relative] = std::regex_search(readFile(entry.path()), builds);
    }
    return headers;
}

// Depth-first search that tests the node itself before its children and returns the first match,
// or null when the tree has none.
const engine::Node* findByClass(const engine::Node* node, const std::string& name) {
    if (!node) return nullptr;
    if (name == node->className()) return node;
    for (const engine::Node* child : node->getChildren())
        if (const engine::Node* found = findByClass(child, name)) return found;
    return nullptr;
}

}  // namespace

TEST(SceneFloorsTest, OnlyTheRoutesIncludeAScreenOfAnotherFolder) {
    const fs::path game = fs::path(CAREKIDS_SOURCE_DIR) / "game";
    const std::string routesFile = "main/SceneRoutes.cpp";
    std::map<std::string, bool> screens = sceneHeaders(game);
    // Without this guard a wrong folder or a pattern that no longer matches would leave no
    // screens, and the test would pass having checked nothing.
    ASSERT_GT(std::count_if(screens.begin(), screens.end(), [](auto& s) { return s.second; }), 10)
        << "the screens of the game were not found";

    // Group 1 is the path between the quotes. Angle-bracket includes do not match, nor do lines
    // that start with a comment sign.
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<std::string> crossings;
    for (const auto& entry : fs::recursive_directory_iterator(game)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        const std::string file = fs::relative(entry.path(), game).generic_string();
        if (file == routesFile) continue;
        std::istringstream lines(readFile(entry.path()));
        std::string line;
        std::smatch m;
        while (std::getline(lines, line)) {
            if (!std::regex_search(line, m, include)) continue;
            std::string target = m[1].str();
            // Brings "game/levels/X.h" to "levels/X.h", the form the keys of the map have.
            if (target.rfind("game/", 0) == 0) target = target.substr(5);
            // An include without a folder names a file beside the includer.
            if (target.find('/') == std::string::npos) continue;
            auto screen = screens.find(target);
            if (screen == screens.end() || !screen->second) continue;
            // "map/A.cpp" including the screen "levels/X.h" compares "map" with "levels" and is
            // recorded; "levels/B.cpp" including it is not.
            if (topFolder(target) != topFolder(file)) crossings.push_back(file + " -> " + target);
        }
    }
    for (const std::string& c : crossings)
        ADD_FAILURE() << c << ": open the screen through app/SceneRoutes.h instead";
}

using SceneRoutesTest = GameTest;

TEST_F(SceneRoutesTest, EachRouteBuildsItsScreen) {
    struct Case {
        const char* route;
        // A plain function pointer is enough because the lambdas below capture nothing.
        engine::Scene* (*build)();
        const char* screen;
    };
    const Case cases[] = {
        {"start", [] { return routes::startScene(); }, "MLV_StartScene"},
        {"map", [] { return routes::mapScene(); }, "MLV_SelectLevelScene"},
        {"level 1", [] { return routes::levelScene(1); }, "MLV_StoolCleanScene"},
        {"level 2", [] { return routes::levelScene(2); }, "MLV_HandWashPoolScene"},
        {"level 3", [] { return routes::levelScene(3); }, "MLV_BathRoomCleanScene"},
        {"level 4", [] { return routes::levelScene(4); }, "TPX_SpaScene"},
        {"level 5", [] { return routes::levelScene(5); }, "MLV_DressedGirlScene"},
        {"display", [] { return routes::displayScene(nullptr, nullptr, nullptr); },
         "MLV_DisplayScene"},
        {"hub", [] { return routes::miniGameHub(nullptr); }, "MiniGameMainPage"},
        {"sorting", [] { return routes::miniGameScene(1); }, "MiniGameSortingScene"},
    };
    for (const Case& c : cases) {
        // Holds the scene through both checks and lets go of it before the next route is built.
        engine::RefPtr<engine::Scene> scene(c.build());
        ASSERT_NE(scene, nullptr) << c.route;
        EXPECT_NE(findByClass(scene.get(), c.screen), nullptr) << c.route << " has no " << c.screen;
    }
    // Levels 1 to 5 have scenes, so 0 and 6 are the nearest numbers outside and must give null.
    for (int level : {0, 6, -1}) EXPECT_EQ(routes::levelScene(level), nullptr) << level;
    for (int game : {0, 10}) EXPECT_EQ(routes::miniGameScene(game), nullptr) << game;
}

TEST_F(SceneRoutesTest, TheHubKeepsARewardAndDropsItInFreePlay) {
    MiniGameSharedService* shared = MiniGameSharedService::getGameInstance();
    engine::RefPtr<MiniGamePropInfo> reward(MiniGamePropInfo::create());
    reward->setKeyName("LEVEL_2_MINI");

    engine::RefPtr<engine::Scene> earning(routes::miniGameHub(reward.get()));
    ASSERT_NE(earning, nullptr);
    // Compares pointers: the service has to hand back this very object, not an equal copy.
    EXPECT_EQ(shared->getCurrentPropInfo(), reward.get());

    engine::RefPtr<engine::Scene> free(routes::miniGameHub(nullptr));
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(shared->getCurrentPropInfo(), nullptr);
}
