#pragma once

#include <string>

namespace engine {

// A sound as the game named it and where the file lookup found it. The audio engine only hands
// a backend sounds whose file exists.
struct SoundFile {
    std::string name;  // resource name as the game asked for it
    std::string path;  // full path resolved through FileUtils
};

// One implementation per output: the SDL2_mixer mixer, the recording backend of tests. Every
// call comes from the main thread. Volumes are 0..1 and already clamped by the audio engine.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Starts the output. False when it could not start; the backend then stays silent (every
    // play gives 0) but every call remains safe.
    virtual bool open() = 0;
    // Stops everything and frees every loaded sound; safe to call twice.
    virtual void close() = 0;

    virtual bool preloadEffect(const SoundFile& sound) = 0;
    virtual void unloadEffect(const SoundFile& sound) = 0;
    // Id of the started effect (from nextEffectId()), or 0 when nothing started.
    virtual unsigned playEffect(const SoundFile& sound, bool loop) = 0;
    // Unknown and finished ids are ignored.
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    // Started and not stopped or finished; a paused effect still counts.
    virtual bool isEffectPlaying(unsigned id) const = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;

    virtual bool preloadMusic(const SoundFile& sound) = 0;
    // Replaces whatever music was on, from the start.
    virtual bool playMusic(const SoundFile& sound, bool loop) = 0;
    virtual void stopMusic() = 0;
    // Pause then resume continues; resume after stop stays silent.
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    // True while music is audible: false when stopped, paused or run out.
    virtual bool isMusicPlaying() const = 0;

    // Told when the game asked for a file that does not exist (the engine has logged it).
    virtual void fileMissing(const char* op, const std::string& name, bool loop) {}

    // Effect ids for every backend come from here, so an id is never 0 and never reused
    // within the process, even across backend replacement.
    static unsigned nextEffectId();
};

}  // namespace engine
