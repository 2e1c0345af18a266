#include "engine/audio/SdlMixerAudioBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/FileUtils.h"
#include "engine/audio/SoundFileCheck.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// SDL2_mixer keeps one output per process.
bool g_deviceTaken = false;

int mixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

bool SdlMixerAudioBackend::open() {
    if (open_) return true;
    if (g_deviceTaken) {
        ENGINE_WARN("audio: the sound device is already in use; this mixer stays silent");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ENGINE_WARN("audio: no sound device (%s); sound stays silent", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(options_.frequency, MIX_DEFAULT_FORMAT, options_.outputChannels,
                      options_.bufferFrames) != 0) {
        ENGINE_WARN("audio: cannot open the sound device (%s); sound stays silent", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Loads the MP3 and OGG decoders up front; without them those files fail one by one.
    const int decoders = MIX_INIT_MP3 | MIX_INIT_OGG;
    if ((Mix_Init(decoders) & decoders) != decoders)
        ENGINE_WARN("audio: some decoders are unavailable (%s)", Mix_GetError());
    // The mixer marks a paused channel with the tick count of the pause, and a mark of 0 reads
    // as not paused: a pause within the first millisecond after the audio started would do
    // nothing. Let that millisecond pass before anything can play.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    int channels = std::max(1, std::min(options_.initialChannels, options_.maxChannels));
    Mix_AllocateChannels(channels);
    channelIds_.assign(channels, 0);
    Mix_Volume(-1, mixVolume(effectsVolume_));
    Mix_VolumeMusic(mixVolume(musicVolume_));
    g_deviceTaken = true;
    open_ = true;
    return true;
}

void SdlMixerAudioBackend::close() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    for (auto& [path, loaded] : music_) Mix_FreeMusic(loaded.music);
    chunks_.clear();
    music_.clear();
    channelIds_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_deviceTaken = false;
    open_ = false;
}

// The sound's bytes through the file source (a disk folder or the phone's package), held to a
// size limit and looked over before a decoder sees them. False after its one log line.
bool SdlMixerAudioBackend::readSound(const SoundFile& sound, const char* kind, size_t maxBytes,
                                     std::vector<uint8_t>& bytes) {
    std::string error;
    if (!FileUtils::instance().readFile(sound.path, bytes, error, maxBytes) ||
        !checkSoundData(bytes.data(), bytes.size(), error)) {
        logUnusableResource(kind, sound.name, sound.path, error);
        return false;
    }
    return true;
}

Mix_Chunk* SdlMixerAudioBackend::chunkFor(const SoundFile& sound) {
    auto it = chunks_.find(sound.path);
    if (it != chunks_.end()) return it->second;
    std::vector<uint8_t> bytes;
    if (!readSound(sound, "sound", kMaxEffectFileBytes, bytes)) return nullptr;
    // The data-detecting loader: WAV, MP3, OGG and the rest, whatever the file is called. The
    // chunk is decoded whole, so the bytes can go once it is made.
    SDL_RWops* data = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = data ? Mix_LoadWAV_RW(data, 1) : nullptr;
    if (!chunk) {
        logUnusableResource("sound", sound.name, sound.path,
                            std::string("cannot decode: ") + Mix_GetError());
        return nullptr;
    }
    chunks_[sound.path] = chunk;
    return chunk;
}

Mix_Music* SdlMixerAudioBackend::musicFor(const SoundFile& sound) {
    auto it = music_.find(sound.path);
    if (it != music_.end()) return it->second.music;
    auto bytes = std::make_unique<std::vector<uint8_t>>();
    if (!readSound(sound, "music", kMaxMusicFileBytes, *bytes)) return nullptr;
    // Detected by data as well. Music decodes as it plays, so its bytes stay with it.
    SDL_RWops* data = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    Mix_Music* music = data ? Mix_LoadMUS_RW(data, 1) : nullptr;
    if (!music) {
        logUnusableResource("music", sound.name, sound.path,
                            std::string("cannot decode: ") + Mix_GetError());
        return nullptr;
    }
    music_[sound.path] = LoadedMusic{music, std::move(bytes)};
    return music;
}

bool SdlMixerAudioBackend::preloadEffect(const SoundFile& sound) {
    return open_ && chunkFor(sound) != nullptr;
}

void SdlMixerAudioBackend::unloadEffect(const SoundFile& sound) {
    if (!open_) return;
    auto it = chunks_.find(sound.path);
    if (it == chunks_.end()) return;
    for (int ch = 0; ch < allocatedChannels(); ++ch) {
        if (Mix_GetChunk(ch) != it->second) continue;
        Mix_HaltChannel(ch);
        channelIds_[ch] = 0;
    }
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

int SdlMixerAudioBackend::freeChannel() {
    int count = allocatedChannels();
    // A paused channel counts as playing, so it is never taken from under its effect.
    for (int ch = 0; ch < count; ++ch)
        if (!Mix_Playing(ch)) return ch;
    if (count >= options_.maxChannels) return -1;
    int grown = std::min(count * 2, options_.maxChannels);
    Mix_AllocateChannels(grown);
    channelIds_.resize(grown, 0);
    return count;
}

unsigned SdlMixerAudioBackend::playEffect(const SoundFile& sound, bool loop) {
    if (!open_) return 0;
    Mix_Chunk* chunk = chunkFor(sound);
    if (!chunk) return 0;
    int ch = freeChannel();
    if (ch < 0) {
        ENGINE_WARN("audio: all %d channels busy; %s not played", allocatedChannels(),
                    sound.name.c_str());
        return 0;
    }
    Mix_Volume(ch, mixVolume(effectsVolume_));
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
        ENGINE_WARN("audio: cannot play %s (%s)", sound.name.c_str(), Mix_GetError());
        return 0;
    }
    unsigned id = nextEffectId();
    channelIds_[ch] = id;
    return id;
}

int SdlMixerAudioBackend::channelOf(unsigned id) const {
    if (id == 0) return -1;
    for (int ch = 0; ch < allocatedChannels(); ++ch)
        if (channelIds_[ch] == id) return Mix_Playing(ch) ? ch : -1;
    return -1;
}

void SdlMixerAudioBackend::stopEffect(unsigned id) {
    int ch = channelOf(id);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    channelIds_[ch] = 0;
}

void SdlMixerAudioBackend::pauseEffect(unsigned id) {
    int ch = channelOf(id);
    if (ch >= 0) Mix_Pause(ch);
}

void SdlMixerAudioBackend::resumeEffect(unsigned id) {
    int ch = channelOf(id);
    if (ch >= 0) Mix_Resume(ch);
}

bool SdlMixerAudioBackend::isEffectPaused(unsigned id) const {
    int ch = channelOf(id);
    return ch >= 0 && Mix_Paused(ch);
}

void SdlMixerAudioBackend::stopAllEffects() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    std::fill(channelIds_.begin(), channelIds_.end(), 0);
}

void SdlMixerAudioBackend::pauseAllEffects() {
    if (open_) Mix_Pause(-1);
}

void SdlMixerAudioBackend::resumeAllEffects() {
    if (open_) Mix_Resume(-1);
}

void SdlMixerAudioBackend::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    if (open_) Mix_Volume(-1, mixVolume(volume));
}

bool SdlMixerAudioBackend::preloadMusic(const SoundFile& sound) {
    return open_ && musicFor(sound) != nullptr;
}

bool SdlMixerAudioBackend::playMusic(const SoundFile& sound, bool loop) {
    if (!open_) return false;
    Mix_Music* music = musicFor(sound);
    if (!music) return false;
    if (Mix_PlayMusic(music, loop ? -1 : 0) != 0) {
        ENGINE_WARN("audio: cannot play music %s (%s)", sound.name.c_str(), Mix_GetError());
        return false;
    }
    Mix_VolumeMusic(mixVolume(musicVolume_));
    return true;
}

void SdlMixerAudioBackend::stopMusic() {
    if (open_) Mix_HaltMusic();
}

void SdlMixerAudioBackend::pauseMusic() {
    if (open_ && Mix_PlayingMusic()) Mix_PauseMusic();
}

void SdlMixerAudioBackend::resumeMusic() {
    // After a stop there is no music left to resume, so this stays silent.
    if (open_ && Mix_PlayingMusic()) Mix_ResumeMusic();
}

void SdlMixerAudioBackend::setMusicVolume(float volume) {
    musicVolume_ = volume;
    if (open_) Mix_VolumeMusic(mixVolume(volume));
}

bool SdlMixerAudioBackend::isMusicPlaying() const {
    return open_ && Mix_PlayingMusic() && !Mix_PausedMusic();
}

bool SdlMixerAudioBackend::isMusicPaused() const {
    return open_ && Mix_PlayingMusic() && Mix_PausedMusic();
}

double SdlMixerAudioBackend::effectSeconds(const std::string& path) const {
    auto it = chunks_.find(path);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (it == chunks_.end() || !Mix_QuerySpec(&frequency, &format, &channels)) return 0;
    int bytesPerFrame = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    if (frequency <= 0 || bytesPerFrame <= 0) return 0;
    return static_cast<double>(it->second->alen) / bytesPerFrame / frequency;
}

}  // namespace engine
