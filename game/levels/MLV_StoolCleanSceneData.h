#pragma once

// The toilet level's tables: the frame, the tools, the stains, the cleaner's squeeze points,
// the prompts and the sounds, shared by the files of its steps.

#include "engine/core/Geometry.h"
#include "game/kit/MLV_Element.h"
#include "game/levels/LevelKit.h"
#include "game/levels/MLV_StoolCleanScene.h"

namespace stoolclean {

using namespace engine;

// The fixed frame the level is laid out in; each layer is fitted to the screen from it.
using levelframe::H;
using levelframe::W;
const Size kFrame(W, H);

constexpr Color3B kGrey(50, 50, 50);
constexpr Color3B kWhite(255, 255, 255);
constexpr ToolPulse kPulse{1.0f, 0.7f};

struct StainSpec {
    const char* picture;
    int tag;
    Vec2 position;  // toilet coordinates, anchor (0, 1)
    Vec2 foamAt;    // foam at (x + fx w, y - fy h) of the stain
    float arrowRotation;
};
// The five stains, their foam places and the rotations of the arrows that point at them.
constexpr StainSpec kStains[] = {
    {"xmt_wt_wz_1.png", 2011, {105.5f, 451.0f}, {0.2f, 0.7f}, 120},
    {"xmt_wt_wz_2.png", 2012, {185.0f, 505.0f}, {0.5f, 0.5f}, -100},
    {"xmt_wt_wz_3.png", 2013, {143.5f, 300.0f}, {0.5f, 0.5f}, -60},
    {"xmt_wt_wz_4.png", 2014, {160.0f, 248.5f}, {0.5f, 0.7f}, 0},
    {"xmt_wt_wz_5.png", 2015, {270.5f, 314.5f}, {0.5f, 0.5f}, 180},
};
constexpr int kStainCount = 5;
constexpr int kStainZ = 5;
constexpr int kFoamTagOffset = 20;  // foam of stain tag t is t + 20 (2031-2035)
constexpr int kFoamZ = 12;
constexpr int kStainArrowTag = 2021;  // + slot - 1
constexpr int kArrowZ = 30;

constexpr Vec2 kLimescaleAt(165, 318);
constexpr float kWaterLeft = 162, kWaterTop = 281;
constexpr Vec2 kDecorationAt(92, 290);
constexpr Vec2 kOpenSeatAt(76, 557.5f);
constexpr Vec2 kClosedSeatAt(134.5f, 337.5f);
constexpr Vec2 kHandleAt(40, 446);

struct ToolSpec {
    const char* picture;
    Vec2 anchor;
    Vec2 home;
    float homeScale;
    float dragScale;
    bool litAtStart;
    bool parked;  // waits off screen until the seat is opened
};
constexpr ToolSpec kTools[MLV_StoolCleanScene::kToolCount] = {
    {"xmt_tool_pw_1.png", {0.51f, 0.8261f}, {32, 72}, 0.6f, 1.0f, true, false},
    {"xmt_tool_mts_01.png", {0.3f, 0.7942f}, {112, 57.6f}, 0.4f, 0.6f, false, false},
    {"xmt_tool_pt.png", {0.03586f, 0.95926f}, {176, 62.4f}, 0.6f, 1.0f, false, false},
    {"xmt_tool_wsz_1.png", {0.5f, 0.7942f}, {265.6f, 62.4f}, 0.6f, 0.6f, false, false},
    {"xmt_tool_mtb_1.png", {0.5f, 0.1636f}, {64, 9.6f}, 0.6f, 0.8f, true, true},
    {"xmt_tool_jcj_1.png", {0.7951f, 0.978f}, {160, 86.4f}, 0.6f, 0.6f, false, true},
    {"xmt_tool_mts.png", {0.5f, 0.1528f}, {249.6f, 9.6f}, 0.6f, 0.6f, false, true},
};
constexpr int kToolZ = 3;
constexpr Vec2 kParked(1.5f * W, 0.13f * H);
constexpr Vec2 kScrubBrushReturn(0.35f * W, 0.13f * H);
constexpr Vec2 kPlungerRest(0.12f * W, 0.02f * H);
constexpr float kGoneX = -1.5f * W;  // where the first tool set goes when the seat opens
constexpr float kShowerMinX = 0.1f * W;

// The cleaner's three squeeze points: arrow slots 7-9 (tags 2027-2029), placed on the toilet
// picture at (xt + fx wt, yt - fy ht).
struct CleanerPointSpec {
    Vec2 at;
    float rotation;
    const char* patch;
    int patchTag;
    float dropX;  // the drops leave the cleaner at (dropX wc, 0.978 hc)
};
constexpr CleanerPointSpec kCleanerPoints[] = {
    {{0.45f, 0.31f}, 100, "xmt_tool_jcj_2.png", 2051, 0.7751f},
    {{0.6f, 0.3f}, 130, "xmt_tool_jcj_4.png", 2052, 0.7551f},
    {{0.73f, 0.35f}, 180, "xmt_tool_jcj_3.png", 2053, 0.7751f},
};
constexpr int kFirstCleanerSlot = 7;
constexpr int kCleanerDropTag = 2040;  // + 3 per squeeze point + drop index
constexpr int kFlushSlot = 10;
constexpr int kFlushArrowTag = 2030;  // not 2029, which slot 9 already has
constexpr int kTouchArrowTag = 2020;
constexpr int kPlungerArrowTag = 2026;

// Drop tags climb by 10 per batch; they wrap before reaching the stain and arrow tags.
constexpr int kDropTagStep = 10;
constexpr int kDropTagLimit = 2000;
// Bubble placement gives up redrawing after this many tries and keeps the last point.
constexpr int kBubbleTries = 100;

constexpr const char* kSpraySound = "penwu.mp3";
constexpr const char* kBrushSound = "shuaya.mp3";
constexpr const char* kShowerSound = "shower.mp3";
constexpr const char* kFlushSound = "flush.wav";

inline MLV_Element* element(Node* node) {
    return dynamic_cast<MLV_Element*>(node);
}

}  // namespace stoolclean
