#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Geometry.h"

namespace engine {

// Jumps the target by an offset: `jumps` parabolic hops of the given height (negative: dips)
// laid over a straight move, ending exactly at start + offset.
class JumpBy : public PlainInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    bool init(float duration, const Vec2& delta, float height, int jumps);
    JumpBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 start_;
    Vec2 delta_;
    float height_ = 0;
    int jumps_ = 1;
    // Start point plus the hops' offset at progress t (before t reaches 1).
    Vec2 pointAt(float t) const;
};

// Jumps the target to a point; at the end it stands exactly on that point.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    bool init(float duration, const Vec2& position, float height, int jumps);
    JumpTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 end_;
};

}  // namespace engine
