#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/TargetSetters.h"
#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"

namespace engine {

// Moves the target by an offset from where it stood when the move started.
class MoveBy : public PlainInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // The position at progress t; the action manager applies it to moves it steps itself.
    template <bool kPlain = false>
    static void applyTo(Node* target, const Vec2& start, const Vec2& delta, float t);

protected:
    friend class ActionRecord;
    Vec2 delta_;
    Vec2 start_;
};

// Moves the target to a point; at the end it stands exactly on that point.
class MoveTo : public PlainInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    template <bool kPlain = false>
    static void applyTo(Node* target, const Vec2& start, const Vec2& end, float t);

protected:
    friend class ActionRecord;
    Vec2 end_;
    Vec2 start_;
};

template <bool kPlain>
inline void MoveBy::applyTo(Node* target, const Vec2& start, const Vec2& delta, float t) {
    TargetSetters<kPlain>::position(target, t >= 1 ? start + delta : start + delta * t);
}

template <bool kPlain>
inline void MoveTo::applyTo(Node* target, const Vec2& start, const Vec2& end, float t) {
    // The last step sets the end point itself: start + (end - start) may miss it by a bit.
    TargetSetters<kPlain>::position(target, t >= 1 ? end : start + (end - start) * t);
}

}  // namespace engine
