#pragma once

#include <SDL2/SDL_mixer.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Real decoding and mixing through SDL2_mixer. A sound's bytes come through FileUtils' file
// source and are decoded from memory. Sounds are recognised by their data, not their name (WAV
// data in a ".mp3" file plays; MP3 and OGG decode), effects are decoded once and cached by
// path, and music decodes as it plays from its bytes, kept in memory while it is loaded. Each
// playing effect holds one mixer channel; channels grow on demand up to a limit. An id answers only
// while its own sound is still on its channel, so a finished channel that was reused never obeys an
// old id.
//
// SDL2_mixer has one output per process: a second backend opened while one is open stays
// silent. When the device cannot open, the backend logs once and is silent: plays give 0.
class SdlMixerAudioBackend : public AudioBackend {
public:
    struct Options {
        int frequency = 44100;
        int outputChannels = 2;
        int bufferFrames = 1024;
        int initialChannels = 16;
        int maxChannels = 256;
    };

    SdlMixerAudioBackend() : SdlMixerAudioBackend(Options{}) {}
    explicit SdlMixerAudioBackend(const Options& options) : options_(options) {}
    ~SdlMixerAudioBackend() override { close(); }
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    bool open() override;
    void close() override;

    bool preloadEffect(const SoundFile& sound) override;
    void unloadEffect(const SoundFile& sound) override;
    unsigned playEffect(const SoundFile& sound, bool loop) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    bool isEffectPlaying(unsigned id) const override { return channelOf(id) >= 0; }
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;

    bool preloadMusic(const SoundFile& sound) override;
    bool playMusic(const SoundFile& sound, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    bool isMusicPlaying() const override;

    bool isOpen() const { return open_; }
    bool isEffectPaused(unsigned id) const;
    bool isMusicPaused() const;
    // Mixer channel of a playing effect, -1 when the id is unknown, stopped or finished.
    int channelOf(unsigned id) const;
    int allocatedChannels() const { return static_cast<int>(channelIds_.size()); }
    // Decoded length of a cached effect in seconds; 0 when it is not loaded.
    double effectSeconds(const std::string& path) const;

private:
    struct LoadedMusic {
        Mix_Music* music = nullptr;
        std::unique_ptr<std::vector<uint8_t>> bytes;  // read by the mixer while it plays
    };

    bool readSound(const SoundFile& sound, const char* kind, size_t maxBytes,
                   std::vector<uint8_t>& bytes);
    Mix_Chunk* chunkFor(const SoundFile& sound);
    Mix_Music* musicFor(const SoundFile& sound);
    int freeChannel();

    Options options_;
    bool open_ = false;
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_map<std::string, LoadedMusic> music_;
    // Id of the effect last started on each channel; 0 when none. A channel that has since
    // finished keeps its id until reused, which is harmless: the id then addresses a channel
    // that plays nothing, and is checked with Mix_Playing before it answers.
    std::vector<unsigned> channelIds_;
};

}  // namespace engine
