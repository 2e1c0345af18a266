#pragma once

namespace engine {
class Scene;
}

// Builds the scene of one level.
using LevelSceneFactory = engine::Scene* (*)();

// The scene factory of level 1-5 (the play button's destination), or null while that level is
// not built yet.
LevelSceneFactory levelSceneFactory(int level);
