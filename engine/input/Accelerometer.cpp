#include "engine/input/Accelerometer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

Accelerometer& Accelerometer::instance() {
    // Never destroyed: nodes reach it from their destructors, also while the process exits.
    static Accelerometer* accelerometer = new Accelerometer();
    return *accelerometer;
}

void Accelerometer::addDelegate(AccelerometerDelegate* d) {
    if (!d) {
        ENGINE_WARN("accelerometer: null delegate ignored");
        return;
    }
    if (!isRegistered(d)) delegates_.push_back(d);
}

void Accelerometer::removeDelegate(AccelerometerDelegate* d) {
    std::erase(delegates_, d);
}

bool Accelerometer::isRegistered(const AccelerometerDelegate* d) const {
    return std::find(delegates_.begin(), delegates_.end(), d) != delegates_.end();
}

void Accelerometer::setInterval(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) {
        ENGINE_WARN("accelerometer: interval %g ignored", seconds);
        return;
    }
    interval_ = seconds;
}

void Accelerometer::dispatch(const Acceleration& a) {
    // Walk a copy; each delegate is asked only while it is still registered.
    std::vector<AccelerometerDelegate*> snapshot = delegates_;
    for (AccelerometerDelegate* d : snapshot)
        if (isRegistered(d)) d->didAccelerate(a);
}

}  // namespace engine
