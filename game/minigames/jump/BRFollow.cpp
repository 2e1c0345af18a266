#include "game/minigames/jump/BRFollow.h"

#include <algorithm>

#include "engine/stage/Director.h"

BRFollow* BRFollow::create(engine::Node* followed, const engine::Rect& worldRect) {
    return engine::createAutoreleased<BRFollow>(followed, worldRect);
}

bool BRFollow::initWithTarget(engine::Node* followed, const engine::Rect& worldRect) {
    if (!Follow::initWithTarget(followed, worldRect)) return false;
    engine::Size win = engine::Director::instance().winSize();
    focus_ = engine::Vec2(win.width * kFocusX, win.height * kFocusY);
    return true;
}

BRFollow* BRFollow::clone() const {
    BRFollow* copy = create(followedNode_.get(), worldRect_);
    if (copy) copy->backgrounds_ = backgrounds_;
    return copy;
}

void BRFollow::addBackground(engine::Node* node) {
    if (node) backgrounds_.emplace_back(node);
}

void BRFollow::step(float) {
    if (!target_ || !followedNode_) return;
    // At scale 1 this is the base follow's clamp of focus - jumper; a fitted layer of scale s
    // shows world y at layer y + s * y, so the same view needs s in both.
    float sx = target_->getScaleX();
    float sy = target_->getScaleY();
    engine::Vec2 followed = followedNode_->getPosition();
    engine::Vec2 p(focus_.x - sx * followed.x, focus_.y - sy * followed.y);
    if (boundarySet_) {
        float worldWidth = sx * worldRect_.size.width;
        if (worldWidth <= fullScreenSize_.width)
            p.x = (fullScreenSize_.width - worldWidth) * 0.5f - sx * worldRect_.minX();
        else
            p.x = std::clamp(p.x, fullScreenSize_.width - sx * worldRect_.maxX(),
                             -sx * worldRect_.minX());
        float worldHeight = sy * worldRect_.size.height;
        if (worldHeight <= fullScreenSize_.height)
            p.y = -sy * worldRect_.minY();
        else
            p.y = std::clamp(p.y, fullScreenSize_.height - sy * worldRect_.maxY(),
                             -sy * worldRect_.minY());
    }
    target_->setPosition(p);
    // The world is one window wide, so sideways the backgrounds stay where they fill it.
    for (const engine::RefPtr<engine::Node>& node : backgrounds_)
        if (node) node->setPosition(0, p.y * kBackgroundFactor);
}
