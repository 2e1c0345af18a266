#include "game/main/JniPackReader.h"

#include "engine/core/Log.h"

namespace {

// The calling thread's environment for the length of one call: a thread the VM does not know
// (a worker of the game's own) is attached for it and detached after.
class ThreadEnv {
public:
    explicit ThreadEnv(JavaVM* vm) : vm_(vm) {
        void* env = nullptr;
        jint got = vm->GetEnv(&env, JNI_VERSION_1_4);
        if (got == JNI_EDETACHED && vm->AttachCurrentThread(&env, nullptr) == JNI_OK)
            attached_ = true;
        else if (got != JNI_OK)
            env = nullptr;
        env_ = static_cast<JNIEnv*>(env);
    }
    ~ThreadEnv() {
        if (attached_) vm_->DetachCurrentThread();
    }
    ThreadEnv(const ThreadEnv&) = delete;
    ThreadEnv& operator=(const ThreadEnv&) = delete;
    JNIEnv* get() const { return env_; }

private:
    JavaVM* vm_;
    JNIEnv* env_ = nullptr;
    bool attached_ = false;
};

bool thrown(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// UTF-8 to the UTF-16 a Java string holds. A name from outside (a "bundle://" address) may
// carry any bytes, and the VM's own conversion takes only its modified UTF-8: anything that is
// not well-formed UTF-8 (overlong forms, surrogates, past U+10FFFF, cut short) is refused.
bool utf16Of(const std::string& s, std::u16string& out) {
    out.clear();
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80             ? 0
                    : (c & 0xE0) == 0xC0 ? 1
                    : (c & 0xF0) == 0xE0 ? 2
                    : (c & 0xF8) == 0xF0 ? 3
                                         : -1;
        if (extra < 0 || i + extra >= s.size()) return false;
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += extra + 1;
    }
    return true;
}

// Null when the name is not UTF-8 text or the string cannot be made.
jstring javaName(JNIEnv* env, const std::string& name) {
    std::u16string utf16;
    if (!utf16Of(name, utf16)) return nullptr;
    jstring s = env->NewString(reinterpret_cast<const jchar*>(utf16.data()),
                               static_cast<jsize>(utf16.size()));
    if (thrown(env)) {
        if (s) env->DeleteLocalRef(s);
        return nullptr;
    }
    return s;
}

}  // namespace

std::unique_ptr<JniPackReader> JniPackReader::create(JNIEnv* env, jobject assets) {
    JavaVM* vm = nullptr;
    if (!assets || env->GetJavaVM(&vm) != JNI_OK || !vm) {
        ENGINE_ERROR("package assets: no reader given");
        return nullptr;
    }
    jclass cls = env->GetObjectClass(assets);
    jmethodID length = cls ? env->GetMethodID(cls, "length", "(Ljava/lang/String;)J") : nullptr;
    bool missing = thrown(env) || !length;
    jmethodID open = missing ? nullptr : env->GetMethodID(cls, "open", "(Ljava/lang/String;)[B");
    missing = thrown(env) || !open;
    if (cls) env->DeleteLocalRef(cls);
    if (missing) {
        ENGINE_ERROR("package assets: the reader has no length(String) and open(String)");
        return nullptr;
    }
    jobject global = env->NewGlobalRef(assets);
    if (!global) {
        thrown(env);
        ENGINE_ERROR("package assets: cannot keep the reader");
        return nullptr;
    }
    return std::unique_ptr<JniPackReader>(new JniPackReader(vm, global, length, open));
}

int64_t JniPackReader::size(const std::string& name) const {
    ThreadEnv scope(vm_);
    JNIEnv* env = scope.get();
    if (!env) return -1;
    jstring jname = javaName(env, name);
    if (!jname) return -1;
    jlong size = env->CallLongMethod(assets_, length_, jname);
    bool failed = thrown(env);
    env->DeleteLocalRef(jname);
    return failed || size < 0 ? -1 : static_cast<int64_t>(size);
}

bool JniPackReader::read(const std::string& name, std::vector<uint8_t>& out,
                         std::string& error) const {
    out.clear();
    ThreadEnv scope(vm_);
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
    bool failed = thrown(env);
    env->DeleteLocalRef(jname);
    if (failed || !bytes) {
        if (bytes) env->DeleteLocalRef(bytes);
        error = failed ? "the host's reader failed" : "the package could not read it";
        return false;
    }
    jsize length = env->GetArrayLength(bytes);
    out.resize(static_cast<size_t>(length));
    if (length > 0) env->GetByteArrayRegion(bytes, 0, length, reinterpret_cast<jbyte*>(out.data()));
    failed = thrown(env);
    env->DeleteLocalRef(bytes);
    if (failed) {
        out.clear();
        error = "the host's bytes could not be copied";
        return false;
    }
    return true;
}
