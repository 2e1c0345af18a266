#pragma once

namespace engine {

// The Java virtual machine handed over when the library is loaded on a JVM host (an opaque
// JavaVM*; the engine keeps it for whoever needs to call into the host).
void setJavaVM(void* vm);
void* javaVM();

}  // namespace engine
