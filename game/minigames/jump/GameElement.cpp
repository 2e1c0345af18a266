/*
 * Gives each piece its own frame check against the jumper: it removes itself when it is left far
 * below, or pushes the jumper up and removes itself on touch. It finds the jumper and the scene
 * through its parent, so nothing happens until it is a child of a JumpGameLayer.
 */
#include "game/minigames/jump/GameElement.h"

#include <cmath>
#include <string>

#include "game/app/MiniGameUtil.h"
#include "game/minigames/jump/JumpGameLayer.h"
#include "game/minigames/jump/Jumper.h"
#include "game/minigames/jump/MiniGameJumpScene.h"

GameElement* GameElement::create(int picture) {
    return engine::createAutoreleased<GameElement>(picture);
}

bool GameElement::init(int picture) {
    if (!engine::Sprite::init()) return false;
    picture_ =
        engine::Sprite::create(MiniGameUtil::getJumpPath("d" + std::to_string(picture) + ".png"));
    if (!picture_) return false;
    addChild(picture_);
    kind_ = kPiece;
    return true;
}

JumpGameLayer* GameElement::layer() const {
    return dynamic_cast<JumpGameLayer*>(getParent());
}

// Pieces react only while the scene is playing and the jumper is climbing, so hops before the
// start use none up.
void GameElement::update(float) {
    JumpGameLayer* l = layer();
    MiniGameJumpScene* g = l ? l->game() : nullptr;
    if (!l || (g && g->getPaused() != MiniGameJumpScene::kPlaying)) return;
    Jumper* jumper = l->getJumper();
    if (!jumper || jumper->getState() != Jumper::kClimbing) return;
    propUpdate();
}

void GameElement::propUpdate() {
    JumpGameLayer* l = layer();
    Jumper* jumper = l ? l->getJumper() : nullptr;
    if (!jumper || !jumper->getPicture()) return;
    engine::Vec2 j = jumper->getPosition();
    engine::Vec2 p = getPosition();
    if (p.y < j.y - kDropBelow) {
        removeFromParentAndCleanup(true);  // last
        return;
    }
    engine::Size mine = picture_->getContentSize();
    engine::Size his = jumper->getPicture()->getContentSize();
    // Boxes centred on the two positions overlap when both distances are under half the summed
    // sizes: with widths 30 and 50, pieces 39 apart touch sideways and 40 apart do not.
    if (std::fabs(j.x - p.x) >= (mine.width + his.width) * 0.5f ||
        std::fabs(j.y - p.y) >= (mine.height + his.height) * 0.5f)
        return;
    jumper->pushedByPiece();
    removeFromParentAndCleanup(true);  // last
}
