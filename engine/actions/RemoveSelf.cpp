#include "engine/actions/RemoveSelf.h"

#include "engine/scene/Node.h"

namespace engine {

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return createAutoreleased<RemoveSelf>(cleanup);
}

bool RemoveSelf::init(bool cleanup) {
    cleanup_ = cleanup;
    return true;
}

void RemoveSelf::update(float) {
    if (!target_) return;
    // The clean-up stops this action: keep nothing of the target past this call.
    Node* target = target_;
    target->removeFromParentAndCleanup(cleanup_);
}

}  // namespace engine
