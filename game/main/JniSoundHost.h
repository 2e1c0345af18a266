#pragma once

#include <jni.h>

#include <bitset>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/audio/SoundHost.h"

// The phone's players through the JVM host's GameSound object: the engine says what to play,
// the host plays it from the package. Sounds are named as the package names them
// (button.wav for /package/button.wav); a sound found on disk instead (a game run from a
// folder) goes by its full path. Every call comes from the game's main (GL) thread; a thread the
// VM does not know is attached for the call. A call that throws in the host does nothing here:
// it is cleared and logged once per operation.
class JniSoundHost : public engine::SoundHost {
public:
    // Null, after one log line, when `sound` is not a GameSound-shaped object. `packageRoot` is
    // where the package's files lie among the engine's paths.
    static std::unique_ptr<JniSoundHost> create(JNIEnv* env, jobject sound,
                                                std::string packageRoot);
    // The global reference stays: at the process's end the VM may be gone. JniEntry releases
    // it when another object replaces it.
    ~JniSoundHost() override = default;

    bool preloadEffect(const engine::SoundFile& sound) override;
    void unloadEffect(const engine::SoundFile& sound) override;
    bool playEffect(const engine::SoundFile& sound, unsigned id, bool loop) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    bool isEffectPlaying(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;

    bool preloadMusic(const engine::SoundFile& sound) override;
    bool playMusic(const engine::SoundFile& sound, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    bool isMusicPlaying() override;

    void pauseAll() override;
    void resumeAll() override;
    void close() override;

    jobject sound() const { return sound_; }
    // The name the host is given for a sound.
    std::string hostName(const engine::SoundFile& sound) const;

    enum Method {
        kPreloadEffect,
        kUnloadEffect,
        kPlayEffect,
        kStopEffect,
        kPauseEffect,
        kResumeEffect,
        kIsEffectPlaying,
        kStopAllEffects,
        kSetEffectsVolume,
        kPreloadMusic,
        kPlayMusic,
        kStopMusic,
        kPauseMusic,
        kResumeMusic,
        kSetMusicVolume,
        kIsMusicPlaying,
        kPauseAll,
        kResumeAll,
        kClose,
        kMethodCount
    };

private:
    JniSoundHost(JavaVM* vm, jobject sound, std::string root)
        : vm_(vm), sound_(sound), root_(std::move(root)) {}

    // The host's answer; false when it could not be asked or it threw.
    bool callBool(Method m, const jvalue* args = nullptr);
    void callVoid(Method m, const jvalue* args = nullptr);
    // A call whose first argument is the sound's name; false when the name cannot be handed
    // over (not UTF-8 text) or the call failed.
    bool callWithName(Method m, const engine::SoundFile& sound, bool returnsBool,
                      std::initializer_list<jvalue> more = {});
    void failed(Method m, const char* why);

    JavaVM* vm_;
    jobject sound_;  // global reference
    std::string root_;
    jmethodID methods_[kMethodCount] = {};
    std::bitset<kMethodCount> warned_;
};
