/*
 * Builds the climb and keeps it supplied: loading places the jumper, starts the camera and fills
 * the first screen with pieces, then each frame turns the latest tilt into sideways speed and lays
 * another pattern when the jumper gets near the end of the laid ones. nextLine_ ties this
 * together: it is the height where the next pattern begins, it only rises, and it also decides how
 * hard that pattern and its gap are.
 */
#include "game/minigames/jump/JumpGameLayer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/stage/Director.h"
#include "game/app/MiniGameUtil.h"
#include "game/minigames/MiniGameGlobals.h"
#include "game/minigames/jump/BRFollow.h"
#include "game/minigames/jump/GameElement.h"
#include "game/minigames/jump/JumpPattern.h"
#include "game/minigames/jump/Jumper.h"
#include "game/minigames/jump/MiniGameJumpScene.h"

namespace {
constexpr int kJumperZ = 2;
constexpr int kPieceZ = 1;
const engine::Vec2 kJumperStart(160, 480 * 0.08f);
}  // namespace

// loadLevel returns nothing, so a null jumper_ is the sign that it failed. It runs before the
// layer has a parent, so game() is still null during loading.
JumpGameLayer* JumpGameLayer::createLevel() {
    JumpGameLayer* layer = engine::createAutoreleased<JumpGameLayer>();
    if (layer) layer->loadLevel();
    return layer && layer->jumper_ ? layer : nullptr;
}

bool JumpGameLayer::init() {
    if (!engine::Layer::init()) return false;
    nextLine_ = kFirstLine;
    MiniGameUtil::scaleLayerToMiddleBottom(this, engine::Size(320, 480));
    scheduleUpdate();
    setAccelerometerEnabled(true);
    return true;
}

void JumpGameLayer::onEnter() {
    engine::Layer::onEnter();
    // One reading a frame.
    setAccelerometerInterval(engine::Director::instance().getAnimationInterval());
}

MiniGameJumpScene* JumpGameLayer::game() const {
    return dynamic_cast<MiniGameJumpScene*>(getParent());
}

void JumpGameLayer::loadLevel() {
    // Every pattern is spaced by the size of one piece picture.
    if (engine::Texture* piece =
            engine::TextureCache::instance().addImage(MiniGameUtil::getJumpPath("d10.png")))
        pieceSize_ = piece->contentSize();
    jumper_ = Jumper::create();
    if (!jumper_) {
        ENGINE_WARN("JumpGameLayer: no jumper; the game cannot be played");
        return;
    }
    jumper_->setPosition(kJumperStart);
    addChild(jumper_, kJumperZ);
    jumper_->scheduleUpdate();
    camera_ = BRFollow::create(jumper_, engine::Rect(0, 0, 320, kWorldHeight));
    if (camera_) {
        // The action must run on the layer first, since BRFollow::step does nothing without a
        // target; the step by hand then sets the view before the first frame.
        runAction(camera_);
        camera_->step(0);
    }
    InitMatrix();
}

// Ends because each pattern lifts nextLine_ by at least half a gap. The jumper starts at 38.4, so
// laying goes on until the line reaches 518.4.
void JumpGameLayer::InitMatrix() {
    while (jumper_ && nextLine_ - jumper_->getPositionY() < kLookAhead)
        InitOneMatrix(createRandomInt(0, 5));
}

int JumpGameLayer::getMatrixInfo(int pattern, int row, int column) {
    if (pattern < 0 || pattern >= kJumpPatternCount) return 0;
    return kJumpPatterns[pattern].cell(row, column);
}

// In the upper bands the lowest draw of the main range means "use the other draw". In the middle
// band e = 8 lays pattern 8, while e = 5 with d = 3 lays the easy pattern 3; above it d = 11 gives
// way to e, from 6 upwards.
int JumpGameLayer::patternForLine(float line) {
    if (line < kMiddleBand) return createRandomInt(0, 5);
    if (line < kHardBand) {
        int d = createRandomInt(0, 5);
        int e = createRandomInt(5, 11);
        return e != 5 ? e : d;
    }
    int e = createRandomInt(6, 11);
    int d = createRandomInt(11, 20);
    return d != 11 ? d : e;
}

// InitOneMatrix halves these values, so 80 leaves 40 points plus a piece height, and 240 leaves
// 120 plus a piece height.
int JumpGameLayer::gapAfter(float line) {
    if (line < kMiddleBand) return createRandomInt(0, 10) < 5 ? 80 : 160;
    if (line < kHardBand) return createRandomInt(0, 10) <= 4 ? 200 : 160;
    int r = createRandomInt(0, 11);
    if (r < 4) return 220;
    if (r > 7) return 240;
    return 200;
}

void JumpGameLayer::MatrixUpdate() {
    if (!jumper_ || nextLine_ - jumper_->getPositionY() >= kLookAhead) return;
    InitOneMatrix(patternForLine(nextLine_));  // at most one pattern a frame
}

void JumpGameLayer::InitOneMatrix(int p) {
    if (p < 0 || p >= kJumpPatternCount) return;
    const JumpPattern& m = kJumpPatterns[p];
    float w = pieceSize_.width;
    float h = pieceSize_.height;
    float hx = m.disX * 0.5f;
    float hy = m.disY * 0.5f;
    float x0;
    if (p == 8)  // climbs leftwards, so it starts at the right
        x0 = createRandomInt(static_cast<int>(320 - m.randomMax * 0.5f), 320) - w * 0.5f;
    else
        x0 = createRandomInt(0, static_cast<int>(m.randomMax * 0.5f)) + w * 0.5f;
    // Rows are measured from this copy because nextLine_ moves while the grid is laid. With base
    // 240, hy 20 and h 30, row 2 lies at 340.
    float base = nextLine_;
    for (int i = 0; i < m.rows; ++i) {
        for (int j = 0; j < m.columns; ++j) {
            if (!m.cell(i, j)) continue;
            float y = base + i * (hy + h);
            GameElement* piece =
                GameElement::create(createRandomInt(1, GameElement::kPictureCount));
            // Set before the null check, so a row keeps its space even when its pictures are
            // missing. Rows without any piece do not move the line.
            nextLine_ = y;
            if (!piece) continue;  // a missing picture only logs
            // The row shift is in whole piece widths: half a piece a row for the slanted
            // patterns 7 and 8, which then run from one edge to the other.
            piece->setPosition(x0 + j * (hx + w) + i * m.disOffX * w, y);
            addChild(piece, kPieceZ);
            piece->scheduleUpdate();
        }
    }
    // Counted from the highest row that held a piece: from 340 with a gap of 80 and h 30, the next
    // pattern starts at 410.
    nextLine_ += gapAfter(nextLine_) * 0.5f + h;
}

void JumpGameLayer::update(float) {
    didOperate();
    MatrixUpdate();
}

void JumpGameLayer::didAccelerate(const engine::Acceleration& a) {
    tilt_ = a;
}

// The clamp limits the sideways speed to 0.6 * 12.5 = 7.5 points a frame either way, however far
// the device is tilted.
void JumpGameLayer::didOperate() {
    if (!jumper_) return;
    float x = std::clamp(static_cast<float>(tilt_.x), -kMaxTilt, kMaxTilt);
    jumper_->setHorizontalSpeed(x * kTiltSpeed);
}
