// Test-only natives for the package-assets test: where the game's pictures, fonts and sounds
// came from, read back on the render thread.
#include <jni.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextRasterizer.h"
#include "tests/jni/ProbeText.h"

extern "C" {

// The real mixer on SDL's dummy driver: sounds are decoded, so they must be read.
JNIEXPORT void JNICALL Java_com_vastra_tovanu_template_AssetProbe_useMixerAudio(JNIEnv*, jclass) {
    engine::AudioEngine::instance().setBackend(std::make_unique<engine::SdlMixerAudioBackend>());
}

JNIEXPORT jint JNICALL Java_com_vastra_tovanu_template_AssetProbe_missingResources(JNIEnv*,
                                                                                   jclass) {
    return engine::missingResourceCount();
}

JNIEXPORT jstring JNICALL Java_com_vastra_tovanu_template_AssetProbe_searchPaths(JNIEnv* env,
                                                                                 jclass) {
    std::string out;
    for (const std::string& folder : engine::FileUtils::instance().searchPaths())
        out += (out.empty() ? "" : ",") + folder;
    return env->NewStringUTF(out.c_str());
}

// The full path of a picture the texture cache holds; empty when it is not loaded.
JNIEXPORT jstring JNICALL Java_com_vastra_tovanu_template_AssetProbe_loadedPicture(JNIEnv* env,
                                                                                   jclass,
                                                                                   jstring name) {
    std::string file = probeText(env, name);
    std::string path;
    if (engine::TextureCache::instance().textureForKey(file))
        path = engine::FileUtils::instance().fullPathForFilename(file);
    return env->NewStringUTF(path.c_str());
}

JNIEXPORT jstring JNICALL Java_com_vastra_tovanu_template_AssetProbe_fontFile(JNIEnv* env, jclass,
                                                                              jstring font) {
    return env->NewStringUTF(
        engine::FontLibrary::instance().fontFileFor(probeText(env, font)).c_str());
}

// Width in pixels of the text drawn at 20 pixels in a font; -1 when it cannot be drawn.
JNIEXPORT jint JNICALL Java_com_vastra_tovanu_template_AssetProbe_textWidth(JNIEnv* env, jclass,
                                                                            jstring s,
                                                                            jstring font) {
    engine::TextStyle style;
    style.fontName = probeText(env, font);
    style.pixelSize = 20;
    engine::TextBitmap bitmap;
    return engine::rasterizeText(probeText(env, s), style, bitmap) ? bitmap.width : -1;
}

// Decoded length of a loaded effect; 0 when the mixer has not loaded it.
JNIEXPORT jdouble JNICALL Java_com_vastra_tovanu_template_AssetProbe_soundSeconds(JNIEnv* env,
                                                                                  jclass,
                                                                                  jstring name) {
    auto* mixer =
        dynamic_cast<engine::SdlMixerAudioBackend*>(engine::AudioEngine::instance().backend());
    if (!mixer) return 0;
    return mixer->effectSeconds(
        engine::FileUtils::instance().fullPathForFilename(probeText(env, name)));
}

// A package file by name: its size, -1 when it cannot be read (logged and counted). A name from
// outside is first checked as a "bundle://" request checks it: -2 when it is refused there.
JNIEXPORT jlong JNICALL Java_com_vastra_tovanu_template_AssetProbe_packageFileSize(
    JNIEnv* env, jclass, jstring name, jboolean fromOutside) {
    engine::FileUtils& files = engine::FileUtils::instance();
    std::string file = probeText(env, name);
    if (fromOutside) {
        file = files.fullPathInsidePackage(file);
        if (file.empty()) return -2;
    }
    std::vector<uint8_t> data;
    if (!files.getFileData(file, data)) return -1;
    return static_cast<jlong>(data.size());
}

// A package file by a name given as raw bytes, which need not be UTF-8 text: its size, -1 when
// it cannot be read.
JNIEXPORT jlong JNICALL Java_com_vastra_tovanu_template_AssetProbe_packageFileSizeOfBytes(
    JNIEnv* env, jclass, jbyteArray name) {
    std::string file(static_cast<size_t>(env->GetArrayLength(name)), '\0');
    env->GetByteArrayRegion(name, 0, static_cast<jsize>(file.size()),
                            reinterpret_cast<jbyte*>(file.data()));
    std::vector<uint8_t> data;
    if (!engine::FileUtils::instance().getFileData(file, data)) return -1;
    return static_cast<jlong>(data.size());
}

// The same read on a thread of the game's own, which the VM does not know until the reader
// attaches it for the call.
JNIEXPORT jlong JNICALL Java_com_vastra_tovanu_template_AssetProbe_packageFileSizeOffThread(
    JNIEnv* env, jclass, jstring name) {
    std::string file = probeText(env, name);
    jlong size = -1;
    std::thread worker([&] {
        std::vector<uint8_t> data;
        if (engine::FileUtils::instance().getFileData(file, data))
            size = static_cast<jlong>(data.size());
    });
    worker.join();
    return size;
}

}  // extern "C"
