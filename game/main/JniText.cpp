/*
 * Converts native names to Java strings and clears Java exceptions. javaName() lets utf16Of()
 * validate and convert the bytes first, so NewString receives well-formed UTF-16 with an explicit
 * length.
 */
#include "game/main/JniText.h"

bool jniThrown(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// On false, out may still hold the characters decoded before the bad byte.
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
        // The mask keeps the lead byte's payload bits: for C3 A9, C3 & 1F is 3, and (3 << 6) | 29
        // gives E9 (hex).
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        // kLeast refuses overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must
        // reach.
        if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        if (cp >= 0x10000) {
            // U+1F600 leaves F600, whose upper bits give D83D and lower ten bits DE00.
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

jstring javaName(JNIEnv* env, const std::string& name) {
    std::u16string utf16;
    if (!utf16Of(name, utf16)) return nullptr;
    jstring s = env->NewString(reinterpret_cast<const jchar*>(utf16.data()),
                               static_cast<jsize>(utf16.size()));
    if (jniThrown(env)) {
        if (s) env->DeleteLocalRef(s);
        return nullptr;
    }
    return s;
}
