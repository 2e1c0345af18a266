#pragma once

// State and helpers every mini-game shares.

// Id (1-9) of the game chosen last in the hub.
extern int globle_GameId;
// Target score of the chosen game, copied from `target` when it is chosen.
extern int targetScore;
// Target score per game id (index id - 1).
extern const int target[9];

// Game ids, as the hub's cells are tagged.
enum MiniGameId {
    kMiniGameSorting = 1,
    kMiniGameFindDiff = 2,
    kMiniGameWhackBoo = 3,
    kMiniGameBetFly = 4,
    kMiniGameJump = 5,
    kMiniGameBirdFly = 6,
    kMiniGameBreakOut = 7,
    kMiniGameGetThing = 8,
    kMiniGameFishing = 9,
};

// Offsets in points pass through it unchanged.
float dynamicValue(float x);

// A uniform integer from a to b inclusive (negative bounds too); a, logged, when b < a.
int createRandomInt(int a, int b);

// The store key of a game's best score, or null for an id outside 1-9.
const char* miniGameHighScoreKey(int gameId);

// The coins a round of game `gameId` earns for score s (0 for an unknown id).
int miniGameCoinsForScore(int gameId, int score);

// Stores `score` as the game's best when it is strictly greater than `best`, and flushes.
// Returns the best after the round.
int miniGameRecordHighScore(int gameId, int score, int best);
