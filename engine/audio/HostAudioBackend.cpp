/*
 * Forwards the engine's calls to a SoundHost and keeps the state needed to answer for them. live()
 * is null until open() succeeds and again after close(), so calls outside that span do nothing.
 * playEffect() enters an id in effects_, and later calls on one effect reach the host only while
 * its id is there. Music moves between Stopped, Playing and Paused, while the background flag is
 * held apart, so leaving the app does not alter what the game itself paused.
 */
#include "engine/audio/HostAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {
// One-shots are kept until the host is asked about them; past this many it is asked at the
// next play, so a game that fires clicks all day holds only what still sounds.
constexpr size_t kAskAboutOneShotsPast = 32;

// The host is handed 0..1 whatever reached the backend; not-a-number counts as silence.
float hostVolume(float volume) {
    return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}
}  // namespace

bool HostAudioBackend::open() {
    if (!host_) {
        ENGINE_WARN("audio: no sound host; sound stays silent");
        return false;
    }
    open_ = true;
    return true;
}

void HostAudioBackend::close() {
    // open_ is set only when there is a host, so past this check host_ can be used directly.
    if (!open_) return;
    host_->close();
    effects_.clear();
    music_ = Music::Stopped;
    background_ = false;
    open_ = false;
}

bool HostAudioBackend::preloadEffect(const SoundFile& sound) {
    return live() && live()->preloadEffect(sound);
}

void HostAudioBackend::unloadEffect(const SoundFile& sound) {
    if (!live()) return;
    live()->unloadEffect(sound);
    // Drops looped and one-shot entries of this path alike, so their old ids no longer reach the
    // host.
    std::erase_if(effects_, [&](const auto& entry) { return entry.second.path == sound.path; });
}

// Loops are kept without asking. It uses host_ directly, so callers must have checked live().
void HostAudioBackend::forgetFinished() const {
    std::erase_if(effects_, [this](const auto& entry) {
        return !entry.second.loop && !host_->isEffectPlaying(entry.first);
    });
}

unsigned HostAudioBackend::playEffect(const SoundFile& sound, bool loop) {
    if (!live()) return 0;
    // This is no cap on effects: with 33 tracked, the next play asks first, and if all 33 still
    // sound they all stay and the new one is added.
    if (effects_.size() > kAskAboutOneShotsPast) forgetFinished();
    unsigned id = nextEffectId();
    // The host needs the id along with the play, so the id is drawn first. A refused play is not
    // entered in effects_.
    if (!live()->playEffect(sound, id, loop)) return 0;
    effects_[id] = Effect{sound.path, loop};
    return id;
}

void HostAudioBackend::stopEffect(unsigned id) {
    auto it = effects_.find(id);
    if (!live() || it == effects_.end()) return;
    live()->stopEffect(id);
    effects_.erase(it);
}

void HostAudioBackend::pauseEffect(unsigned id) {
    if (live() && effects_.count(id)) live()->pauseEffect(id);
}

void HostAudioBackend::resumeEffect(unsigned id) {
    if (live() && effects_.count(id)) live()->resumeEffect(id);
}

bool HostAudioBackend::isEffectPlaying(unsigned id) const {
    auto it = effects_.find(id);
    if (!live() || it == effects_.end()) return false;
    // A loop counts as playing without asking the host. A one-shot the host calls finished is
    // erased by this query, which is why the map is mutable.
    if (it->second.loop || live()->isEffectPlaying(id)) return true;
    effects_.erase(it);
    return false;
}

void HostAudioBackend::stopAllEffects() {
    if (!live()) return;
    live()->stopAllEffects();
    effects_.clear();
}

void HostAudioBackend::pauseAllEffects() {
    if (!live()) return;
    forgetFinished();
    // Pauses id by id; the host's pauseAll() is kept for enterBackground().
    for (const auto& entry : effects_) live()->pauseEffect(entry.first);
}

void HostAudioBackend::resumeAllEffects() {
    if (!live()) return;
    forgetFinished();
    for (const auto& entry : effects_) live()->resumeEffect(entry.first);
}

void HostAudioBackend::setEffectsVolume(float volume) {
    if (live()) live()->setEffectsVolume(hostVolume(volume));
}

bool HostAudioBackend::preloadMusic(const SoundFile& sound) {
    return live() && live()->preloadMusic(sound);
}

bool HostAudioBackend::playMusic(const SoundFile& sound, bool loop) {
    if (!live()) return false;
    bool started = live()->playMusic(sound, loop);
    // A refused start leaves Stopped, even if other music was playing before, so a later
    // resumeMusic() does nothing.
    music_ = started ? Music::Playing : Music::Stopped;
    musicLoop_ = loop;
    return started;
}

void HostAudioBackend::stopMusic() {
    if (!live()) return;
    live()->stopMusic();
    music_ = Music::Stopped;
}

void HostAudioBackend::pauseMusic() {
    // Only playing music can become Paused, so a repeated pause does not reach the host.
    if (!live() || music_ != Music::Playing) return;
    live()->pauseMusic();
    music_ = Music::Paused;
}

void HostAudioBackend::resumeMusic() {
    // After a stop there is no music left to resume, so this stays silent.
    if (!live() || music_ != Music::Paused) return;
    live()->resumeMusic();
    music_ = Music::Playing;
}

void HostAudioBackend::setMusicVolume(float volume) {
    if (live()) live()->setMusicVolume(hostVolume(volume));
}

bool HostAudioBackend::isMusicPlaying() const {
    // The background test comes before the host is asked: a held player might answer that it is
    // not playing, and the music would wrongly be marked as run out.
    if (!live() || music_ != Music::Playing || background_) return false;
    if (musicLoop_ || live()->isMusicPlaying()) return true;
    // From here on pauseMusic() and resumeMusic() do nothing until the next play.
    music_ = Music::Stopped;  // ran out
    return false;
}

void HostAudioBackend::enterBackground() {
    // The flag makes the calls pair up: a second enterBackground() sends no second pauseAll(), and
    // enterForeground() resumes only after a matching hold.
    if (!live() || background_) return;
    background_ = true;
    live()->pauseAll();
}

void HostAudioBackend::enterForeground() {
    if (!live() || !background_) return;
    background_ = false;
    live()->resumeAll();
}

}  // namespace engine
