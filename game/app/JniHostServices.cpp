/*
 * Carries each host call to a static Java method found by its name. The host methods go through
 * callVoid or callWithString, which get the thread's environment, look up class and method, make
 * the call and clear any exception. Both return false as soon as a step fails, but the host
 * methods drop that result, so the game runs on as if the call had been made. No class or method
 * is cached, so local references live no longer than one call.
 */
#include "game/app/JniHostServices.h"

#include <jni.h>

#include "engine/core/JavaVm.h"

namespace {

// The calling thread's environment, or null when there is no VM or the thread is not attached.
JNIEnv* currentEnv() {
    auto* vm = static_cast<JavaVM*>(engine::javaVM());
    if (!vm) return nullptr;
    void* env = nullptr;
    // GetEnv only reports on the thread and does not attach it, so a call from an unattached
    // thread ends here.
    if (vm->GetEnv(&env, JNI_VERSION_1_4) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(env);
}

// Tells whether an exception was pending. Most JNI functions must not be called while one is, so
// this runs after each step that can throw and before the next.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// Looks the host method up; on success `cls` holds a local reference the caller releases.
bool findHostMethod(JNIEnv* env, const char* name, const char* signature, jclass& cls,
                    jmethodID& method) {
    cls = env->FindClass(JniHostServices::kHostClass);
    bool thrown = clearException(env);
    if (!cls || thrown) {
        if (cls) env->DeleteLocalRef(cls);
        cls = nullptr;
        return false;
    }
    // The signature has to match the Java method exactly: "()V" takes nothing and returns nothing,
    // "(Ljava/lang/String;)V" takes one String. A mismatch is reported as a missing method.
    method = env->GetStaticMethodID(cls, name, signature);
    thrown = clearException(env);
    if (!method || thrown) {
        // Callers release the class only after success, so the failure path has to do it here.
        env->DeleteLocalRef(cls);
        cls = nullptr;
        return false;
    }
    return true;
}

}  // namespace

bool JniHostServices::callVoid(const char* name) {
    JNIEnv* env = currentEnv();
    if (!env) return false;
    jclass cls;
    jmethodID method;
    if (!findHostMethod(env, name, "()V", cls, method)) return false;
    env->CallStaticVoidMethod(cls, method);
    bool failed = clearException(env);
    env->DeleteLocalRef(cls);
    return !failed;
}

bool JniHostServices::callWithString(const char* name, const std::string& arg) {
    JNIEnv* env = currentEnv();
    if (!env) return false;
    jclass cls;
    jmethodID method;
    if (!findHostMethod(env, name, "(Ljava/lang/String;)V", cls, method)) return false;
    jstring jarg = env->NewStringUTF(arg.c_str());
    // A null string comes with an out-of-memory exception, which must be cleared before returning.
    bool thrown = clearException(env);
    if (!jarg || thrown) {
        if (jarg) env->DeleteLocalRef(jarg);
        env->DeleteLocalRef(cls);
        return false;
    }
    env->CallStaticVoidMethod(cls, method, jarg);
    bool failed = clearException(env);
    // Local references otherwise last until native code returns to Java, so repeated calls within
    // one frame would pile them up.
    env->DeleteLocalRef(jarg);
    env->DeleteLocalRef(cls);
    return !failed;
}

void JniHostServices::logFlurryEvent(const std::string& name) {
    callWithString("logFlurryEvent", name);
}
void JniHostServices::logFlurryTimedEvent(const std::string& name) {
    callWithString("logFlurryTimedEvent", name);
}
void JniHostServices::endFlurryTimedEvent(const std::string& name) {
    callWithString("endFlurryTimedEvent", name);
}
void JniHostServices::saveToAlbumWithFile(const std::string& path) {
    callWithString("saveToAlbumWithFile", path);
}
void JniHostServices::shareByEmailWithFile(const std::string& path) {
    callWithString("shareByEmailWithFile", path);
}
void JniHostServices::openKipzoUrl() {
    callVoid("openKipzoUrl");
}
void JniHostServices::loadChartBoost() {
    callVoid("loadChartBoost");
}
void JniHostServices::showExitConfirmDlg() {
    callVoid("showExitConfirmDlg");
}
void JniHostServices::showADInterstritial() {
    callVoid("showADInterstritial");
}
void JniHostServices::showLoadingIndicator() {
    callVoid("showLoadingIndicator");
}
void JniHostServices::hideLoadingIndicator() {
    callVoid("hideLoadingIndicator");
}
