#pragma once

#include <jni.h>

#include <string>

// Names handed to the host as the text they are. A name from outside (a "bundle://" address, a
// path on disk) may carry any bytes, and the VM's own conversion takes only its modified UTF-8:
// anything that is not well-formed UTF-8 is refused here instead.

// UTF-8 to the UTF-16 a Java string holds; false for overlong forms, surrogates, code points
// past U+10FFFF and sequences cut short.
bool utf16Of(const std::string& s, std::u16string& out);
// A new local string, or null when the name is not UTF-8 text or the string cannot be made
// (no exception is left pending).
jstring javaName(JNIEnv* env, const std::string& name);
// Clears a pending exception; true when there was one.
bool jniThrown(JNIEnv* env);
