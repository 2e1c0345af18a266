// Entry points a JVM host calls: the library's load hook and the album's answer.
#include <jni.h>

#include <memory>

#include "engine/core/JavaVm.h"
#include "game/app/HostServices.h"
#include "game/app/JniHostServices.h"
#include "game/app/PNServices.h"

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    engine::setJavaVM(vm);
    HostServices::install(std::make_unique<JniHostServices>());
    return JNI_VERSION_1_4;
}

// Only hands the outcome to the main thread; the store changes there.
JNIEXPORT void JNICALL
Java_com_vastra_tovanu_template_PubShareService_pictureDidSave(JNIEnv*, jclass, jint success) {
    PNSharers::pictureDidSave(success);
}

}  // extern "C"

// The engine's entry points for a JVM host's GL surface and input.
#include <string>

#include "engine/assets/FileUtils.h"
#include "engine/assets/PackFileSource.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/HostAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/NotificationCenter.h"
#include "engine/render/Renderer.h"
#include "engine/stage/Application.h"
#include "engine/stage/Director.h"
#include "engine/stage/GraphicsReload.h"
#include "game/main/GameApplication.h"
#include "game/main/JniPackReader.h"
#include "game/main/JniSoundHost.h"

namespace {
// The host's reader behind the installed package source, released when another replaces it.
jobject g_packageAssets = nullptr;
// The host's players behind the installed sound backend, released when another replaces it.
jobject g_gameSound = nullptr;

// The backend that plays through the host, when that is the one installed.
engine::HostAudioBackend* hostAudio() {
    return dynamic_cast<engine::HostAudioBackend*>(engine::AudioEngine::instance().backend());
}

std::string javaString(JNIEnv* env, jstring s) {
    if (!s) return "";
    const char* chars = env->GetStringUTFChars(s, nullptr);
    if (!chars) {
        env->ExceptionClear();
        return "";
    }
    std::string out(chars);
    env->ReleaseStringUTFChars(s, chars);
    return out;
}

// Input may arrive on any of the host's threads. It reaches the director through the
// main-thread queue, which the render thread drains at the start of its next frame, just
// before it dispatches input: the game only ever sees it on the render thread.
void onRenderThread(engine::MainThreadQueue::Task task) {
    engine::MainThreadQueue::instance().post(std::move(task));
}

void queueTouch(engine::TouchPhase phase, jint id, jfloat x, jfloat y) {
    onRenderThread([=] { engine::Director::instance().queueTouch(phase, id, engine::Vec2(x, y)); });
}
}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_vastra_tovanu_template_GameRenderer_nativeSetPaths(
    JNIEnv* env, jclass, jstring writableDir, jstring resourceDir) {
    engine::FileUtils& files = engine::FileUtils::instance();
    files.setWritablePath(javaString(env, writableDir));
    std::string resources = javaString(env, resourceDir);
    if (!resources.empty()) files.setSearchPaths({resources});
}

// The phone's way to the pack: every resource is read from the application package through the
// host's reader, and no resource folder on disk is looked in. The writable directory stays on
// disk. Set before the first native init: a game already running keeps its files.
JNIEXPORT void JNICALL
Java_com_vastra_tovanu_template_GameRenderer_nativeSetAssets(JNIEnv* env, jclass, jobject assets) {
    if (gameStarted()) {
        ENGINE_ERROR("package assets: given after the game started; its files stay as they are");
        return;
    }
    std::unique_ptr<JniPackReader> reader = JniPackReader::create(env, assets);
    if (!reader) return;  // logged; the files stay as they were
    jobject held = reader->assets();
    auto source = std::make_unique<engine::PackFileSource>(std::move(reader));
    engine::FileUtils& files = engine::FileUtils::instance();
    files.setSearchPaths({source->root()});
    files.setSource(std::move(source));
    if (g_packageAssets) env->DeleteGlobalRef(g_packageAssets);
    g_packageAssets = held;
}

// The phone's sound: the host's own players (a GameSound object) play what the game asks for,
// from the package. Set before the first native init, as the files are: a game already
// running keeps the sound it has.
JNIEXPORT void JNICALL Java_com_vastra_tovanu_template_GameRenderer_nativeSetSound(JNIEnv* env,
                                                                                   jclass,
                                                                                   jobject sound) {
    if (gameStarted()) {
        ENGINE_ERROR("sound: given after the game started; its sound stays as it is");
        return;
    }
    std::unique_ptr<JniSoundHost> host =
        JniSoundHost::create(env, sound, engine::PackFileSource::kDefaultRoot);
    if (!host) return;  // logged; the sound stays as it was
    jobject held = host->sound();
    // The old backend is closed here, while its host object is still held.
    engine::AudioEngine::instance().setBackend(
        std::make_unique<engine::HostAudioBackend>(std::move(host)));
    if (g_gameSound) env->DeleteGlobalRef(g_gameSound);
    g_gameSound = held;
}

// The host's GL surface is ready (again): the first call starts the game, a later one reloads
// the graphics after a lost context.
JNIEXPORT void JNICALL Java_com_vastra_tovanu_template_GameRenderer_nativeInit(JNIEnv*, jclass,
                                                                               jint width,
                                                                               jint height) {
    // The host's view made the context current on this thread; the renderer's programs and
    // buffers go into it before the game's first picture does. A later call (a new context
    // after a lost one) reloads them with everything else.
    engine::Renderer& renderer = engine::Renderer::instance();
    if (!gameStarted() && !renderer.ready() && !renderer.initGL()) {
        ENGINE_ERROR("native init: the GL context cannot be used; the game does not start");
        return;
    }
    gameNativeInit(width, height);
}

JNIEXPORT void JNICALL Java_com_vastra_tovanu_template_GameRenderer_nativeRender(JNIEnv*, jclass) {
    engine::Director::instance().drawFrame();
}

// The phone may drop the GL context while the app is in the background: render textures keep
// a copy of their pixels now, while their context is still current, to put back after it.
JNIEXPORT void JNICALL Java_com_vastra_tovanu_template_GameRenderer_nativeOnPause(JNIEnv*, jclass) {
    engine::NotificationCenter::instance().post(engine::kWillEnterBackgroundNotification);
    if (engine::Application* app = engine::Application::sharedApplication())
        app->applicationDidEnterBackground();
    // After the game paused its music: the host's players hold whatever still sounds.
    if (engine::HostAudioBackend* audio = hostAudio()) audio->enterBackground();
}

JNIEXPORT void JNICALL Java_com_vastra_tovanu_template_GameRenderer_nativeOnResume(JNIEnv*,
                                                                                   jclass) {
    // Before the game resumes its music, so nothing it starts is still held.
    if (engine::HostAudioBackend* audio = hostAudio()) audio->enterForeground();
    if (engine::Application* app = engine::Application::sharedApplication())
        app->applicationWillEnterForeground();
}

JNIEXPORT void JNICALL Java_com_vastra_tovanu_template_GameRenderer_nativeTouchesBegin(
    JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    queueTouch(engine::TouchPhase::Began, id, x, y);
}

JNIEXPORT void JNICALL Java_com_vastra_tovanu_template_GameRenderer_nativeTouchesMove(
    JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    queueTouch(engine::TouchPhase::Moved, id, x, y);
}

JNIEXPORT void JNICALL Java_com_vastra_tovanu_template_GameRenderer_nativeTouchesEnd(
    JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    queueTouch(engine::TouchPhase::Ended, id, x, y);
}

JNIEXPORT void JNICALL Java_com_vastra_tovanu_template_GameRenderer_nativeTouchesCancel(
    JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    queueTouch(engine::TouchPhase::Cancelled, id, x, y);
}

// Android key codes: 4 back, 82 menu. True when the key was taken.
JNIEXPORT jboolean JNICALL
Java_com_vastra_tovanu_template_GameRenderer_nativeKeyDown(JNIEnv*, jclass, jint keyCode) {
    if (keyCode == 4) {
        onRenderThread([] { engine::Director::instance().queueBackKey(); });
        return JNI_TRUE;
    }
    if (keyCode == 82) {
        onRenderThread([] { engine::Director::instance().queueMenuKey(); });
        return JNI_TRUE;
    }
    return JNI_FALSE;
}

// A reading as the phone's sensor gives it, in the screen's axes: m/s^2, the device's push
// against gravity (lying flat it reads +9.81 on z), nanoseconds. The engine counts in g with
// the opposite sign, so x > 0 when the device tilts to the right.
JNIEXPORT void JNICALL Java_com_vastra_tovanu_template_GameRenderer_nativeAccelerometer(
    JNIEnv*, jclass, jfloat x, jfloat y, jfloat z, jlong timestampNanos) {
    constexpr double kStandardGravity = 9.80665;
    engine::Acceleration a{-x / kStandardGravity, -y / kStandardGravity, -z / kStandardGravity,
                           static_cast<double>(timestampNanos) / 1e9};
    onRenderThread([a] { engine::Director::instance().queueAcceleration(a); });
}

}  // extern "C"
