#pragma once

// The ways from one screen to the next. A screen asks here for the scene it opens instead of
// including the class of another folder's screen, so the floors of the game run one way: every
// screen knows the routes, and only the file behind them knows the screens.

class MiniGamePropInfo;

namespace engine {
class Node;
class RenderTexture;
class Scene;
}  // namespace engine

namespace QuilloDraw {
class DrawSceneDelegate;
}

namespace routes {

// The title screen with the start button (the first scene of a launch).
engine::Scene* startScene();
// The road map with the five houses and the mini-game stops.
engine::Scene* mapScene();
// The scene of level 1-5 (1 toilet, 2 sink, 3 bathtub then shower, 4 spa, 5 dress-up), or null
// for a level outside 1-5 or one not built yet.
engine::Scene* levelScene(int level);
// The finished picture of a level: adopts the picture, the render texture and the overlay it
// is handed (any may be null).
engine::Scene* displayScene(engine::Node* picture, engine::RenderTexture* renderTexture,
                            engine::Node* overlay);
// The hub of the nine mini-games. With a reward the visit can earn it (it becomes the current
// reward record); without one the visit is free play and the current record is dropped. Null
// when the hub cannot be built.
engine::Scene* miniGameHub(MiniGamePropInfo* reward);
// A fresh scene of mini-game 1-9 (the hub's table), or null for an id outside 1-9 or a game
// not built yet.
engine::Scene* miniGameScene(int gameId);
// The drawing studio over the picture the delegate lends, or null when it cannot be built.
engine::Scene* drawScene(QuilloDraw::DrawSceneDelegate* delegate);

}  // namespace routes
