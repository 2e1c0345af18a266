#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

// The game's sound: background music and effects by resource name. Names are resolved through
// FileUtils; a missing file logs one line and gives 0 (or does nothing). Without a backend, or
// after end(), every call is silent. Main thread only.
class AudioEngine {
public:
    static AudioEngine& instance();

    // Replaces (and closes) the old backend, opens the new one and hands it the current
    // volumes. Null leaves the engine silent.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* backend() const { return backend_.get(); }

    void preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    // Continues paused music; music that was stopped stays silent.
    void resumeBackgroundMusic();
    // False while paused.
    bool isBackgroundMusicPlaying() const;
    // Kept across pause, resume, new play calls and backend replacement.
    void setBackgroundMusicVolume(float volume);
    float backgroundMusicVolume() const { return musicVolume_; }

    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);
    // Id of the started effect, never reused; 0 when nothing started. A looped effect plays
    // until it is stopped.
    unsigned playEffect(const std::string& file, bool loop = false);
    void stopEffect(unsigned id);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void setEffectsVolume(float volume);
    float effectsVolume() const { return effectsVolume_; }

    // The player's mute, above the game: while on, nothing plays and the backend's volumes
    // stay 0 whatever the game sets (its own volume values are kept and read back as set).
    // Turning it on stops what plays.
    void setMasterMute(bool muted);
    bool isMasterMuted() const { return muted_; }

    // Stops everything and frees every sound (process exit). The backend object stays for
    // inspection but hears nothing more until setBackend.
    void end();

private:
    AudioEngine() = default;
    AudioBackend* live() const { return open_ ? backend_.get() : nullptr; }
    // Finds the file of a sound; when it is missing, logs it, tells the backend, gives false.
    bool resolve(const char* op, const std::string& name, bool loop, SoundFile& out) const;

    std::unique_ptr<AudioBackend> backend_;
    bool open_ = false;
    bool muted_ = false;
    float heardMusicVolume() const { return muted_ ? 0.0f : musicVolume_; }
    float heardEffectsVolume() const { return muted_ ? 0.0f : effectsVolume_; }
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

}  // namespace engine
