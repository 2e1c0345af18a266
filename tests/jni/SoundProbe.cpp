// Test-only natives for the sound test: the game's own sound calls, made on the render thread,
// and what the installed backend knows.
#include <jni.h>

#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/HostAudioBackend.h"
#include "tests/jni/ProbeText.h"

namespace {

// The natives below reach the engine's one AudioEngine instance through here and keep no state of
// their own. An effect starts with playEffect, and the id it returns is what the pause, stop and
// playing natives take back. Ids cross JNI as a signed jint and are cast to unsigned on the way
// in.
engine::AudioEngine& audio() {
    return engine::AudioEngine::instance();
}
}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_com_vastra_tovanu_template_SoundProbe_playsThroughHost(JNIEnv*,
                                                                                       jclass) {
    // The cast gives null for a missing backend as well as for one of another type, so both answer
    // false.
    return dynamic_cast<engine::HostAudioBackend*>(audio().backend()) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jint JNICALL Java_com_vastra_tovanu_template_SoundProbe_playEffect(JNIEnv* env, jclass,
                                                                             jstring name,
                                                                             jboolean loop) {
    // A null name reaches the engine as "", so the call is still made.
    return static_cast<jint>(audio().playEffect(probeText(env, name), loop == JNI_TRUE));
}

JNIEXPORT void JNICALL Java_com_vastra_tovanu_template_SoundProbe_pauseEffect(JNIEnv*, jclass,
                                                                              jint id) {
    audio().pauseEffect(static_cast<unsigned>(id));
}

JNIEXPORT void JNICALL Java_com_vastra_tovanu_template_SoundProbe_stopEffect(JNIEnv*, jclass,
                                                                             jint id) {
    audio().stopEffect(static_cast<unsigned>(id));
}

JNIEXPORT jboolean JNICALL Java_com_vastra_tovanu_template_SoundProbe_effectPlaying(JNIEnv*, jclass,
                                                                                    jint id) {
    engine::AudioBackend* backend = audio().backend();
    // With no backend installed, every id counts as not playing.
    return backend && backend->isEffectPlaying(static_cast<unsigned>(id)) ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"
