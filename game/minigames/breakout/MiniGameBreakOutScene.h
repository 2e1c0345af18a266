#pragma once

#include <vector>

#include "engine/core/Geometry.h"
#include "game/minigames/MiniGameBaseLayer.h"
#include "game/minigames/MiniGameOverlayDelegates.h"
#include "game/minigames/breakout/Ball.h"
#include "game/minigames/breakout/BreakOutWalls.h"
#include "game/minigames/breakout/Brick.h"
#include "game/minigames/breakout/Plate.h"
#include "game/minigames/breakout/PropElement.h"

namespace engine {
class Scene;
}
class MiniGameCommomBgLayer;

// Brick breaker: a paddle dragged along the bottom, a wall of bricks at the top, balls that
// bounce off walls, paddle and bricks. A brick scores 1; lower bricks may drop an extra ball
// or a rocket, which rides on the paddle until a tap on the upper screen fires it. No clock:
// the play ends when the last ball is lost or the last brick is gone.
class MiniGameBreakOutScene : public MiniGameBaseLayer, public MiniGameGameOverDelegate {
public:
    enum { kPlaying = 0, kEnding = 1, kEnded = 2 };
    static constexpr int kPropsOfEachKind = 3;
    static constexpr float kPropFallSpeed = 1.5f;
    static constexpr float kRocketClimbSpeed = 2;
    static constexpr int kRocketTag = 100;
    static constexpr int kFirstBallTag = 10;

    // Null (logged) when the game or its display cannot be built.
    static engine::Scene* scene();
    static MiniGameBreakOutScene* create();
    bool init() override;
    const char* className() const override { return "MiniGameBreakOutScene"; }

    void update(float dt) override;
    void ToResult() override;

    void AddBallToScene();
    void InitBrickMatrix();
    void confirmColorId();
    bool isExistBrick(int layout, int row, int column) const;
    // The picture number (1-5) of the cell's colour, 0 for an empty cell.
    int getColorMatrixId(int layout, int row, int column) const;
    // A brick broken by a ball may drop a prop.
    void CreateProp(const Brick* brick);

    void touchesBegan(engine::TouchSet& touches, engine::Event* event) override;
    void touchesMoved(engine::TouchSet& touches, engine::Event* event) override;

    void setDisplay(MiniGameCommomBgLayer* display) { display_ = display; }
    MiniGameCommomBgLayer* getDisplay() const { return display_; }
    int getState() const { return state_; }
    int getScore() const { return score_; }
    int getBest() const { return best_; }
    int getLayout() const { return layout_; }
    int getBricksLeft() const { return bricksLeft_; }
    int getBallsAlive() const { return ballsAlive_; }
    int getBallsCreated() const { return ballsCreated_; }
    int getExtraBallPropsLeft() const { return extraLeft_; }
    int getRocketPropsLeft() const { return rocketLeft_; }
    bool isRocketInPlay() const { return rocketInPlay_; }
    const BreakOutWalls& getWalls() const { return walls_; }
    float getPropThreshold() const { return propThreshold_; }
    int getColorSlot(int code) const { return code >= 1 && code <= 5 ? colorSlots_[code - 1] : 0; }
    Plate* getPlate() const { return plate_; }
    PropElement* getExtraBallProp() const { return extraProp_; }
    PropElement* getRocketProp() const { return rocketProp_; }
    // The rocket while one is in play, else null.
    PropElement* getRocket() const;
    std::vector<Ball*> balls() const;
    std::vector<Brick*> bricks() const;
    // Drops a prop of `kind` at `at` as a broken brick would (for tests and the tour).
    void dropProp(int kind, engine::Vec2 at);
    void setScoreForTest(int score) { score_ = score; }
    void setBricksLeftForTest(int n) { bricksLeft_ = n; }

private:
    void stepPlay();
    void moveBalls(float fraction);
    void bounceOffPaddle();
    void breakBricks(bool withRocket);
    void updateProps();
    void RocketProcess();
    void catchProp(PropElement* prop);
    void endPlay();

    MiniGameCommomBgLayer* display_ = nullptr;  // a sibling in the scene
    Plate* plate_ = nullptr;                    // children of this layer while they live
    PropElement* extraProp_ = nullptr;
    PropElement* rocketProp_ = nullptr;
    int state_ = kPlaying;
    int score_ = 0;
    int best_ = 0;
    int layout_ = 0;
    engine::Size brickSize_;
    engine::Size stripSize_;
    engine::Size plateSize_;
    engine::Size ballSize_;
    BreakOutWalls walls_;
    float ballStartY_ = 0;
    float propThreshold_ = 0;
    int colorSlots_[5] = {1, 2, 3, 4, 5};
    int bricksLeft_ = 0;
    int ballsCreated_ = 0;
    int ballsAlive_ = 0;
    int extraLeft_ = kPropsOfEachKind;
    int rocketLeft_ = kPropsOfEachKind;
    bool rocketInPlay_ = false;
    engine::Vec2 lastTouch_;
};
