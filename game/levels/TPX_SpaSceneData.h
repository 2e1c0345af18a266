#pragma once

// The spa level's tables: the frame, the tools and their pages, the face's pimples, red spots
// and freckles, the pictures of each treatment and the sounds, shared by the files of its steps.

#include "engine/core/Geometry.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameConstants.h"
#include "game/kit/MLV_Element.h"
#include "game/levels/LevelKit.h"
#include "game/levels/TPX_SpaScene.h"

namespace spa {

using namespace engine;

using levelframe::H;
using levelframe::W;
const Size kFrame(W, H);

// Off the right edge, where every tool of another page waits.
constexpr float kAway = 480;
constexpr float kBackHome = 0.3f;

struct ToolSpec {
    const char* picture;
    Vec2 anchor;
    int z;
    int page;
    Vec2 home;
    float awayY;  // height of the 0.3 s move off the right edge on a page change
};
constexpr ToolSpec kTools[TPX_SpaScene::kToolCount] = {
    {"szt_xzl_mm.png", {0.5f, 0.5f}, 1, 0, {96, 62.4f}, 0.14f * H},
    {"szt_tool_hg.png", {0.5f, 0.5f}, 2, 0, {203.2f, 43.2f}, 0.1f * H},
    {"szt_tool_hg.png", {0.5f, 0.5f}, 2, 0, {244.8f, 43.2f}, 0.17f * H},
    {"szt_tool_zlq.png", {0.5f, 0.8865f}, 1, 1, {64, 115.2f}, 0.2f * H},
    {"szt_tool_qcdq.png", {0.5f, 0.917f}, 1, 1, {160, 72}, 0.13f * H},
    {"szt_tool_mq.png", {0.5f, 0.917f}, 1, 1, {256, 67.2f}, 0.12f * H},
    {"szt_tool_mj_1.png", {0.5f, 0.93f}, 2, 2, {192, 67.2f}, 0.1f * H},
    {"szt_tool_jmj_1.png", {0.5f, 1}, 2, 2, {128, 67.2f}, 0.15f * H},
    {"szt_xzl_fp_1.png", {0.5f, 0.5f}, 2, 2, {38.4f, 38.4f}, 0.08f * H},
    {"szt_tool_bt_1.png", {0.5f, 0.5f}, 1, 2, {268.8f, 38.4f}, 0.15f * H},
};
constexpr const char* kPlatePicture = "spa_tool_hg_2.png";
constexpr Vec2 kPlateHome(224, 48);
constexpr const char* kPowderBoxPicture = "szt_xzl_fp_2.png";
constexpr Vec2 kPowderBoxHome(38.4f, 38.4f);
constexpr float kSteamerScale = 0.7f;
constexpr float kPlateScaleX = 0.9f, kPlateScaleY = 0.3f;

// Where a slice snaps on each eye, and where it waits after being tapped off.
constexpr Vec2 kEyePoint[2] = {{121, 240}, {201, 240}};
constexpr Vec2 kCukeDrop[2] = {{448, 48}, {448, 57.6f}};

// Face pictures on the head, placed by girl-layer points, anchor (0, 1).
constexpr const char* kEyelashFrames[2][2] = {{"szt_wt_jm_1.png", "szt_wt_jm_2.png"},
                                              {"szt_wt_jm_3.png", "szt_wt_jm_4.png"}};
constexpr Vec2 kEyelashAt[2] = {{86, 249}, {179, 249}};
constexpr const char* kDarkCircles[2] = {"szt_wt_hyq_1.png", "szt_wt_hyq_2.png"};
constexpr Vec2 kDarkCircleAt[2] = {{95, 234}, {176, 234}};
constexpr Vec2 kHeadAt(34, 430);
constexpr Vec2 kBlackheadsAt(145, 201);

// Pimples as fractions of the head picture's size.
constexpr Vec2 kPimples[TPX_SpaScene::kPimpleCount] = {
    {0.3216f, 0.2059f}, {0.6171f, 0.3087f}, {0.5375f, 0.4956f}};

struct FreckleSpec {
    const char* picture;
    Vec2 at;  // in the texture, anchor (0, 1)
};
constexpr FreckleSpec kFreckles[] = {{"szt_wt_qb_1.png", {89, 224}},
                                     {"szt_wt_qb_2.png", {180, 224}}};

constexpr const char* kMaskFrames[] = {"szt_tool_mm_1.png", "szt_tool_mm_2.png",
                                       "szt_tool_mm_3.png"};
constexpr Vec2 kMaskAt(74, 346);
constexpr Vec2 kMaskGone(736, 43.2f);

constexpr int kTweezersAnimationTag = 1;

// One snip each time the tweezers pluck a hair, one push each time the remover clears a pimple.
constexpr const char* kPluckSound = "jianzi.mp3";
constexpr const char* kPimplePushSound = "tuizi.mp3";

// A uniformly random whole number n with a <= n < b.
inline int getRandom(int a, int b) {
    return a + static_cast<int>(lrand48() % (b - a));
}

inline void setPicture(Sprite* sprite, const char* file) {
    if (!sprite) return;
    if (Texture* t = TextureCache::instance().addImage(file)) {
        sprite->setTexture(t);
        Size s = t->contentSize();
        sprite->setTextureRect(Rect(0, 0, s.width, s.height));
    }
}

}  // namespace spa
