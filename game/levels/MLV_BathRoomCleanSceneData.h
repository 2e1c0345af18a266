#pragma once

// The bathtub level's tables: the frame, the tools, the cracks, stains and screws, the prompts
// and the sounds, shared by the files of its steps.

#include "engine/core/Geometry.h"
#include "game/app/GameConstants.h"
#include "game/kit/MLV_Element.h"
#include "game/levels/CleaningSteps.h"
#include "game/levels/LevelKit.h"
#include "game/levels/MLV_BathRoomCleanScene.h"

namespace bathroom {

using namespace engine;

// The fixed frame the level is laid out in; each layer is fitted to the screen from it.
using levelframe::H;
using levelframe::W;
const Size kFrame(W, H);

constexpr Color3B kGrey(50, 50, 50);

// Authored on the 640 x 960 art grid.
constexpr Vec2 art(float x, float y) {
    return Vec2(x * sizeScale, y * sizeScale);
}

struct PartSpec {
    const char* picture;
    int tag;
    Vec2 position;  // tub coordinates, anchor (0, 1)
};
constexpr PartSpec kCracks[] = {
    {"xyg_wt_lf_1.png", 3060, art(411, 703)},
    {"xyg_wt_lf_2.png", 3061, art(414, 409)},
    {"xyg_wt_lf_3.png", 3062, art(217, 454)},
    {"xyg_wt_lf_4.png", 3063, art(376, 201)},
};
constexpr PartSpec kStains[] = {
    {"xyg_wt_wz_1.png", 3070, art(411, 699)},
    {"xyg_wt_wz_2.png", 3071, art(129, 292)},
    {"xyg_wt_wz_3.png", 3072, art(196, 691)},
};
constexpr int kCrackCount = 4, kStainCount = 3, kScrewCount = 3;
constexpr int kDirtZ = 3;

constexpr const char* kScrewPicture = "xyg_wt_ls.png";
constexpr int kScrewTags[] = {3090, 3091, 3092};
constexpr Vec2 kScrewsAt[] = {art(310, 436), art(373, 502), art(417, 409)};
constexpr int kScrewPromptBase = 3086;  // screw tag - 3086 is its arrow slot (4-6)
constexpr Vec2 kScrewsEnterFrom(1.5f * W, 0.2f * H);
constexpr int kScrewZ = 1;

constexpr Vec2 kDrainAt = art(288, 522);
constexpr Vec2 kPlugSeat = art(376, 492);
constexpr int kPlugZ = 3;

struct ToolSpec {
    const char* picture;
    Vec2 anchor;
    Vec2 home;
    float dragScale;
};
constexpr ToolSpec kTools[MLV_BathRoomCleanScene::kToolCount] = {
    {"xmt_tool_pw_1.png", {0.59286f, 0.81764f}, {0.05f * W, 0.15f * H}, 1.0f},
    {"xmt_tool_mb.png", {0.3f, 0.7942f}, {0.23f * W, 0.13f * H}, 0.8f},
    {"xmt_tool_sz.png", {0.5f, 1}, {0.44f * W, 0.13f * H}, 1.0f},
    {"xmt_tool_zt_1.png", {0.2456f, 0.8417f}, {0.6f * W, 0.1f * H}, 0.6f},
    {"xmt_tool_pqg_1.png", {0.72f, 0.8638f}, {0.9f * W, 0.13f * H}, 1.0f},
};
constexpr float kHomeScale = 0.6f;
constexpr int kToolZ = 3;
constexpr const char* kBitPicture = "xmt_tool_zt_2.png";

constexpr int kArrowZ = 30;
// Arrow rotation per slot (1-7).
constexpr float kArrowRotation[MLV_BathRoomCleanScene::kPromptSlots] = {0,   180, 100, 30,
                                                                        180, -90, 60,  0};

constexpr const char* kDrillSound = "drill.mp3";
constexpr float kBackHome = 0.3f;

// The steps it shares with the sink.
constexpr CleaningSteps::Numbers kSteps{
    MLV_BathRoomCleanScene::kToolCount,
    MLV_BathRoomCleanScene::kPromptSlots,
    ToolPulse{0.8f, 0.6f},
    kStains[0].tag,
    10,  // foam 3080-3082
    "xyg_wt_sz_%ld.png",
    12,    // foam z
    true,  // the foam grows in
    {kArrowRotation[1], kArrowRotation[2], kArrowRotation[3]},
    -1,  // the stain arrows are untagged
    -1,  // the mist behind the spray
    "penwu.mp3",
    {"xmt_tool_pqg_2.png", "xmt_tool_pqg_3.png"},  // the paint can's spray
    nullptr,                                       // the shower scene stores the level's key
    3,
};

}  // namespace bathroom
