#include "engine/actions/Follow.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/stage/Director.h"

namespace engine {

Follow* Follow::create(Node* followed, const Rect& worldRect) {
    return createAutoreleased<Follow>(followed, worldRect);
}

bool Follow::initWithTarget(Node* followed, const Rect& worldRect) {
    if (!followed) {
        ENGINE_WARN("follow action with no node to follow");
        return false;
    }
    followedNode_ = followed;
    worldRect_ = worldRect;
    fullScreenSize_ = Director::instance().winSize();
    halfScreenSize_ = Vec2(fullScreenSize_.width * 0.5f, fullScreenSize_.height * 0.5f);
    boundarySet_ = worldRect != Rect();
    boundaryFullyCovered_ = false;
    if (!boundarySet_) return true;

    // The target at x shows world x' in [−x, −x + window width]; keep that inside the rectangle.
    leftBoundary_ = -(worldRect.maxX() - fullScreenSize_.width);
    rightBoundary_ = -worldRect.minX();
    bottomBoundary_ = -(worldRect.maxY() - fullScreenSize_.height);
    topBoundary_ = -worldRect.minY();
    // No larger than the window: that axis stays at the rectangle's origin. (Compared by size,
    // so rounding in maxX − width cannot leave a sliver of range.)
    if (worldRect.size.width <= fullScreenSize_.width) leftBoundary_ = rightBoundary_;
    if (worldRect.size.height <= fullScreenSize_.height) bottomBoundary_ = topBoundary_;
    boundaryFullyCovered_ = leftBoundary_ == rightBoundary_ && bottomBoundary_ == topBoundary_;
    return true;
}

Follow* Follow::clone() const {
    return create(followedNode_.get(), worldRect_);
}

Vec2 Follow::clampToBoundaries(const Vec2& p) const {
    if (!boundarySet_) return p;
    return {std::clamp(p.x, leftBoundary_, rightBoundary_),
            std::clamp(p.y, bottomBoundary_, topBoundary_)};
}

void Follow::step(float) {
    if (!target_ || !followedNode_) return;
    if (boundaryFullyCovered_) {
        target_->setPosition(leftBoundary_, bottomBoundary_);
        return;
    }
    target_->setPosition(clampToBoundaries(halfScreenSize_ - followedNode_->getPosition()));
}

bool Follow::isDone() const {
    return !followedNode_ || !followedNode_->isRunning();
}

}  // namespace engine
