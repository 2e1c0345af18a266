#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/SoundHost.h"

namespace engine {

// Sound played by the host (a phone's own players) through a SoundHost: this backend gives the
// ids, keeps what the engine's contract needs (which effects are on, the music's state, the
// volumes) and tells the host what to play. Without a host it is silent and every call is safe.
//
// The phone's pause and resume reach it through enterBackground / enterForeground: everything
// audible holds while the app is away and goes on when it is back, while what the game paused
// itself stays paused.
//
// The destructor never reaches the host: at the process's end the host may already be gone.
// The audio engine closes a backend it replaces, which stops the host's players.
class HostAudioBackend : public AudioBackend {
public:
    explicit HostAudioBackend(std::unique_ptr<SoundHost> host) : host_(std::move(host)) {}
    HostAudioBackend(const HostAudioBackend&) = delete;
    HostAudioBackend& operator=(const HostAudioBackend&) = delete;

    bool open() override;
    void close() override;

    bool preloadEffect(const SoundFile& sound) override;
    void unloadEffect(const SoundFile& sound) override;
    unsigned playEffect(const SoundFile& sound, bool loop) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    bool isEffectPlaying(unsigned id) const override;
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

    // The app went to the background / came back. Each is done once, however often it comes.
    void enterBackground();
    void enterForeground();
    bool inBackground() const { return background_; }

    SoundHost* host() const { return host_.get(); }
    // Effects started and not known to be over.
    size_t trackedEffects() const { return effects_.size(); }

private:
    enum class Music { Stopped, Playing, Paused };
    struct Effect {
        std::string path;
        bool loop = false;
    };
    SoundHost* live() const { return open_ ? host_.get() : nullptr; }
    // Drops the one-shots the host says have run out.
    void forgetFinished() const;

    std::unique_ptr<SoundHost> host_;
    bool open_ = false;
    bool background_ = false;
    // A one-shot's end is known only to the host; it is asked when it matters.
    mutable std::map<unsigned, Effect> effects_;
    mutable Music music_ = Music::Stopped;
    bool musicLoop_ = false;
};

}  // namespace engine
