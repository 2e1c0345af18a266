/*
 * Finds the calling thread's JNIEnv and attaches the thread only when GetEnv reports it detached.
 */
#include "game/main/JniThreadEnv.h"

JniThreadEnv::JniThreadEnv(JavaVM* vm) : vm_(vm) {
    void* env = nullptr;
    jint got = vm ? vm->GetEnv(&env, JNI_VERSION_1_4) : JNI_ERR;
    if (got == JNI_EDETACHED && vm->AttachCurrentThread(&env, nullptr) == JNI_OK)
        attached_ = true;
    else if (got != JNI_OK)
        env = nullptr;
    env_ = static_cast<JNIEnv*>(env);
}

JniThreadEnv::~JniThreadEnv() {
    // Only the scope that attached the thread detaches it, so nested scopes and Java's own threads
    // stay attached.
    if (attached_) vm_->DetachCurrentThread();
}
