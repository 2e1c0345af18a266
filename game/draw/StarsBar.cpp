/*
 * Builds a 320 by 80 node and places a star sprite at each fixed point whose frame can be found.
 */
#include "game/draw/StarsBar.h"

#include "engine/scene/Sprite.h"

namespace QuilloDraw {

namespace {
struct StarSpec {
    const char* frame;
    engine::Vec2 position;
};
constexpr StarSpec kStars[] = {
    {"ui_xx1.png", {70, 35}}, {"ui_xx2.png", {143, 52}}, {"ui_xx3.png", {240, 27}}};
}  // namespace

bool StarsBar::init() {
    if (!Node::init()) return false;
    setContentSize({320, 80});
    // The anchor is the middle, so setting the bar's position places its centre.
    setAnchorPoint({0.5f, 0.5f});
    for (const StarSpec& s : kStars) {
        engine::Sprite* star = engine::Sprite::createWithSpriteFrameName(s.frame);
        if (!star) continue;  // a missing frame only logs
        star->setPosition(s.position);
        addChild(star);
    }
    return true;
}

}  // namespace QuilloDraw
