#pragma once

#include <jni.h>

#include <string>

// A Java string as the probes read it (modified UTF-8; the tests pass plain names), "" for null.
inline std::string probeText(JNIEnv* env, jstring s) {
    if (!s) return "";
    const char* chars = env->GetStringUTFChars(s, nullptr);
    if (!chars) return "";
    std::string out(chars);
    env->ReleaseStringUTFChars(s, chars);
    return out;
}
