#pragma once

#include <jni.h>

// The calling thread's environment for the length of one call: a thread the VM does not know
// (a worker of the game's own) is attached for it and detached after. get() is null when the
// thread cannot reach the VM.
class JniThreadEnv {
public:
    explicit JniThreadEnv(JavaVM* vm);
    ~JniThreadEnv();
    JniThreadEnv(const JniThreadEnv&) = delete;
    JniThreadEnv& operator=(const JniThreadEnv&) = delete;
    JNIEnv* get() const { return env_; }

private:
    JavaVM* vm_;
    JNIEnv* env_ = nullptr;
    bool attached_ = false;
};
