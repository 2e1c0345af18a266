/*
 * Clears stored progress from the user-default store and words the outcome as one line. reset
 * walks the list from keys(), and describe works from the returned Reset alone, without touching
 * the store. The picture counter is left off the list because it names the next picture file, and
 * starting it again could reuse the names of saved pictures.
 */
#include "game/app/GameProgress.h"

#include "engine/store/UserDefaults.h"
#include "game/app/GameKeys.h"

const std::vector<const char*>& GameProgress::keys() {
    static const std::vector<const char*> all = [] {
        std::vector<const char*> k;
        for (const char* key : GameKeys::kLevelPassed) k.push_back(key);
        for (const char* key : GameKeys::kLevelMini) k.push_back(key);
        k.insert(
            k.end(),
            {GameKeys::kLevelIndexCarIn, GameKeys::kGameCoin, GameKeys::kBetFlyHighScore,
             GameKeys::kBirdFlyHighScore, GameKeys::kFindHighScore, GameKeys::kFishingHighScore,
             GameKeys::kGetHighScore, GameKeys::kJumpHighScore, GameKeys::kSortHighScore,
             GameKeys::kHitBrickHighScore, GameKeys::kWhackBooHighScore});
        return k;
    }();
    return all;
}

GameProgress::Reset GameProgress::reset(engine::UserDefaults& store) {
    Reset result;
    for (const char* key : keys()) {
        // Absent keys are skipped, so the result lists just what was removed.
        if (!store.hasKey(key)) continue;
        store.removeKey(key);
        result.cleared.push_back(key);
    }
    // The store is flushed even when nothing was cleared, and describe reports a failure.
    result.saved = store.flush();
    return result;
}

std::string GameProgress::describe(const Reset& reset) {
    std::string line;
    if (reset.cleared.empty()) {
        line = "progress reset: nothing to clear, the game starts as for a new player";
    } else {
        line = "progress reset: cleared";
        // Two keys read as "cleared LEVEL_1_PASSED, F_GAME_COIN (2 keys)".
        for (size_t i = 0; i < reset.cleared.size(); ++i)
            line += (i ? ", " : " ") + reset.cleared[i];
        line += " (" + std::to_string(reset.cleared.size()) +
                (reset.cleared.size() == 1 ? " key)" : " keys)");
    }
    line +=
        std::string("; kept ") + GameKeys::kCakePicture + ", so saved pictures keep their files";
    if (!reset.saved) line += "; NOT saved: the store's file could not be written";
    return line;
}
