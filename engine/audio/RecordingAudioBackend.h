#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Plays nothing and remembers everything: the backend of tests and of the headless runner.
// It keeps the state a mixer would have (which effects are on, the music's state and volume),
// so a test can ask what is audible now as well as what was asked for. Files are named as the
// game named them. A one-shot effect has no length here: it counts as playing until it is
// stopped, unloaded, or ended with finishEffect / finishOneShots.
class RecordingAudioBackend : public AudioBackend {
public:
    struct Call {
        std::string op;  // the backend call: "playEffect", "stopMusic", "setMusicVolume", ...
        std::string file;
        unsigned id = 0;  // effect id started or addressed; 0 for a play that started nothing
        bool loop = false;
        float value = 0;  // volume of the volume calls
        bool ok = true;   // false for a missing file, or a play that failNextPlays refused
    };
    enum class MusicState { Stopped, Playing, Paused };

    bool open() override;
    void close() override;

    bool preloadEffect(const SoundFile& sound) override;
    void unloadEffect(const SoundFile& sound) override;
    unsigned playEffect(const SoundFile& sound, bool loop) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    // Paused counts as playing: the effect still holds its sound and continues on resume.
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
    bool isMusicPlaying() const override { return musicState_ == MusicState::Playing; }

    void fileMissing(const char* op, const std::string& name, bool loop) override;

    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() {
        calls_.clear();
        missing_.clear();
    }
    // Calls of one op (all files), or of one op on one file.
    int countCalls(const std::string& op) const;
    int countCalls(const std::string& op, const std::string& file) const;
    // Effects of this file that actually started.
    int playCount(const std::string& file) const;
    // Files that were asked for and do not exist, in order.
    const std::vector<std::string>& missingFiles() const { return missing_; }

    bool isOpen() const { return open_; }
    bool isEffectPaused(unsigned id) const;
    bool isEffectLooping(unsigned id) const;
    // Files of the effects started and not stopped, in the order they started; paused count.
    std::vector<std::string> playingEffects() const;
    bool isEffectPreloaded(const std::string& file) const { return preloaded_.count(file) != 0; }
    unsigned lastEffectId() const { return lastEffectId_; }
    float effectsVolume() const { return effectsVolume_; }

    MusicState musicState() const { return musicState_; }
    // The music last played (kept after stop), and the one last preloaded.
    const std::string& musicFile() const { return musicFile_; }
    const std::string& preloadedMusic() const { return preloadedMusic_; }
    bool musicLoops() const { return musicLoop_; }
    float musicVolume() const { return musicVolume_; }

    // A one-shot effect running out by itself; looped effects are not affected.
    void finishEffect(unsigned id);
    void finishOneShots();
    // The next n effect plays start nothing and give 0, as a mixer out of channels would.
    void failNextPlays(int n) { refusePlays_ = n; }

private:
    struct Effect {
        std::string file;
        bool loop = false;
        bool paused = false;
    };
    void record(const char* op, const std::string& file = "", unsigned id = 0, bool loop = false,
                float value = 0, bool ok = true);

    std::vector<Call> calls_;
    std::vector<std::string> missing_;
    std::map<unsigned, Effect> effects_;  // ids ascend, so this is start order
    std::set<std::string> preloaded_;
    bool open_ = false;
    unsigned lastEffectId_ = 0;
    int refusePlays_ = 0;
    float effectsVolume_ = 1.0f;
    MusicState musicState_ = MusicState::Stopped;
    std::string musicFile_;
    std::string preloadedMusic_;
    bool musicLoop_ = false;
    float musicVolume_ = 1.0f;
};

}  // namespace engine
