#include "engine/audio/AudioBackend.h"

#include <atomic>

namespace engine {

unsigned AudioBackend::nextEffectId() {
    static std::atomic<unsigned> counter{0};
    unsigned id = counter.fetch_add(1) + 1;
    // Four billion plays would be needed to wrap; skip 0 even then.
    if (id == 0) id = counter.fetch_add(1) + 1;
    return id;
}

}  // namespace engine
