#pragma once

#include "engine/audio/AudioBackend.h"

namespace engine {

// The sound players of a host that plays sound itself (a phone's effect pool and its one
// music player, fed with the package's files): the game's library only says what to play.
// HostAudioBackend drives it from the main thread. Volumes are 0..1. Nothing here may fail
// loudly: a call the host cannot carry out does nothing, and a play that starts nothing says so.
class SoundHost {
public:
    virtual ~SoundHost() = default;

    // Loads a short effect ahead of its first play; false when the host cannot use the file.
    virtual bool preloadEffect(const SoundFile& sound) = 0;
    // Frees it and silences whatever still plays it.
    virtual void unloadEffect(const SoundFile& sound) = 0;
    // Starts the effect under `id`, which the backend chose; false when nothing started.
    virtual bool playEffect(const SoundFile& sound, unsigned id, bool loop) = 0;
    // Unknown and finished ids are ignored.
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    // Started and not stopped or run out; a paused effect still counts.
    virtual bool isEffectPlaying(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;

    virtual bool preloadMusic(const SoundFile& sound) = 0;
    // Replaces whatever music was on, from the start; false when nothing started.
    virtual bool playMusic(const SoundFile& sound, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    // False once music that does not loop has run out.
    virtual bool isMusicPlaying() = 0;

    // The app leaves the screen: every effect and the music fall silent where they are, and
    // what starts meanwhile starts silent. resumeAll lets exactly that go on: what the game
    // paused itself stays paused, as the phone's own players do.
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;

    // Stops everything and frees every loaded sound.
    virtual void close() = 0;
};

}  // namespace engine
