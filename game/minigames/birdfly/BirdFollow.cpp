/*
 * Scrolls the target so the followed node stays at the focus point, then gives the parallax layer
 * a fraction of the same x, taken after any clamping.
 */
#include "game/minigames/birdfly/BirdFollow.h"

#include <algorithm>

BirdFollow* BirdFollow::create(engine::Node* followed, const engine::Rect& worldRect) {
    return engine::createAutoreleased<BirdFollow>(followed, worldRect);
}

bool BirdFollow::initWithTarget(engine::Node* followed, const engine::Rect& worldRect) {
    if (!Follow::initWithTarget(followed, worldRect)) return false;
    focus_ = engine::Vec2(fullScreenSize_.width * 0.25f, fullScreenSize_.height * 0.5f);
    return true;
}

BirdFollow* BirdFollow::clone() const {
    BirdFollow* copy = create(followedNode_.get(), worldRect_);
    if (copy) copy->setParallaxLayer(parallax_.get());
    return copy;
}

void BirdFollow::step(float) {
    if (!target_ || !followedNode_) return;
    // In a window 320 wide the focus is x 80, so a node at x 200 puts the target at -120 and the
    // parallax layer at -30.
    float x = focus_.x - followedNode_->getPosition().x;
    if (boundarySet_) x = std::clamp(x, leftBoundary_, rightBoundary_);
    target_->setPosition(x, 0);
    if (parallax_) parallax_->setPosition(x * kParallax, 0);
}
