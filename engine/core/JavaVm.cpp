/*
 * Keeps one process-wide pointer in an atomic, null until it is set.
 */
#include "engine/core/JavaVm.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<void*> g_vm{nullptr};
}

void setJavaVM(void* vm) {
    g_vm.store(vm);
}
void* javaVM() {
    return g_vm.load();
}

}  // namespace engine
