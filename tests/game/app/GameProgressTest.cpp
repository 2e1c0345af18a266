#include <string>

#include "engine/store/UserDefaults.h"
#include "game/app/GameKeys.h"
#include "game/app/GameProgress.h"
#include "game/flow/MLV_SelectLevelScene.h"
#include "tests/game/support/GameFixture.h"

namespace {

class GameProgressTest : public GameTest {
protected:
    // A child who got far: four levels, three keys, the car at the third stop, coins, bests.
    void playedFar(engine::UserDefaults& s) {
        for (int l = 0; l < 4; ++l) s.setBoolForKey(GameKeys::kLevelPassed[l], true);
        for (int k = 0; k < 3; ++k) s.setBoolForKey(GameKeys::kLevelMini[k], true);
        s.setIntegerForKey(GameKeys::kLevelIndexCarIn, 13);
        s.setIntegerForKey(GameKeys::kGameCoin, 240);
        s.setIntegerForKey(GameKeys::kJumpHighScore, 1800);
        s.setIntegerForKey(GameKeys::kWhackBooHighScore, 600);
        s.setIntegerForKey(GameKeys::kCakePicture, 3);
        s.setStringForKey("not.the.game", "kept");
    }
    MLV_SelectLevelScene* openMap() {
        engine::Director::instance().replaceScene(MLV_SelectLevelScene::scene());
        harness->advanceFrames(1);
        return dynamic_cast<MLV_SelectLevelScene*>(harness->findByClass("MLV_SelectLevelScene"));
    }
};

// Starting over clears what the child won, on disk too, and the road is a new player's again;
// the picture counter and keys that are not the game's stay.
TEST_F(GameProgressTest, ResetLeavesTheRoadAsForANewPlayerAndKeepsThePictureCounter) {
    playedFar(store());
    ASSERT_TRUE(store().flush());
    GameProgress::Reset reset = GameProgress::reset(store());
    EXPECT_TRUE(reset.saved);
    const std::vector<std::string> cleared = {
        "LEVEL_1_PASSED", "LEVEL_2_PASSED",      "LEVEL_3_PASSED",         "LEVEL_4_PASSED",
        "LEVEL_1_MINI",   "LEVEL_2_MINI",        "LEVEL_3_MINI",           "LevelIndexCarIn",
        "F_GAME_COIN",    "GAME_JUMP_HIGHSCORE", "GAME_WHACKBOO_HIGHSCORE"};
    EXPECT_EQ(reset.cleared, cleared);
    std::string said = GameProgress::describe(reset);
    EXPECT_NE(said.find("cleared LEVEL_1_PASSED, LEVEL_2_PASSED"), std::string::npos) << said;
    EXPECT_NE(said.find("GAME_WHACKBOO_HIGHSCORE (11 keys); kept CAKE_PICTURE"), std::string::npos)
        << said;

    engine::UserDefaults onDisk;
    ASSERT_TRUE(onDisk.open(store().path()));
    for (const char* key : GameProgress::keys()) EXPECT_FALSE(onDisk.hasKey(key)) << key;
    EXPECT_EQ(onDisk.getIntegerForKey(GameKeys::kCakePicture), 3);
    EXPECT_EQ(onDisk.getStringForKey("not.the.game"), "kept");
    onDisk.close();
    GameProgress::Reset again = GameProgress::reset(store());
    EXPECT_TRUE(again.cleared.empty());
    EXPECT_NE(GameProgress::describe(again).find("nothing to clear"), std::string::npos);

    MLV_SelectLevelScene* map = openMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getMaxLevelPassed(), 0);
    EXPECT_EQ(map->getClosedHouses().count(), 4u);
    for (engine::MenuItem* stop : map->getStopItems()) EXPECT_FALSE(stop->isEnabled());
    EXPECT_TRUE(map->isCarMoving()) << "the car drives in from the start";
    harness->advanceSeconds(1.3);
    EXPECT_EQ(store().getIntegerForKey(GameKeys::kLevelIndexCarIn), 1) << "to house 1";
}

// The key table lists every key of progress once, and not the picture counter.
TEST_F(GameProgressTest, ProgressKeysAreTheKeyTableLessThePictureCounter) {
    const auto& keys = GameProgress::keys();
    EXPECT_EQ(keys.size(), 5u + 4u + 1u + 1u + 9u);
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_NE(std::string(keys[i]), GameKeys::kCakePicture);
        for (size_t j = 0; j < i; ++j) EXPECT_NE(std::string(keys[i]), keys[j]);
    }
}

// A store whose file cannot be written says so rather than claiming a reset it did not keep.
TEST_F(GameProgressTest, ResetThatCannotReachTheFileSaysItWasNotSaved) {
    engine::UserDefaults unwritable;
    EXPECT_FALSE(unwritable.open(harness->writableDir() + "no/such/folder/store.sqlite"));
    playedFar(unwritable);
    GameProgress::Reset reset = GameProgress::reset(unwritable);
    EXPECT_FALSE(reset.saved);
    EXPECT_EQ(reset.cleared.size(), 11u);
    EXPECT_NE(GameProgress::describe(reset).find("NOT saved"), std::string::npos);
    EXPECT_FALSE(unwritable.getBoolForKey(GameKeys::kLevelPassed[0]));
}

}  // namespace
