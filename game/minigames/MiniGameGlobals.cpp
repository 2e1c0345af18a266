/*
 * Keeps the chosen game's id and target score as globals that the screens use directly, next to
 * stateless rules looked up by game id. The score helpers answer an id outside 1 to 9 with null,
 * zero coins or an unchanged best. Recording a best goes through the key lookup first, so an id
 * without a key never reaches the store.
 */
#include "game/minigames/MiniGameGlobals.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/store/UserDefaults.h"
#include "game/app/GameKeys.h"

int globle_GameId = 6;
int targetScore = 0;
const int target[9] = {72, 40, 550, 72, 1000, 1300, 80, 70, 70};

float dynamicValue(float x) {
    return x;
}

int createRandomInt(int a, int b) {
    if (b < a) {
        static bool logged = false;
        if (!logged) {
            ENGINE_WARN("createRandomInt: empty range [%d, %d], giving %d", a, b, a);
            logged = true;
        }
        return a;
    }
    // The span may not fit an int (a very negative, b very positive).
    long long span = static_cast<long long>(b) - a + 1;
    // lrand48 gives a non-negative number, so the remainder lies in 0 to span - 1: for a = -2 and
    // b = 3 the span is 6 and the result runs from -2 to 3.
    return static_cast<int>(a + lrand48() % span);
}

namespace {
const char* const kHighScoreKeys[9] = {
    GameKeys::kSortHighScore,     GameKeys::kFindHighScore, GameKeys::kWhackBooHighScore,
    GameKeys::kBetFlyHighScore,   GameKeys::kJumpHighScore, GameKeys::kBirdFlyHighScore,
    GameKeys::kHitBrickHighScore, GameKeys::kGetHighScore,  GameKeys::kFishingHighScore,
};
}  // namespace

const char* miniGameHighScoreKey(int gameId) {
    if (gameId < 1 || gameId > 9) return nullptr;
    return kHighScoreKeys[gameId - 1];
}

// Casts and integer division drop the fraction: 72 in sorting is 28.8 and pays 28. Only whack-boo
// rounds up, so 550 gives 2.2 and pays 3.
int miniGameCoinsForScore(int gameId, int s) {
    switch (gameId) {
        case kMiniGameSorting:
            return static_cast<int>(s * 0.4);
        case kMiniGameFindDiff:
            return s;
        case kMiniGameWhackBoo:
            return static_cast<int>(std::ceil(s / 250.0));
        case kMiniGameBetFly:
            return static_cast<int>(s * 0.25);
        case kMiniGameJump:
            return static_cast<int>(s * 0.002);
        case kMiniGameBirdFly:
            return s / 40;
        case kMiniGameBreakOut:
        case kMiniGameGetThing:
            return static_cast<int>(s * 0.25);
        case kMiniGameFishing:
            return static_cast<int>(s * 0.5);
        default:
            return 0;
    }
}

// The old best comes from the caller, not from the store; a tie writes nothing.
int miniGameRecordHighScore(int gameId, int score, int best) {
    const char* key = miniGameHighScoreKey(gameId);
    if (!key || score <= best) return best;
    engine::UserDefaults& store = engine::UserDefaults::instance();
    store.setIntegerForKey(key, score);
    store.flush();
    return score;
}
