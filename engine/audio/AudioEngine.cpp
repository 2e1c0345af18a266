/*
 * Takes the game's sound requests by resource name and passes them to one backend. live() gates
 * the backend calls: it is null before a backend is installed and after end(), and the request
 * then reaches nothing. Requests that name a file go through resolve() next, which fills in the
 * path or reports the file missing. The wanted volumes and the mute flag are kept here, not read
 * back from the backend, so a replacement backend starts with the same settings.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// NaN would reach the mixer as an undefined integer; it is refused, the rest clamped.
bool validVolume(float volume, const char* what) {
    // Checked ahead of std::clamp, which would hand NaN straight through because comparisons with
    // it are false.
    if (std::isnan(volume)) {
        ENGINE_WARN("%s volume is not a number; kept as it was", what);
        return false;
    }
    return true;
}
}  // namespace

AudioEngine& AudioEngine::instance() {
    static AudioEngine engine;
    return engine;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // After end() the old backend is already closed and open_ is false, so it is not closed a
    // second time.
    if (backend_ && open_) backend_->close();
    backend_ = std::move(backend);
    open_ = false;
    if (!backend_) return;
    // A backend that could not open still takes every call and stays silent.
    backend_->open();
    open_ = true;
    // Sent as heard: a backend installed while muted starts at 0.
    backend_->setMusicVolume(heardMusicVolume());
    backend_->setEffectsVolume(heardEffectsVolume());
}

void AudioEngine::setMasterMute(bool muted) {
    // Stored before the live() check, so a mute set without a backend still holds for the next
    // one.
    muted_ = muted;
    if (!live()) return;
    if (muted) {
        live()->stopMusic();
        live()->stopAllEffects();
    }
    // Unmuting only brings the volumes back: with music set to 0.6, muting sends 0 and unmuting
    // sends 0.6, but the stopped music does not restart.
    live()->setMusicVolume(heardMusicVolume());
    live()->setEffectsVolume(heardEffectsVolume());
}

// Callers check live() first, since the missing-file branch uses it unguarded.
bool AudioEngine::resolve(const char* op, const std::string& name, bool loop,
                          SoundFile& out) const {
    out.name = name;
    out.path = FileUtils::instance().resolve("sound", name);
    if (!out.path.empty()) return true;
    live()->fileMissing(op, name, loop);
    return false;
}

void AudioEngine::preloadBackgroundMusic(const std::string& file) {
    if (!live()) return;
    SoundFile sound;
    if (resolve("preloadMusic", file, false, sound)) live()->preloadMusic(sound);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (!live()) return;
    SoundFile sound;
    // The lookup runs even while muted, so a missing file is still reported.
    if (resolve("playMusic", file, loop, sound) && !muted_) live()->playMusic(sound, loop);
}

void AudioEngine::stopBackgroundMusic() {
    if (live()) live()->stopMusic();
}

void AudioEngine::pauseBackgroundMusic() {
    if (live()) live()->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    if (live()) live()->resumeMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return live() && live()->isMusicPlaying();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    if (!validVolume(volume, "music")) return;
    // 1.7 is kept as 1 and -0.2 as 0. The value is stored even when muted or without a backend,
    // and takes effect later.
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (live()) live()->setMusicVolume(heardMusicVolume());
}

void AudioEngine::preloadEffect(const std::string& file) {
    if (!live()) return;
    SoundFile sound;
    if (resolve("preloadEffect", file, false, sound)) live()->preloadEffect(sound);
}

void AudioEngine::unloadEffect(const std::string& file) {
    if (!live()) return;
    SoundFile sound;
    if (resolve("unloadEffect", file, false, sound)) live()->unloadEffect(sound);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop) {
    if (!live()) return 0;
    SoundFile sound;
    if (!resolve("playEffect", file, loop, sound) || muted_) return 0;
    return live()->playEffect(sound, loop);
}

void AudioEngine::stopEffect(unsigned id) {
    // 0 is what playEffect() gives when nothing started, so callers may pass its result back
    // unchecked.
    if (live() && id != 0) live()->stopEffect(id);
}

void AudioEngine::pauseEffect(unsigned id) {
    if (live() && id != 0) live()->pauseEffect(id);
}

void AudioEngine::resumeEffect(unsigned id) {
    if (live() && id != 0) live()->resumeEffect(id);
}

void AudioEngine::stopAllEffects() {
    if (live()) live()->stopAllEffects();
}

void AudioEngine::pauseAllEffects() {
    if (live()) live()->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    if (live()) live()->resumeAllEffects();
}

void AudioEngine::setEffectsVolume(float volume) {
    if (!validVolume(volume, "effects")) return;
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (live()) live()->setEffectsVolume(heardEffectsVolume());
}

void AudioEngine::end() {
    if (!live()) return;
    live()->stopAllEffects();
    live()->stopMusic();
    live()->close();
    // Cleared last, because live() turns null here and the calls above need it. A second end()
    // then returns at once.
    open_ = false;
}

}  // namespace engine
