// Every resource name the game's code spells out is a file of the pack, and every screen that
// exists so far plays without a missing resource.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/Director.h"
#include "game/app/SceneRoutes.h"
#include "game/flow/MLV_SelectLevelScene.h"
#include "game/flow/MLV_StartScene.h"
#include "tests/game/support/GameFixture.h"

namespace fs = std::filesystem;

namespace {

// Names the code quotes whole: "name.png", "Folder/name.plist", "name.mp3"...
std::set<std::string> namesInCode() {
    std::set<std::string> names;
    std::regex literal("\"([A-Za-z0-9_/.-]+\\.(png|jpg|plist|mp3|wav))\"");
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(CAREKIDS_SOURCE_DIR) / "game")) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        for (auto it = std::sregex_iterator(s.begin(), s.end(), literal);
             it != std::sregex_iterator(); ++it)
            names.insert((*it)[1].str());
    }
    return names;
}

// Every file of the pack, by its path inside the pack and by its bare name (the mini-games
// build folder paths around bare names), and every sprite frame of its frame lists.
void packFiles(std::set<std::string>& paths, std::set<std::string>& bare) {
    fs::path root(CAREKIDS_PACK_DIR);
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        paths.insert(fs::relative(entry.path(), root).string());
        bare.insert(entry.path().filename().string());
        if (entry.path().extension() != ".plist") continue;
        // The sprite frames a list holds are named like files, and looked up by that name.
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        static const std::regex frameKey("<key>([A-Za-z0-9_.-]+\\.png)</key>");
        for (auto it = std::sregex_iterator(s.begin(), s.end(), frameKey);
             it != std::sregex_iterator(); ++it)
            bare.insert((*it)[1].str());
    }
}

}  // namespace

TEST(NamesInCodeTest, EveryQuotedResourceIsInThePack) {
    std::set<std::string> paths, bare;
    packFiles(paths, bare);
    ASSERT_GT(paths.size(), 100u) << "the pack is not built";
    std::set<std::string> names = namesInCode();
    ASSERT_GT(names.size(), 50u);
    // Files the game writes rather than reads.
    const std::set<std::string> written = {"screen.png"};
    for (const std::string& name : names) {
        if (written.count(name)) continue;
        bool found =
            name.find('/') != std::string::npos ? paths.count(name) != 0 : bare.count(name) != 0;
        EXPECT_TRUE(found) << name << " is quoted in the game's code but not in the pack";
    }
}

TEST_F(GameTest, EveryScreenSoFarPlaysWithoutAMissingResource) {
    engine::Director& d = engine::Director::instance();
    harness->advanceSeconds(3);
    look("screens-start");
    d.replaceScene(MLV_SelectLevelScene::scene());
    harness->advanceSeconds(3);  // the car drives and the intro opens
    look("screens-map");
    for (int level = 1; level <= 5; ++level) {
        engine::Scene* scene = routes::levelScene(level);
        if (!scene) continue;
        d.replaceScene(scene);
        harness->advanceSeconds(3);
        look("screens-level" + std::to_string(level));
    }
    EXPECT_EQ(harness->missingResources(), 0);
}

TEST(ArtFolderTest, AFolderOfRealArtReplacesPackFilesByName) {
    // A "real" gift picture of another size in an art folder laid over the pack.
    std::string art = fs::temp_directory_path() / ("art-" + std::to_string(::getpid()));
    fs::create_directories(art);
    std::vector<uint8_t> px(70 * 30 * 4, 200);
    engine::Image* image = engine::Image::createWithRawData(px.data(), 70, 30, false);
    ASSERT_TRUE(image && image->saveToFile(art + "/ui_gift.png", true));
    {
        engine::Harness::Options options;
        options.resourcePaths = {art, CAREKIDS_PACK_DIR};
        engine::Harness harness(options);
        ASSERT_TRUE(harness.ok());
        engine::Sprite* gift = engine::Sprite::create("ui_gift.png");
        ASSERT_NE(gift, nullptr);
        EXPECT_EQ(gift->getContentSize(), engine::Size(70, 30));
        engine::Sprite* other = engine::Sprite::create("ui_gift_1.png");  // still from the pack
        ASSERT_NE(other, nullptr);
        EXPECT_NE(other->getContentSize(), engine::Size(70, 30));
    }
    fs::remove_all(art);
}
