#pragma once

#include "engine/core/Geometry.h"
#include "engine/scene/Layer.h"

class BRFollow;
class Jumper;
class MiniGameJumpScene;

// The jump game's world: the jumper, the pieces laid pattern by pattern above it as it climbs,
// and the camera that follows it. The tilt steers the jumper.
class JumpGameLayer : public engine::Layer {
public:
    static constexpr float kFirstLine = 480 * 0.5f;
    // Patterns are laid while the next line is less than this above the jumper.
    static constexpr float kLookAhead = 480;
    static constexpr float kWorldHeight = 480 * 100;
    // Where the band of middle patterns and the band of hard ones begin.
    static constexpr float kMiddleBand = 3840;
    static constexpr float kHardBand = 8640;
    static constexpr float kMaxTilt = 0.6f;
    static constexpr float kTiltSpeed = 25 * 0.5f;

    static JumpGameLayer* createLevel();
    bool init() override;
    const char* className() const override { return "JumpGameLayer"; }
    void onEnter() override;

    void loadLevel();
    void InitMatrix();
    void InitOneMatrix(int pattern);
    // The cell of a pattern: 1 for a piece, 0 for none (or outside the grid or table).
    static int getMatrixInfo(int pattern, int row, int column);
    void MatrixUpdate();
    void update(float dt) override;
    void didAccelerate(const engine::Acceleration& a) override;
    void didOperate();

    // The pattern laid next when the next line is at `line` (draws as the bands say).
    static int patternForLine(float line);
    // The gap after a pattern that ended at `line`, before the half and the piece height.
    static int gapAfter(float line);

    MiniGameJumpScene* game() const;
    Jumper* getJumper() const { return jumper_; }
    BRFollow* getCamera() const { return camera_; }
    float getNextLine() const { return nextLine_; }
    const engine::Size& getPieceSize() const { return pieceSize_; }

private:
    Jumper* jumper_ = nullptr;    // a child
    BRFollow* camera_ = nullptr;  // run on this layer, which keeps it
    float nextLine_ = kFirstLine;
    engine::Acceleration tilt_;
    engine::Size pieceSize_;
};
