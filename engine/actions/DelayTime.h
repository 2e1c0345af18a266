#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Does nothing for its duration; spaces out the members of a sequence.
class DelayTime : public PlainInterval {
public:
    static DelayTime* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
    DelayTime* clone() const override { return create(duration_); }
};

}  // namespace engine
