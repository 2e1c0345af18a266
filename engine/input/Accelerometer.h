#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// One reading in g; x > 0 when the device tilts to the right. Timestamp in seconds.
struct Acceleration {
    double x = 0, y = 0, z = 0, timestamp = 0;
};

class AccelerometerDelegate {
public:
    virtual ~AccelerometerDelegate() = default;
    virtual void didAccelerate(const Acceleration& a) = 0;
};

// Hands each reading to every registered delegate. The host reads interval() to pace its
// readings. Delegates are not owned. Main thread only.
class Accelerometer {
public:
    static Accelerometer& instance();

    // A null delegate is logged and ignored; a delegate is registered at most once.
    void addDelegate(AccelerometerDelegate* d);
    void removeDelegate(AccelerometerDelegate* d);
    void removeAllDelegates() { delegates_.clear(); }
    bool isRegistered(const AccelerometerDelegate* d) const;
    size_t delegateCount() const { return delegates_.size(); }

    // Seconds between readings; a value that is not a positive finite number is logged and
    // ignored.
    void setInterval(double seconds);
    double interval() const { return interval_; }

    // A delegate added during a reading gets the next one; one removed is not called again.
    void dispatch(const Acceleration& a);

private:
    Accelerometer() = default;
    std::vector<AccelerometerDelegate*> delegates_;
    double interval_ = 1.0 / 60.0;
};

}  // namespace engine
