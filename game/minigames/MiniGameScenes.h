#pragma once

namespace engine {
class Scene;
}

// Builds a fresh scene of one mini-game.
using MiniGameSceneFactory = engine::Scene* (*)();

// The scene factory of game id 1-9 (the hub's game table), or null for an id outside 1-9 or
// a game not built yet.
MiniGameSceneFactory miniGameSceneFactory(int gameId);

// A fresh scene of the game, or null (nothing logged for a game not built yet).
engine::Scene* createMiniGameScene(int gameId);
