// Test-only natives that drive the game's side of the host bridge from a JVM; linked against
// libgame.so so the game is the one the JVM loaded.
#include <jni.h>

#include "GameKeys.h"
#include "PNJni.h"
#include "PNServices.h"
#include "engine/store/UserDefaults.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_vastra_tovanu_template_BridgeProbe_callAll(JNIEnv* env, jclass,
                                                                          jstring path) {
    const char* p = env->GetStringUTFChars(path, nullptr);
    PNAD::logFlurryEvent("MLV_StartScene");
    PNAD::logFlurryTimedEvent("MiniGames");
    PNAD::endFlurryTimedEvent("MiniGames");
    PNSharers::saveToAlbumWithFile(p);
    PNSharers::shareByEmailWithFile(p);
    PNSpread::openKipzoUrl();
    PNSpread::loadChartBoost();
    showExitConfirmDlgJNI();
    PNAD::showInterstritial();
    PNLoadingIndicator::showLoadingIndicator();
    PNLoadingIndicator::hideLoadingIndicator();
    env->ReleaseStringUTFChars(path, p);
}

JNIEXPORT jint JNICALL Java_com_vastra_tovanu_template_BridgeProbe_cakePicture(JNIEnv*, jclass) {
    return engine::UserDefaults::instance().getIntegerForKey(GameKeys::kCakePicture);
}

}  // extern "C"

// What the lifecycle test reads back from the game, always on the render thread.
#include <climits>
#include <memory>
#include <string>
#include <thread>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioBackend.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/stage/Director.h"

namespace {
// Sees every touch first without taking it, and notes the thread it runs on.
class TouchCounter : public engine::TargetedTouchDelegate {
  public:
    bool touchBegan(engine::Touch*, engine::Event*) override {
        ++began;
        if (std::this_thread::get_id() != renderThread) ++wrongThread;
        return false;
    }
    std::thread::id renderThread;
    long began = 0;
    long wrongThread = 0;
};
TouchCounter counter;

// The JVM host has no sound device: a silent output that keeps the music's state, so a test
// can hear whether the game plays, pauses and resumes it.
class SilentAudio : public engine::AudioBackend {
  public:
    bool open() override { return true; }
    void close() override { music_ = paused_ = false; }
    bool preloadEffect(const engine::SoundFile&) override { return true; }
    void unloadEffect(const engine::SoundFile&) override {}
    unsigned playEffect(const engine::SoundFile&, bool) override { return ++lastEffect_; }
    void stopEffect(unsigned) override {}
    void pauseEffect(unsigned) override {}
    void resumeEffect(unsigned) override {}
    bool isEffectPlaying(unsigned) const override { return false; }
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void setEffectsVolume(float) override {}
    bool preloadMusic(const engine::SoundFile&) override { return true; }
    bool playMusic(const engine::SoundFile&, bool) override {
        music_ = true;
        paused_ = false;
        return true;
    }
    void stopMusic() override { music_ = paused_ = false; }
    void pauseMusic() override { paused_ = music_; }
    void resumeMusic() override { paused_ = false; }
    void setMusicVolume(float) override {}
    bool isMusicPlaying() const override { return music_ && !paused_; }

  private:
    bool music_ = false;
    bool paused_ = false;
    unsigned lastEffect_ = 0;
};
bool counterInstalled = false;
}  // namespace

extern "C" {

// The class names of the running scene's children, comma-separated.
JNIEXPORT jstring JNICALL Java_com_vastra_tovanu_template_BridgeProbe_sceneLayers(JNIEnv* env,
                                                                                  jclass) {
    std::string names;
    if (engine::Scene* scene = engine::Director::instance().getRunningScene()) {
        for (engine::Node* child : scene->getChildren()) {
            if (!names.empty()) names += ",";
            names += child->className();
        }
    }
    return env->NewStringUTF(names.c_str());
}

JNIEXPORT jlong JNICALL Java_com_vastra_tovanu_template_BridgeProbe_frameCount(JNIEnv*, jclass) {
    return static_cast<jlong>(engine::Director::instance().frameCount());
}

JNIEXPORT jboolean JNICALL Java_com_vastra_tovanu_template_BridgeProbe_musicPlaying(JNIEnv*,
                                                                                  jclass) {
    return engine::AudioEngine::instance().isBackgroundMusicPlaying() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_vastra_tovanu_template_BridgeProbe_useSilentAudio(JNIEnv*,
                                                                                 jclass) {
    engine::AudioEngine::instance().setBackend(std::make_unique<SilentAudio>());
}

JNIEXPORT void JNICALL Java_com_vastra_tovanu_template_BridgeProbe_installTouchCounter(JNIEnv*,
                                                                                      jclass) {
    counter.renderThread = std::this_thread::get_id();
    counter.began = counter.wrongThread = 0;
    if (!counterInstalled)
        engine::TouchDispatcher::instance().addTargetedDelegate(&counter, INT_MIN, false);
    counterInstalled = true;
}

JNIEXPORT jlong JNICALL Java_com_vastra_tovanu_template_BridgeProbe_touchesBegan(JNIEnv*, jclass) {
    return counter.began;
}

JNIEXPORT jlong JNICALL Java_com_vastra_tovanu_template_BridgeProbe_touchesOnWrongThread(JNIEnv*,
                                                                                        jclass) {
    return counter.wrongThread;
}

}  // extern "C"
