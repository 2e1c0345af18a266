#pragma once

// Every key the game keeps in the user-default store, in one place.
namespace GameKeys {

// Level n (1-5) finished.
constexpr const char* kLevelPassed[] = {"LEVEL_1_PASSED", "LEVEL_2_PASSED", "LEVEL_3_PASSED",
                                        "LEVEL_4_PASSED", "LEVEL_5_PASSED"};
// The key of the mini-game stop after level n (1-4) was won.
constexpr const char* kLevelMini[] = {"LEVEL_1_MINI", "LEVEL_2_MINI", "LEVEL_3_MINI",
                                      "LEVEL_4_MINI"};
// Where the car stands: 0 not placed, 1-5 at house n, 11-14 at the stop after level n - 10.
constexpr const char* kLevelIndexCarIn = "LevelIndexCarIn";
// The celebration for passing all five levels was shown; it plays only once.
constexpr const char* kRoadEndShown = "ROAD_END_SHOWN";
// Pictures saved to the album so far; also names the next picture file.
constexpr const char* kCakePicture = "CAKE_PICTURE";
// Coin total of the mini-games.
constexpr const char* kGameCoin = "F_GAME_COIN";

// Best scores of the mini-games.
constexpr const char* kBetFlyHighScore = "GAME_BETFLY_HIGHSCORE";
constexpr const char* kBirdFlyHighScore = "GAME_BIRDFLY_HIGHSCORE";
constexpr const char* kFindHighScore = "GAME_FIND_HIGHSCORE";
constexpr const char* kFishingHighScore = "GAME_FISHING_HIGHSCORE";
constexpr const char* kGetHighScore = "GAME_GET_HIGHSCORE";
constexpr const char* kJumpHighScore = "GAME_JUMP_HIGHSCORE";
constexpr const char* kSortHighScore = "GAME_SORT_HIGHSCORE";
constexpr const char* kHitBrickHighScore = "GAME_HITBRICK_HIGHSCORE";
constexpr const char* kWhackBooHighScore = "GAME_WHACKBOO_HIGHSCORE";

}  // namespace GameKeys
