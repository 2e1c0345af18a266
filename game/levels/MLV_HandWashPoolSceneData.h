#pragma once

// The sink level's tables: the frame, the tools, the stains, the paper balls, the prompts and
// the sounds, shared by the files of its steps.

#include "engine/core/Geometry.h"
#include "engine/stage/Director.h"
#include "game/app/GameConstants.h"
#include "game/app/GameKeys.h"
#include "game/app/ZRUtilities.h"
#include "game/kit/MLV_Element.h"
#include "game/levels/CleaningSteps.h"
#include "game/levels/LevelKit.h"
#include "game/levels/MLV_HandWashPoolScene.h"

namespace handwash {

using namespace engine;

// The fixed frame the level is laid out in; each layer but the pool is fitted from it.
using levelframe::H;
using levelframe::W;
const Size kFrame(W, H);

constexpr Color3B kGrey(50, 50, 50);

// Authored on the 640 x 960 art grid.
constexpr Vec2 art(float x, float y) {
    return Vec2(x * sizeScale, y * sizeScale);
}

constexpr const char* kSinkPicture = "ui_bg_3.png";
constexpr int kSinkPartZ = 3;
constexpr Vec2 kWaterAt = art(204, 370);
constexpr Vec2 kTapAt = art(22, 536);
constexpr int kHandleZ = 4;

struct PartSpec {
    const char* picture;
    int tag;
    Vec2 position;  // sink coordinates, anchor (0, 1)
};
constexpr PartSpec kPaperBalls[] = {
    {"xsc_wt_zt_1.png", 3010, {0.038125f * W, 0.35625f * H}},
    {"xsc_wt_zt_1.png", 3011, {0.596875f * W, 0.502083f * H}},
};
constexpr int kPaperTagsChecked[] = {3010, 3011, 3012};
constexpr PartSpec kStains[] = {
    {"xsc_wt_wz_1.png", 3030, art(169, 904)},
    {"xsc_wt_wz_2.png", 3031, art(19, 838)},
    {"xsc_wt_wz_3.png", 3032, art(198, 742)},
};
constexpr int kStainCount = 3, kBallCount = 2;

struct ToolSpec {
    const char* picture;
    Vec2 anchor;
    float homeX;       // of the 320 frame
    float homeHeight;  // fraction of the window's height
    float dragScale;
};
constexpr ToolSpec kTools[MLV_HandWashPoolScene::kToolCount] = {
    {"xmt_tool_pw_1.png", {0.51f, 0.8261f}, 0.05f * W, 0.13f, 1.0f},
    {"xmt_tool_mb.png", {0.3f, 0.7942f}, 0.25f * W, 0.11f, 0.8f},
    {"xmt_tool_st_1.png", {0.5f, 1}, 0.49f * W, 0.13f, 0.6f},
    {"xsc_tool_bs_1.png", {0.5f, 0.9397f}, 0.72f * W, 0.11f, 0.6f},
    {"xsc_tool_scj_1.png", {0.7059f, 0.837f}, 0.9f * W, 0.13f, 1.0f},
};
constexpr float kHomeScale = 0.6f;
constexpr int kToolZ = 3;
constexpr float kBackHome = 0.3f;

constexpr const char* kGlovePicture = "xmt_tool_st_1.png";
constexpr const char* kGloveHoldingPicture = "xmt_tool_zt.png";
constexpr int kGloveCarryingZ = 11;

constexpr const char* kBinPicture = "xsc_tool_ljt_2.png";
constexpr const char* kBinFrontPicture = "xsc_tool_ljt_1.png";
constexpr int kBinZ = 10;
constexpr Vec2 kBinWaits(-0.5f * W, 0.2f * H);
constexpr Vec2 kBinLeaves(-0.5f * W, 0.5f * H);

constexpr int kSpannerOnSinkZ = 3;
constexpr int kSpannerBackZ = 2;

constexpr int kStainArrowZ = 30;
constexpr int kTapArrowTag = 3044;
constexpr int kBinArrowTag = 3045, kBinArrowZ = 11;
// Not 3040 and 3041, which the first two stain arrows already have.
constexpr int kPaperArrowTags[] = {3046, 3047};
constexpr float kPaperArrowRotation[] = {0, 100};

constexpr const char* kWaterSound = "shower.mp3";

// The steps it shares with the bathtub.
constexpr CleaningSteps::Numbers kSteps{
    MLV_HandWashPoolScene::kToolCount,
    MLV_HandWashPoolScene::kPromptSlots,
    ToolPulse{1.0f, 0.7f},
    kStains[0].tag,
    20,  // foam 3050-3052
    "xmt_wt_yt_%ld.png",
    12,     // foam z
    false,  // the foam keeps scale 1
    {180, 100, 0},
    3040,  // the stain arrows' tags 3040-3042
    1,     // the mist in front of the spray
    "penwu.mp3",
    {"xsc_tool_scj_2.png", "xsc_tool_scj_3.png"},  // the insect spray's cloud
    GameKeys::kLevelPassed[1],
    2,
};

inline Vec2 centreOf(const Node* node) {
    Vec2 at = node->getPosition();
    Size s = node->getContentSize();
    return Vec2(at.x + s.width / 2, at.y - s.height / 2);  // top-left anchored parts
}

// A tool's home height: a fraction of the window height. On a landscape or square window the
// fitted tool layer is scaled down, so the fraction is taken of the window's height in the
// layer's own space; otherwise the homes would sink below the bottom edge.
inline float homeY(float fraction) {
    Size win = Director::instance().winSize();
    float h = win.height;
    if (win.width >= win.height) h /= ZRUtilities::calculateFitScaleTimes(kFrame);
    return fraction * h;
}

}  // namespace handwash
