#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Removes the target from its parent (with clean-up by default, which stops this very
// action and the one holding it; the node itself lives on until the frame ends).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);
    RemoveSelf* clone() const override { return create(cleanup_); }
    void update(float t) override;

protected:
    bool cleanup_ = true;
};

}  // namespace engine
