/*
 * Logs the backend calls through record() and applies their effect to plain members instead of a
 * mixer. The log and the state are separate: the counting methods read the log, while questions
 * about what plays now read effects_ and musicState_. Clearing the log therefore leaves running
 * effects alone, and ending an effect with finishEffect() or finishOneShots() adds no log entry.
 * Calls are recorded and applied whether or not open() came first.
 */
#include "engine/audio/RecordingAudioBackend.h"

namespace engine {

void RecordingAudioBackend::record(const char* op, const std::string& file, unsigned id, bool loop,
                                   float value, bool ok) {
    // Call is filled by position, so these arguments must keep the order of its fields.
    calls_.push_back(Call{op, file, id, loop, value, ok});
}

bool RecordingAudioBackend::open() {
    record("open");
    open_ = true;
    return true;
}

void RecordingAudioBackend::close() {
    record("close");
    open_ = false;
    // The log, the volumes and the last music's name outlive a close.
    effects_.clear();
    preloaded_.clear();
    musicState_ = MusicState::Stopped;
}

bool RecordingAudioBackend::preloadEffect(const SoundFile& sound) {
    record("preloadEffect", sound.name);
    preloaded_.insert(sound.name);
    return true;
}

void RecordingAudioBackend::unloadEffect(const SoundFile& sound) {
    record("unloadEffect", sound.name);
    preloaded_.erase(sound.name);
    // Freeing a sound silences whatever still plays it.
    std::erase_if(effects_, [&](const auto& entry) { return entry.second.file == sound.name; });
}

unsigned RecordingAudioBackend::playEffect(const SoundFile& sound, bool loop) {
    // After failNextPlays(2), two plays are logged with id 0 and ok false, and the third starts
    // normally. A refused play draws no id and leaves lastEffectId_ as it was.
    if (refusePlays_ > 0) {
        --refusePlays_;
        record("playEffect", sound.name, 0, loop, 0, false);
        return 0;
    }
    unsigned id = nextEffectId();
    effects_[id] = Effect{sound.name, loop, false};
    lastEffectId_ = id;
    record("playEffect", sound.name, id, loop);
    return id;
}

void RecordingAudioBackend::stopEffect(unsigned id) {
    auto it = effects_.find(id);
    // Recorded before the erase, since the file name comes from the entry. An unknown id is still
    // logged, with an empty name.
    record("stopEffect", it == effects_.end() ? "" : it->second.file, id);
    if (it != effects_.end()) effects_.erase(it);
}

void RecordingAudioBackend::pauseEffect(unsigned id) {
    auto it = effects_.find(id);
    record("pauseEffect", it == effects_.end() ? "" : it->second.file, id);
    if (it != effects_.end()) it->second.paused = true;
}

void RecordingAudioBackend::resumeEffect(unsigned id) {
    auto it = effects_.find(id);
    record("resumeEffect", it == effects_.end() ? "" : it->second.file, id);
    if (it != effects_.end()) it->second.paused = false;
}

bool RecordingAudioBackend::isEffectPlaying(unsigned id) const {
    return effects_.count(id) != 0;
}

bool RecordingAudioBackend::isEffectPaused(unsigned id) const {
    auto it = effects_.find(id);
    return it != effects_.end() && it->second.paused;
}

bool RecordingAudioBackend::isEffectLooping(unsigned id) const {
    auto it = effects_.find(id);
    return it != effects_.end() && it->second.loop;
}

void RecordingAudioBackend::stopAllEffects() {
    record("stopAllEffects");
    effects_.clear();
}

void RecordingAudioBackend::pauseAllEffects() {
    record("pauseAllEffects");
    // Marks only effects already started; one played afterwards is not paused.
    for (auto& [id, effect] : effects_) effect.paused = true;
}

void RecordingAudioBackend::resumeAllEffects() {
    record("resumeAllEffects");
    // Also resumes effects that were paused one by one with pauseEffect().
    for (auto& [id, effect] : effects_) effect.paused = false;
}

void RecordingAudioBackend::setEffectsVolume(float volume) {
    // The volume is logged and stored as given, without clamping, so a test sees exactly what was
    // sent.
    record("setEffectsVolume", "", 0, false, volume);
    effectsVolume_ = volume;
}

bool RecordingAudioBackend::preloadMusic(const SoundFile& sound) {
    record("preloadMusic", sound.name);
    preloadedMusic_ = sound.name;
    return true;
}

bool RecordingAudioBackend::playMusic(const SoundFile& sound, bool loop) {
    record("playMusic", sound.name, 0, loop);
    // Replaces whatever music was playing or paused. failNextPlays() has no influence here.
    musicFile_ = sound.name;
    musicLoop_ = loop;
    musicState_ = MusicState::Playing;
    return true;
}

void RecordingAudioBackend::stopMusic() {
    // The name stays after a stop, so stopping twice logs the same file twice; before the first
    // play it is empty.
    record("stopMusic", musicFile_);
    musicState_ = MusicState::Stopped;
}

void RecordingAudioBackend::pauseMusic() {
    record("pauseMusic", musicFile_);
    // A pause without playing music is logged but changes no state.
    if (musicState_ == MusicState::Playing) musicState_ = MusicState::Paused;
}

void RecordingAudioBackend::resumeMusic() {
    record("resumeMusic", musicFile_);
    // Stopped music stays stopped, because only Paused leads back to Playing.
    if (musicState_ == MusicState::Paused) musicState_ = MusicState::Playing;
}

void RecordingAudioBackend::setMusicVolume(float volume) {
    record("setMusicVolume", "", 0, false, volume);
    musicVolume_ = volume;
}

void RecordingAudioBackend::fileMissing(const char* op, const std::string& name, bool loop) {
    // Logged under the op the engine gives, so a missing effect file appears as a failed
    // "playEffect" with id 0.
    record(op, name, 0, loop, 0, false);
    // Repeats are kept: asking twice for the same missing file lists it twice.
    missing_.push_back(name);
}

int RecordingAudioBackend::countCalls(const std::string& op) const {
    int n = 0;
    // The comparison adds 1 or 0. Refused plays and missing files count too.
    for (const Call& c : calls_) n += c.op == op;
    return n;
}

int RecordingAudioBackend::countCalls(const std::string& op, const std::string& file) const {
    int n = 0;
    for (const Call& c : calls_) n += c.op == op && c.file == file;
    return n;
}

int RecordingAudioBackend::playCount(const std::string& file) const {
    int n = 0;
    // The id test leaves out plays that started nothing: of three plays with one refused,
    // countCalls() gives 3 and this gives 2.
    for (const Call& c : calls_) n += c.op == "playEffect" && c.file == file && c.id != 0;
    return n;
}

std::vector<std::string> RecordingAudioBackend::playingEffects() const {
    std::vector<std::string> files;
    // A file started twice and still on is listed twice.
    for (const auto& [id, effect] : effects_) files.push_back(effect.file);
    return files;
}

void RecordingAudioBackend::finishEffect(unsigned id) {
    auto it = effects_.find(id);
    // An unknown id or a looped effect is left alone.
    if (it != effects_.end() && !it->second.loop) effects_.erase(it);
}

void RecordingAudioBackend::finishOneShots() {
    // Paused one-shots are ended as well; only the loop flag is looked at.
    std::erase_if(effects_, [](const auto& entry) { return !entry.second.loop; });
}

}  // namespace engine
