#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/actions/Action.h"
#include "engine/actions/Fade.h"
#include "engine/actions/Move.h"
#include "engine/actions/Rotate.h"
#include "engine/actions/Scale.h"
#include "engine/actions/Tint.h"
#include "engine/schedule/Scheduler.h"

namespace engine {

class Node;

// The running state of an action tree that the action manager steps itself, in a flat record
// instead of through the tree's objects: a plain interval of the engine's own (move, turn,
// tint, fade, scale, delay), a sequence of up to kMaxRamps of them, or either of those repeated
// forever. Thousands of these step in one sweep through contiguous memory, with no virtual call
// but the target's setter.
//
// The objects keep the state they had when the record was loaded from them; store() writes
// the record's state back into them before anyone can look at them again (the action is
// removed or handed out). A step sets the same values, to the bit and to the frame, as stepping
// the objects would, and in the same order.
class alignas(64) ActionRecord {
public:
    static constexpr int kMaxRamps = 2;

    enum class Fit : uint8_t { Yes, NotNow, Never };
    // Whether a started tree can run as a record: its shape and classes (Never when not), and
    // that nothing but the manager and the tree's own composites holds its objects (NotNow
    // while something else does, e.g. the autorelease pool in the frame it was created).
    static Fit fits(const Action* root);

    // From the started objects of `root`, running on `target`.
    void load(const Action* root, Node* target);
    // Back into them, as stepping them would have left them.
    void store(Action* root) const;

    // One tick of dt seconds through the target's virtual setters; true once the tree is done
    // (never for a repeat). The setters may call back into the manager: once that clears
    // `live` (the action was removed) the step returns at once and leaves the target alone.
    bool step(double dt) { return stepAs<false>(dt); }

    // The target is a plain node or sprite, whose setters are the node's own: nothing in a
    // step of this record leaves the engine, so no call-back can reach the manager meanwhile.
    bool plainTarget() const { return plain_; }
    // step() for a plain target, through the node's own setters.
    [[gnu::always_inline]] bool stepPlain(double dt) { return stepAs<true>(dt); }

    // Cleared when the action is removed: the objects hold the state from then on.
    bool live = true;
    // The objects were handed out during this record's step: they take over after it.
    bool detach = false;

private:
    enum class Op : uint8_t {
        Delay,
        MoveBy,
        MoveTo,
        RotateBy,
        RotateTo,
        Tint,
        Fade,
        ScaleTo,
        ScaleBy
    };
    // One plain interval: its timing and the numbers its update reads.
    struct Ramp {
        double elapsed;
        float duration;
        Op op;
        bool firstStep;
        bool startedHere;  // started since load(), so its original target is this target
        // Per op: MoveBy delta.xy, start.xy | MoveTo end.xy, start.xy | RotateBy angle, start |
        // RotateTo end, start, turn | ScaleTo/By endX, endY, startX, startY (ScaleBy: factorX,
        // factorY) | Tint u8 end.rgb, start.rgb | Fade u8 end, start.
        union {
            float f[6];
            uint8_t u8[6];
        };
    };

    // The flags first, beside live and detach, so that the record fills two cache lines.
    uint8_t count_ = 0;    // ramps in use
    uint8_t current_ = 0;  // the sequence's running member
    bool repeat_ = false;
    bool sequence_ = false;
    bool oncePerTick_ = false;  // the repeated action takes no time
    bool repeatFirstStep_ = true;
    bool innerRunning_ = false;  // the repeat's inner action (always true without a repeat)
    bool sequenceFirstStep_ = true;
    bool memberRunning_ = false;
    bool sequenceStartedHere_ = false;
    // Every start and first step is behind, and ramps_[current_] runs: the next tick, unless it
    // ends that interval, only adds to the elapsed times and applies.
    bool steady_ = false;
    bool plain_ = false;
    Node* target_ = nullptr;
    double repeatElapsed_ = 0;
    double sequenceElapsed_ = 0;
    double sequenceRemainder_ = 0;
    Ramp ramps_[kMaxRamps];

    bool stepSlow(double dt);
    void updateSteady();
    static bool opOf(const Action* action, Op* op);
    static bool isPlain(const Node* target);
    void loadRamp(Ramp& r, const Action* action);
    void storeRamp(const Ramp& r, Action* action, bool running) const;
    void startRamp(Ramp& r);
    void stepRamp(Ramp& r, double dt);
    template <bool kPlain>
    [[gnu::always_inline]] void apply(const Ramp& r, float t) {
        switch (r.op) {
            case Op::Delay:
                break;
            case Op::MoveBy:
                MoveBy::applyTo<kPlain>(target_, Vec2(r.f[2], r.f[3]), Vec2(r.f[0], r.f[1]), t);
                break;
            case Op::MoveTo:
                MoveTo::applyTo<kPlain>(target_, Vec2(r.f[2], r.f[3]), Vec2(r.f[0], r.f[1]), t);
                break;
            case Op::RotateBy:
                RotateBy::applyTo<kPlain>(target_, r.f[1], r.f[0], t);
                break;
            case Op::RotateTo:
                RotateTo::applyTo<kPlain>(target_, r.f[1], r.f[2], r.f[0], t);
                break;
            case Op::Tint:
                TintTo::applyTo<kPlain>(target_, Color3B(r.u8[3], r.u8[4], r.u8[5]),
                                        Color3B(r.u8[0], r.u8[1], r.u8[2]), t);
                break;
            case Op::Fade:
                FadeTo::applyTo<kPlain>(target_, r.u8[1], r.u8[0], t);
                break;
            case Op::ScaleTo:
            case Op::ScaleBy:
                ScaleTo::applyTo<kPlain>(target_, r.f[2], r.f[3], r.f[0], r.f[1], t);
                break;
        }
    }
    void applyAny(const Ramp& r, float t) { plain_ ? apply<true>(r, t) : apply<false>(r, t); }
    template <bool kPlain>
    [[gnu::always_inline]] bool stepAs(double dt) {
        // Most ticks only move the running interval on, well before its end: that needs none
        // of the bookkeeping of starts, ends and first steps.
        if (steady_) {
            const double d = dt > 0 ? dt : 0.0;
            Ramp& r = ramps_[current_];
            const double elapsed = r.elapsed + d;
            if (elapsed + Scheduler::kTimeEpsilon < r.duration) {
                repeatElapsed_ += d;
                sequenceElapsed_ += d;
                r.elapsed = elapsed;
                const double t = elapsed / r.duration;
                apply<kPlain>(r, static_cast<float>(std::clamp(t, 0.0, 1.0)));
                return false;
            }
        }
        return stepSlow(dt);
    }
    static bool rampDone(const Ramp& r) {
        return !r.firstStep && r.elapsed + Scheduler::kTimeEpsilon >= r.duration;
    }
    static double rampOvershoot(const Ramp& r) {
        double over = r.elapsed - r.duration;
        return over > Scheduler::kTimeEpsilon ? over : 0.0;
    }
    void startInner();
    void stepInner(double dt);
    bool innerDone() const {
        return sequence_ ? !sequenceFirstStep_ && current_ >= count_ : rampDone(ramps_[0]);
    }
    double innerOvershoot() const {
        return sequence_ ? sequenceRemainder_ : rampOvershoot(ramps_[0]);
    }
};

static_assert(sizeof(ActionRecord) == 128, "an action record spans two cache lines");

}  // namespace engine
