#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

// Keeps a followed node in view by moving the action's target (the layer holding it) so the
// followed node stands at the window's centre.
//
// With a world rectangle, the target's position is kept within boundaries derived from the
// rectangle and the window size, so the layer never shows anything outside the rectangle; on
// an axis where the rectangle is no larger than the window, the position stays fixed at the
// rectangle's origin. Rectangle (0, 0, 320, 48000) in a 320-point window: x always 0, y from
// window height − 48000 to 0.
//
// Never done while the followed node runs. Subclasses may place the target their own way in
// step(), using the followed node and the boundaries; step() can be called directly right
// after runAction().
class Follow : public Action {
public:
    // A zero rectangle means no boundaries.
    static Follow* create(Node* followed, const Rect& worldRect = Rect());
    // Calls initWithTarget, so a subclass's own version takes part in createAutoreleased.
    bool init(Node* followed, const Rect& worldRect) { return initWithTarget(followed, worldRect); }
    virtual bool initWithTarget(Node* followed, const Rect& worldRect = Rect());
    Follow* clone() const override;

    void step(float dt) override;
    bool isDone() const override;
    bool isEndless() const override { return true; }

    Node* getFollowedNode() const { return followedNode_.get(); }
    bool isBoundarySet() const { return boundarySet_; }
    float getLeftBoundary() const { return leftBoundary_; }
    float getRightBoundary() const { return rightBoundary_; }
    float getBottomBoundary() const { return bottomBoundary_; }
    float getTopBoundary() const { return topBoundary_; }

protected:
    RefPtr<Node> followedNode_;
    Rect worldRect_;
    Size fullScreenSize_;  // the window, in design points, when the action was made
    Vec2 halfScreenSize_;
    bool boundarySet_ = false;
    // Both axes fixed: the target never moves.
    bool boundaryFullyCovered_ = false;
    float leftBoundary_ = 0;
    float rightBoundary_ = 0;
    float bottomBoundary_ = 0;
    float topBoundary_ = 0;

    // A target position clamped into the boundaries (unchanged when none are set).
    Vec2 clampToBoundaries(const Vec2& p) const;
};

}  // namespace engine
