#pragma once

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Runs its members one after the other. A member starts in the same tick its predecessor
// ended and gets the time left over from that tick, so instant members take no time:
// seq(move 0.3, call) calls on tick 18, seq(call, move 0.3) calls on tick 1 and its move
// still ends on tick 18. A member that never ends (repeat forever) makes the sequence endless.
class Sequence final : public ActionInterval {
public:
    Sequence() { kind_ = Kind::Sequence; }
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    Sequence* clone() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return !firstStep_ && current_ >= count_; }
    bool isEndless() const override { return endless_; }
    void stepExact(double dt) override {
        firstStep_ = false;
        dt = std::max(0.0, dt);
        elapsed_ += dt;
        advance(dt);
    }
    // Under an easing wrapper: runs forward to progress t of the whole.
    void update(float t) override;
    double overshoot() const override { return remainder_; }

    size_t size() const { return count_; }
    FiniteTimeAction* actionAt(size_t index) const {
        return index < count_ ? member(index) : nullptr;
    }
    // The member running now (or next to start), for fetching it ahead of a step.
    FiniteTimeAction* currentMember() const {
        return current_ < count_ ? member(current_) : nullptr;
    }

private:
    friend class ActionRecord;
    // Most sequences have two members: those sit in the sequence itself, so stepping one
    // reads no separate array; longer sequences keep the rest beside it.
    static constexpr size_t kInline = 2;
    RefPtr<FiniteTimeAction> inline_[kInline];
    std::vector<RefPtr<FiniteTimeAction>> rest_;
    size_t count_ = 0;
    double total_ = 0;  // sum of the member durations, in double
    size_t current_ = 0;
    bool memberRunning_ = false;
    bool endless_ = false;
    double remainder_ = 0;

    void advance(double dt);
    FiniteTimeAction* member(size_t i) const {
        return i < kInline ? inline_[i].get() : rest_[i - kInline].get();
    }
};

}  // namespace engine
