/*
 * Forwards sound operations to a Java object through method ids resolved once. create() looks up
 * the whole table before an instance exists, so a constructed host has an id for each operation.
 * Calls that name a sound go through callWithName(), the others through callBool() or callVoid();
 * these three attach the thread if needed, make the call and clear what it throws. Failures reach
 * the caller as false or as nothing at all, and failed() keeps a bit per operation to limit the
 * log.
 */
#include "game/main/JniSoundHost.h"

#include <vector>

#include "engine/assets/PackFileSource.h"
#include "engine/core/Log.h"
#include "game/main/JniText.h"
#include "game/main/JniThreadEnv.h"

namespace {
// A Java method as GetMethodID looks it up: its name and JNI descriptor. "(Ljava/lang/String;IZ)Z"
// takes a String, an int and a boolean and returns a boolean.
struct MethodSpec {
    const char* name;
    const char* signature;
};

// GameSound's operations, in the order of JniSoundHost::Method.
constexpr MethodSpec kMethods[JniSoundHost::kMethodCount] = {
    {"preloadEffect", "(Ljava/lang/String;)Z"},
    {"unloadEffect", "(Ljava/lang/String;)V"},
    {"playEffect", "(Ljava/lang/String;IZ)Z"},
    {"stopEffect", "(I)V"},
    {"pauseEffect", "(I)V"},
    {"resumeEffect", "(I)V"},
    {"isEffectPlaying", "(I)Z"},
    {"stopAllEffects", "()V"},
    {"setEffectsVolume", "(F)V"},
    {"preloadMusic", "(Ljava/lang/String;)Z"},
    {"playMusic", "(Ljava/lang/String;Z)Z"},
    {"stopMusic", "()V"},
    {"pauseMusic", "()V"},
    {"resumeMusic", "()V"},
    {"setMusicVolume", "(F)V"},
    {"isMusicPlaying", "()Z"},
    {"pauseAll", "()V"},
    {"resumeAll", "()V"},
    {"close", "()V"},
};

// Java has no unsigned int, so an id above 2147483647 arrives negative: 4294967295 becomes -1. The
// same id converts the same way in each call, so play and stop still agree.
jvalue intArg(unsigned id) {
    jvalue v;
    v.i = static_cast<jint>(id);  // the host only compares ids, so the bits are enough
    return v;
}

jvalue boolArg(bool b) {
    jvalue v;
    v.z = b ? JNI_TRUE : JNI_FALSE;
    return v;
}

jvalue floatArg(float f) {
    jvalue v;
    v.f = f;
    return v;
}
}  // namespace

std::unique_ptr<JniSoundHost> JniSoundHost::create(JNIEnv* env, jobject sound,
                                                   std::string packageRoot) {
    JavaVM* vm = nullptr;
    if (!sound || env->GetJavaVM(&vm) != JNI_OK || !vm) {
        ENGINE_ERROR("sound host: no GameSound given");
        return nullptr;
    }
    jclass cls = env->GetObjectClass(sound);
    if (!cls) {
        jniThrown(env);
        ENGINE_ERROR("sound host: the GameSound's class cannot be read");
        return nullptr;
    }
    // Ids are gathered in a local array first, so a missing method returns before a global
    // reference is taken that would then need releasing.
    jmethodID methods[kMethodCount] = {};
    for (int m = 0; m < kMethodCount; ++m) {
        methods[m] = env->GetMethodID(cls, kMethods[m].name, kMethods[m].signature);
        if (jniThrown(env) || !methods[m]) {
            env->DeleteLocalRef(cls);
            ENGINE_ERROR("sound host: the GameSound has no %s%s", kMethods[m].name,
                         kMethods[m].signature);
            return nullptr;
        }
    }
    env->DeleteLocalRef(cls);
    jobject global = env->NewGlobalRef(sound);
    if (!global) {
        jniThrown(env);
        ENGINE_ERROR("sound host: cannot keep the GameSound");
        return nullptr;
    }
    std::unique_ptr<JniSoundHost> host(new JniSoundHost(vm, global, std::move(packageRoot)));
    // methods_ is indexed by Method, so the enum and kMethods must keep the same order; a swapped
    // pair would call the wrong Java method, perhaps with the wrong argument types.
    for (int m = 0; m < kMethodCount; ++m) host->methods_[m] = methods[m];
    return host;
}

// The packaged name is used when packageName() accepts the path under root_; otherwise the path
// goes to the host unchanged.
std::string JniSoundHost::hostName(const engine::SoundFile& sound) const {
    std::string name;
    if (engine::PackFileSource::packageName(root_, sound.path, name)) return name;
    return sound.path;
}

// One bit per operation covers both reasons: after "cannot be called from this thread" is logged
// for playEffect, a later throw from playEffect stays silent, while stopEffect can still log its
// own first failure.
void JniSoundHost::failed(Method m, const char* why) {
    if (warned_.test(m)) return;
    warned_.set(m);
    ENGINE_WARN("sound host: %s %s; its later failures are not logged", kMethods[m].name, why);
}

bool JniSoundHost::callBool(Method m, const jvalue* args) {
    JniThreadEnv scope(vm_);
    JNIEnv* env = scope.get();
    if (!env) {
        failed(m, "cannot be called from this thread");
        return false;
    }
    jboolean answer = env->CallBooleanMethodA(sound_, methods_[m], args);
    // After a throw the returned value means nothing, so the exception is checked before answer is
    // used.
    if (jniThrown(env)) {
        failed(m, "threw");
        return false;
    }
    return answer == JNI_TRUE;
}

void JniSoundHost::callVoid(Method m, const jvalue* args) {
    JniThreadEnv scope(vm_);
    JNIEnv* env = scope.get();
    if (!env) {
        failed(m, "cannot be called from this thread");
        return;
    }
    env->CallVoidMethodA(sound_, methods_[m], args);
    if (jniThrown(env)) failed(m, "threw");
}

// Puts the Java name first and the values of more after it, in the order of the Java signature.
// With returnsBool false the result only tells whether the call went through without a throw.
bool JniSoundHost::callWithName(Method m, const engine::SoundFile& sound, bool returnsBool,
                                std::initializer_list<jvalue> more) {
    JniThreadEnv scope(vm_);
    JNIEnv* env = scope.get();
    if (!env) {
        failed(m, "cannot be called from this thread");
        return false;
    }
    jstring name = javaName(env, hostName(sound));
    if (!name) {
        // This warning bypasses failed(), so it is logged each time and does not use up the
        // operation's single warning.
        ENGINE_WARN("sound host: %s is not UTF-8 text the host can take; not played",
                    sound.name.c_str());
        return false;
    }
    // For playEffect with id 7 and loop on, args holds three values: the name, 7 and JNI_TRUE,
    // matching String, int, boolean.
    std::vector<jvalue> args(1 + more.size());
    args[0].l = name;
    std::copy(more.begin(), more.end(), args.begin() + 1);
    // Void methods have no answer of their own, so this true stands unless the call throws.
    bool answer = true;
    if (returnsBool)
        answer = env->CallBooleanMethodA(sound_, methods_[m], args.data()) == JNI_TRUE;
    else
        env->CallVoidMethodA(sound_, methods_[m], args.data());
    bool threw = jniThrown(env);
    // Deleted at once because on a thread that was already attached, local references would
    // otherwise pile up until control returns to Java.
    env->DeleteLocalRef(name);
    if (threw) {
        failed(m, "threw");
        return false;
    }
    return answer;
}

bool JniSoundHost::preloadEffect(const engine::SoundFile& sound) {
    return callWithName(kPreloadEffect, sound, true);
}

void JniSoundHost::unloadEffect(const engine::SoundFile& sound) {
    callWithName(kUnloadEffect, sound, false);
}

// The order id, then loop, must match the "IZ" in the method's descriptor; JNI does not check
// argument types for a jvalue array.
bool JniSoundHost::playEffect(const engine::SoundFile& sound, unsigned id, bool loop) {
    return callWithName(kPlayEffect, sound, true, {intArg(id), boolArg(loop)});
}

void JniSoundHost::stopEffect(unsigned id) {
    jvalue arg = intArg(id);
    callVoid(kStopEffect, &arg);
}

void JniSoundHost::pauseEffect(unsigned id) {
    jvalue arg = intArg(id);
    callVoid(kPauseEffect, &arg);
}

void JniSoundHost::resumeEffect(unsigned id) {
    jvalue arg = intArg(id);
    callVoid(kResumeEffect, &arg);
}

// False also covers a call that failed, so it does not prove that the effect has ended.
bool JniSoundHost::isEffectPlaying(unsigned id) {
    jvalue arg = intArg(id);
    return callBool(kIsEffectPlaying, &arg);
}

void JniSoundHost::stopAllEffects() {
    callVoid(kStopAllEffects);
}

void JniSoundHost::setEffectsVolume(float volume) {
    jvalue arg = floatArg(volume);
    callVoid(kSetEffectsVolume, &arg);
}

bool JniSoundHost::preloadMusic(const engine::SoundFile& sound) {
    return callWithName(kPreloadMusic, sound, true);
}

bool JniSoundHost::playMusic(const engine::SoundFile& sound, bool loop) {
    return callWithName(kPlayMusic, sound, true, {boolArg(loop)});
}

void JniSoundHost::stopMusic() {
    callVoid(kStopMusic);
}

void JniSoundHost::pauseMusic() {
    callVoid(kPauseMusic);
}

void JniSoundHost::resumeMusic() {
    callVoid(kResumeMusic);
}

void JniSoundHost::setMusicVolume(float volume) {
    jvalue arg = floatArg(volume);
    callVoid(kSetMusicVolume, &arg);
}

bool JniSoundHost::isMusicPlaying() {
    return callBool(kIsMusicPlaying);
}

void JniSoundHost::pauseAll() {
    callVoid(kPauseAll);
}

void JniSoundHost::resumeAll() {
    callVoid(kResumeAll);
}

// Only tells the Java object to close; sound_ and the method ids stay as they are.
void JniSoundHost::close() {
    callVoid(kClose);
}
