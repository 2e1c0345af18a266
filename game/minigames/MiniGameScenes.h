#pragma once

namespace engine {
class Scene;
}

// Builds a fresh scene of one mini-game.
using MiniGameSceneFactory = engine::Scene* (*)();

// The scene factory of game id 1-9 (the hub's game table), or null for an id outside 1-9 or
// a game not built yet.
MiniGameSceneFactory miniGameSceneFactory(int gameId);

// The game's name for log lines ("sorting", "whack-a-ghost", ...), "unknown" outside 1-9.
const char* miniGameName(int gameId);

// A fresh scene of the game, or null (nothing logged for a game not built yet).
engine::Scene* createMiniGameScene(int gameId);

// Stands another factory in for game id 1-9 (null gives the table's own back); returns the one
// that stood before. For tests and tools that play a game the table does not have yet.
MiniGameSceneFactory setMiniGameSceneFactory(int gameId, MiniGameSceneFactory factory);
