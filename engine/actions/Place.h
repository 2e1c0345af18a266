#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Geometry.h"

namespace engine {

// Puts the target at a point.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);
    Place* clone() const override { return create(position_); }
    void update(float t) override;

protected:
    Vec2 position_;
};

}  // namespace engine
