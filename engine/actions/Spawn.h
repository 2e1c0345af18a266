#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Runs its members together. Its duration is that of its longest finite member; members that
// never end (a repeat forever) are stepped until the finite members have ended and are then
// stopped, and the spawn is done in that tick. A spawn of endless members only never ends.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    Spawn* clone() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return !firstStep_ && done_; }
    bool isEndless() const override { return !hasFinite_; }
    void stepExact(double dt) override;
    // Under an easing wrapper: runs forward to progress t of the whole.
    void update(float t) override;
    double overshoot() const override { return remainder_; }

    size_t size() const { return members_.size(); }
    FiniteTimeAction* actionAt(size_t index) const {
        return index < members_.size() ? members_[index].action.get() : nullptr;
    }

private:
    struct Member {
        RefPtr<FiniteTimeAction> action;
        bool endless = false;
        bool running = false;
    };
    std::vector<Member> members_;
    double total_ = 0;  // the longest finite member, in double
    bool hasFinite_ = false;
    bool done_ = false;
    double remainder_ = 0;

    void advance(double dt);
    void stopRunningMembers();
};

}  // namespace engine
