#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Blinks the target `times` times over the duration: each blink is hidden for its first half
// and shown for its second. The visibility the target had at the start comes back at the end,
// and also when the blink is stopped early.
class Blink : public PlainInterval {
public:
    static Blink* create(float duration, unsigned times);
    bool init(float duration, unsigned times);
    Blink* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    unsigned times_ = 1;
    bool originalVisible_ = true;
};

}  // namespace engine
