/*
 * Looks up files in the application package by calling two methods on a Java object. create()
 * resolves both method ids and takes a global reference once; size() and read() then reuse them,
 * each obtaining its own JNIEnv through JniThreadEnv and passing the name through javaName(). Java
 * exceptions are cleared and become a return value, so none stays pending for the caller.
 */
#include "game/main/JniPackReader.h"

#include "engine/core/Log.h"
#include "game/main/JniText.h"
#include "game/main/JniThreadEnv.h"

std::unique_ptr<JniPackReader> JniPackReader::create(JNIEnv* env, jobject assets) {
    JavaVM* vm = nullptr;
    if (!assets || env->GetJavaVM(&vm) != JNI_OK || !vm) {
        ENGINE_ERROR("package assets: no reader given");
        return nullptr;
    }
    jclass cls = env->GetObjectClass(assets);
    jmethodID length = cls ? env->GetMethodID(cls, "length", "(Ljava/lang/String;)J") : nullptr;
    // jniThrown() must run before the next lookup, since GetMethodID may not be called with an
    // exception pending.
    bool missing = jniThrown(env) || !length;
    jmethodID open = missing ? nullptr : env->GetMethodID(cls, "open", "(Ljava/lang/String;)[B");
    missing = jniThrown(env) || !open;
    if (cls) env->DeleteLocalRef(cls);
    if (missing) {
        ENGINE_ERROR("package assets: the reader has no length(String) and open(String)");
        return nullptr;
    }
    // A local reference ends with the native call that received it, so later calls need a global
    // one. It also keeps the object's class loaded, which keeps the method ids valid.
    jobject global = env->NewGlobalRef(assets);
    if (!global) {
        jniThrown(env);
        ENGINE_ERROR("package assets: cannot keep the reader");
        return nullptr;
    }
    return std::unique_ptr<JniPackReader>(new JniPackReader(vm, global, length, open));
}

int64_t JniPackReader::size(const std::string& name) const {
    JniThreadEnv scope(vm_);
    JNIEnv* env = scope.get();
    if (!env) return -1;
    jstring jname = javaName(env, name);
    if (!jname) return -1;
    jlong size = env->CallLongMethod(assets_, length_, jname);
    bool failed = jniThrown(env);
    env->DeleteLocalRef(jname);
    // Any negative length from the host becomes -1, the same answer as a failed call; 0 remains a
    // valid size.
    return failed || size < 0 ? -1 : static_cast<int64_t>(size);
}

bool JniPackReader::read(const std::string& name, std::vector<uint8_t>& out,
                         std::string& error) const {
    out.clear();
    JniThreadEnv scope(vm_);
    JNIEnv* env = scope.get();
    if (!env) {
        error = "this thread cannot reach the host";
        return false;
    }
    jstring jname = javaName(env, name);
    if (!jname) {
        error = "the name is not UTF-8 text the host can take";
        return false;
    }
    auto bytes = static_cast<jbyteArray>(env->CallObjectMethod(assets_, open_, jname));
    bool failed = jniThrown(env);
    env->DeleteLocalRef(jname);
    if (failed || !bytes) {
        if (bytes) env->DeleteLocalRef(bytes);
        error = failed ? "the host's reader failed" : "the package could not read it";
        return false;
    }
    jsize length = env->GetArrayLength(bytes);
    out.resize(static_cast<size_t>(length));
    // An empty array skips the copy and still succeeds, leaving out empty.
    if (length > 0) env->GetByteArrayRegion(bytes, 0, length, reinterpret_cast<jbyte*>(out.data()));
    failed = jniThrown(env);
    env->DeleteLocalRef(bytes);
    if (failed) {
        out.clear();
        error = "the host's bytes could not be copied";
        return false;
    }
    return true;
}
