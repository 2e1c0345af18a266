#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

class Ref;

// Per-target frame updates and timers. Updates of equal priority run in the order they were
// scheduled; timers fire after their interval has fully elapsed. Entries added or removed
// during a tick take effect at once for removal and from the next tick for addition, and
// nothing runs after it was removed.
//
// Timing at a fixed step is exact: time is summed in double precision and a timer or action
// whose time is within kTimeEpsilon of its end counts as ended, so a 0.5 s timer at 1/60 s
// fires on the 30th tick after it was scheduled.
class Scheduler {
public:
    static constexpr unsigned kRepeatForever = 0xffffffffu;
    static constexpr double kTimeEpsilon = 1e-5;
    using UpdateFn = std::function<void(float)>;

    static Scheduler& instance();

    // Per-frame update; a second call for the same target changes nothing.
    void scheduleUpdate(Ref* target, int priority, UpdateFn fn);
    void unscheduleUpdate(Ref* target);
    bool isUpdateScheduled(Ref* target) const;

    // Timer under a key unique for the target. Scheduling a key that is already scheduled keeps
    // the one timer and takes the new interval. repeat = number of extra calls after the first
    // (kRepeatForever for endless); delay = time before the first call (after which the interval
    // applies); interval 0 = every tick.
    void schedule(Ref* target, const std::string& key, UpdateFn fn, double interval,
                  unsigned repeat = kRepeatForever, double delay = -1);
    void unschedule(Ref* target, const std::string& key);
    bool isScheduled(Ref* target, const std::string& key) const;

    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();

    // A paused target keeps its entries; new entries of a paused target start paused.
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;

    // Runs the frame updates, then the timers.
    void update(double dt);

    // Stable key for a member function used as a timer callback.
    template <typename M>
    static std::string keyFor(M member) {
        static_assert(sizeof(M) <= 32, "member pointer too large");
        unsigned char bytes[sizeof(M)];
        __builtin_memcpy(bytes, &member, sizeof(M));
        std::string key = "m:";
        static const char hex[] = "0123456789abcdef";
        for (unsigned char b : bytes) {
            key.push_back(hex[b >> 4]);
            key.push_back(hex[b & 15]);
        }
        return key;
    }

private:
    struct UpdateEntry {
        Ref* target;
        int priority;
        uint64_t order;
        UpdateFn fn;
        bool paused = false;
        bool removed = false;
    };
    struct TimerEntry {
        Ref* target;
        std::string key;
        UpdateFn fn;
        double interval;
        unsigned repeat;
        double delay;
        double elapsed = 0;
        unsigned timesFired = 0;
        bool useDelay;
        bool paused = false;
        bool removed = false;
    };
    std::vector<std::shared_ptr<UpdateEntry>> updates_;
    std::vector<std::shared_ptr<TimerEntry>> timers_;
    std::unordered_set<Ref*> pausedTargets_;
    uint64_t nextOrder_ = 0;
    int ticking_ = 0;

    void compact();
};

}  // namespace engine
