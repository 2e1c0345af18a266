/*
 * Plays short generated sounds through the SDL mixer backend, on the dummy driver unless the
 * environment names another, and checks effects, music, caching, volume and failures. Some tests
 * open a backend themselves and pass it name and path pairs. Others hand it to the AudioEngine
 * singleton, which opens it and finds plain names through FileUtils, while a raw pointer stays
 * behind to look inside. Sounds come from a temporary folder or from a package held in memory.
 * Failures are judged by a zero id, the number of log lines and the missing-resource count. Engine
 * and FileUtils are shared by the whole process, so the backend is dropped after each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "engine/assets/FileUtils.h"
#include "engine/assets/PackFileSource.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlMixerAudioBackend.h"
#include "tests/engine/audio/AudioTestSupport.h"
#include "tests/support/MemoryPackReader.h"

using engine::AudioEngine;
using engine::SdlMixerAudioBackend;
using engine::SoundFile;

namespace {

// Polls in 1 ms steps; the dummy driver mixes in real time, so a few-ms sound ends quickly.
bool waitUntil(const std::function<bool()>& done, int capMs = 1000) {
    // The cap counts sleeps, not time: a sleep may overrun 1 ms, so on a loaded machine the wait
    // can last longer than capMs milliseconds.
    for (int i = 0; i < capMs; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One more look after the last sleep, so a condition that came true during it still counts.
    return done();
}

// A short mixing buffer keeps opening and closing the device quick.
SdlMixerAudioBackend::Options quick() {
    SdlMixerAudioBackend::Options o;
    o.bufferFrames = 256;
    return o;
}

// The shell's exit status is 0 only when the command was found and ran well; its output is
// discarded so the test log stays readable.
bool haveSox() {
    return std::system("sox --version >/dev/null 2>&1") == 0;
}

// Each test has its own folder with two 0.3 s tones of different pitch, and that folder is the
// whole search path, so a plain name can only resolve to a file the test wrote.
class SdlMixerAudioBackendTest : public ::testing::Test {
protected:
    // The last argument 0 keeps a driver already chosen in the environment. It must be set before
    // a backend opens, as SDL reads it when audio starts.
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 0); }

    void SetUp() override {
        ASSERT_TRUE(audiotest::writeBytes(dir_.file("tone.wav"), audiotest::sineWav(0.3)));
        ASSERT_TRUE(audiotest::writeBytes(dir_.file("hum.wav"), audiotest::sineWav(0.3, 220)));
        engine::FileUtils::instance().setSearchPaths({dir_.path()});
    }
    // The engine outlives the test, so a backend left in it would still hold the device when the
    // next test opens its own.
    void TearDown() override { AudioEngine::instance().setBackend(nullptr); }

    // Pairs the name with its full path, so backend calls need no FileUtils lookup. The path is
    // also what effectSeconds is asked with.
    SoundFile sound(const std::string& name) const { return {name, dir_.file(name)}; }
    // A failed ASSERT here returns from this helper only; the calling test is marked failed but
    // goes on.
    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(audiotest::writeBytes(dir_.file(name), bytes));
    }
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    static std::unique_ptr<SdlMixerAudioBackend> opened(SdlMixerAudioBackend::Options o = quick()) {
        auto backend = std::make_unique<SdlMixerAudioBackend>(o);
        EXPECT_TRUE(backend->open());
        return backend;
    }

    audiotest::TempDir dir_;
};

// The same WAV bytes under four names, one without an extension, must load alike: the format is
// taken from the data.
TEST_F(SdlMixerAudioBackendTest, WavDataPlaysWhateverTheFileIsCalled) {
    for (const char* name : {"w.wav", "w.mp3", "w.ogg", "w"}) write(name, audiotest::sineWav(0.3));
    auto owned = std::make_unique<SdlMixerAudioBackend>(quick());
    // Ownership moves to the engine on the next line; this pointer stays valid until another
    // backend, or null, is set.
    SdlMixerAudioBackend* mixer = owned.get();
    AudioEngine::instance().setBackend(std::move(owned));
    // The test makes no open call of its own, so setting the backend has to open it.
    ASSERT_TRUE(mixer->isOpen());
    for (const char* name : {"w.wav", "w.mp3", "w.ogg", "w"}) {
        SCOPED_TRACE(name);
        // Looped, so the effect cannot run out between starting it and the checks below.
        unsigned id = AudioEngine::instance().playEffect(name, true);
        ASSERT_NE(id, 0u);
        EXPECT_TRUE(mixer->isEffectPlaying(id));
        EXPECT_NEAR(mixer->effectSeconds(dir_.file(name)), 0.3, 0.01);
        AudioEngine::instance().stopEffect(id);
        EXPECT_FALSE(mixer->isEffectPlaying(id));
    }
    AudioEngine::instance().playBackgroundMusic("w.mp3", true);
    EXPECT_TRUE(AudioEngine::instance().isBackgroundMusicPlaying());
}

TEST_F(SdlMixerAudioBackendTest, RealMp3FramesDecode) {
    // Under its own name and under a WAV name: the data decides.
    write("quiet.mp3", audiotest::silentMp3(20));
    write("quiet.wav", audiotest::silentMp3(20));
    auto mixer = opened();
    for (const char* name : {"quiet.mp3", "quiet.wav"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(mixer->playEffect(sound(name), false), 0u);
        // An MPEG-1 Layer III frame holds 1152 samples, so 20 frames at 44100 Hz last about 0.522
        // s. One frame is 0.026 s, more than the tolerance, so a dropped frame would fail here.
        EXPECT_NEAR(mixer->effectSeconds(dir_.file(name)), 20 * 1152 / 44100.0, 0.01);
        EXPECT_TRUE(mixer->playMusic(sound(name), true));
        EXPECT_TRUE(mixer->isMusicPlaying());
    }
}

TEST_F(SdlMixerAudioBackendTest, RealOggDecodes) {
    // The fixture's generators make WAV and MP3 data only, so without sox there is nothing to
    // decode and the test is skipped, not failed.
    if (!haveSox()) GTEST_SKIP() << "sox is not installed; no OGG can be written";
    const std::string ogg = dir_.file("tone.ogg"), oggAsMp3 = dir_.file("tone_ogg.mp3");
    for (const std::string& path : {ogg, oggAsMp3}) {
        // The explicit -t ogg makes sox write OGG whatever the extension, which is how the .mp3
        // name gets OGG data. The quotes keep a path with spaces in one piece.
        std::string cmd = "sox -n -r 22050 -c 1 -t ogg '" + path + "' synth 0.3 sine 440";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    auto mixer = opened();
    for (const char* name : {"tone.ogg", "tone_ogg.mp3"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(mixer->playEffect(sound(name), false), 0u);
        EXPECT_NEAR(mixer->effectSeconds(dir_.file(name)), 0.3, 0.02);
        EXPECT_TRUE(mixer->playMusic(sound(name), true));
        EXPECT_TRUE(mixer->isMusicPlaying());
    }
}

TEST_F(SdlMixerAudioBackendTest, LoopedEffectOutlivesItsLengthAndFinishedIdGoesQuiet) {
    // Short enough to end by itself soon after it starts, while the looped copy of the same file
    // must go on.
    write("blip.wav", audiotest::sineWav(0.004));
    auto mixer = opened();
    unsigned once = mixer->playEffect(sound("blip.wav"), false);
    unsigned loop = mixer->playEffect(sound("blip.wav"), true);
    // Read while the effect plays: once it has finished, channelOf gives -1 and the number could
    // not be compared later.
    int onceChannel = mixer->channelOf(once);
    ASSERT_GE(onceChannel, 0);
    ASSERT_TRUE(waitUntil([&] { return !mixer->isEffectPlaying(once); }));
    // Both effects have the same length and started together, so only looping can keep this one
    // alive.
    EXPECT_TRUE(mixer->isEffectPlaying(loop));
    EXPECT_EQ(mixer->channelOf(once), -1);

    // The finished channel is taken by the next effect; the old id must not reach it.
    unsigned next = mixer->playEffect(sound("tone.wav"), true);
    // Fatal, because the stale-id checks below prove something only if the new effect really sits
    // on the old channel.
    ASSERT_EQ(mixer->channelOf(next), onceChannel);
    mixer->pauseEffect(once);
    EXPECT_FALSE(mixer->isEffectPaused(next));
    mixer->stopEffect(once);
    EXPECT_TRUE(mixer->isEffectPlaying(next));
}

// As with a finished effect, but the id is retired by an explicit stop, and the next effect takes
// the channel at once.
TEST_F(SdlMixerAudioBackendTest, StoppedIdNeverReachesAReusedChannel) {
    auto mixer = opened();
    unsigned first = mixer->playEffect(sound("tone.wav"), true);
    int channel = mixer->channelOf(first);
    mixer->stopEffect(first);
    EXPECT_FALSE(mixer->isEffectPlaying(first));
    unsigned second = mixer->playEffect(sound("hum.wav"), true);
    ASSERT_EQ(mixer->channelOf(second), channel);
    // A channel number may come back, an id may not; that difference is what lets a stale id be
    // recognised.
    EXPECT_NE(first, second);
    mixer->stopEffect(first);
    mixer->pauseEffect(first);
    EXPECT_TRUE(mixer->isEffectPlaying(second));
    EXPECT_FALSE(mixer->isEffectPaused(second));
    // An id that was not handed out is ignored like a stale one.
    mixer->stopEffect(12345678);
    EXPECT_TRUE(mixer->isEffectPlaying(second));
}

TEST_F(SdlMixerAudioBackendTest, PauseAndResumeByIdAndAll) {
    auto mixer = opened();
    unsigned a = mixer->playEffect(sound("tone.wav"), true);
    unsigned b = mixer->playEffect(sound("hum.wav"), true);
    mixer->pauseEffect(a);
    EXPECT_TRUE(mixer->isEffectPaused(a));
    // A paused effect still counts as playing. Music differs: while paused, isMusicPlaying gives
    // false.
    EXPECT_TRUE(mixer->isEffectPlaying(a));
    EXPECT_FALSE(mixer->isEffectPaused(b));
    mixer->resumeEffect(a);
    EXPECT_FALSE(mixer->isEffectPaused(a));

    mixer->pauseAllEffects();
    EXPECT_TRUE(mixer->isEffectPaused(a) && mixer->isEffectPaused(b));
    // A paused effect keeps its channel; a new one starts unpaused elsewhere.
    unsigned c = mixer->playEffect(sound("tone.wav"), false);
    EXPECT_NE(mixer->channelOf(c), mixer->channelOf(a));
    EXPECT_NE(mixer->channelOf(c), mixer->channelOf(b));
    EXPECT_FALSE(mixer->isEffectPaused(c));
    mixer->resumeAllEffects();
    EXPECT_FALSE(mixer->isEffectPaused(a) || mixer->isEffectPaused(b));

    mixer->stopAllEffects();
    EXPECT_FALSE(mixer->isEffectPlaying(a) || mixer->isEffectPlaying(b));
    // Resuming a stopped id must not bring it back.
    mixer->resumeEffect(a);
    EXPECT_FALSE(mixer->isEffectPlaying(a));
}

// Starts with 2 channels and plays 5 loops, which forces growth to the maximum of 5; the sixth
// sound finds no room.
TEST_F(SdlMixerAudioBackendTest, ChannelsGrowOnDemandUpToTheLimit) {
    SdlMixerAudioBackend::Options few = quick();
    few.initialChannels = 2;
    few.maxChannels = 5;
    auto mixer = opened(few);
    EXPECT_EQ(mixer->allocatedChannels(), 2);
    std::vector<unsigned> ids;
    std::set<int> channels;
    for (int i = 0; i < 5; ++i) {
        // Looped, so each effect holds its channel and none can be reused within the loop.
        ids.push_back(mixer->playEffect(sound("tone.wav"), true));
        ASSERT_NE(ids.back(), 0u);
        channels.insert(mixer->channelOf(ids.back()));
    }
    // The set drops duplicates, so five entries mean that no two effects share a channel.
    EXPECT_EQ(channels.size(), 5u);
    EXPECT_EQ(mixer->allocatedChannels(), 5);
    for (unsigned id : ids) EXPECT_TRUE(mixer->isEffectPlaying(id));  // growing kept them on

    audiotest::LogCapture log;
    // At the limit the new sound is refused with id 0 and one log line; no playing effect is cut
    // off to make room.
    EXPECT_EQ(mixer->playEffect(sound("tone.wav"), false), 0u);
    EXPECT_EQ(log.count(), 1u);
    // Stopping any one effect frees its channel, so the next sound fits without further growth.
    mixer->stopEffect(ids[2]);
    EXPECT_NE(mixer->playEffect(sound("tone.wav"), false), 0u);
}

// Feeds damaged files through all three ways in (play, preload, music); each attempt must fail
// with exactly one log line and leave the mixer usable for the next case.
TEST_F(SdlMixerAudioBackendTest, CorruptFileGivesZeroAndOneLogLine) {
    std::vector<uint8_t> garbage(2000);
    // A fixed pattern, so a failure can be repeated: it starts 13, 252, 235, each byte 239 further
    // on modulo 256.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 7919 + 13);
    std::vector<uint8_t> header = audiotest::sineWav(0.3);
    // Ends within the 44-byte WAV header, before the fields that describe the format.
    header.resize(20);
    // A genuine OGG signature before the garbage, so the data looks like OGG by its first bytes
    // and has to fail in decoding.
    std::vector<uint8_t> fakeOgg = {'O', 'g', 'g', 'S'};
    fakeOgg.insert(fakeOgg.end(), garbage.begin(), garbage.begin() + 200);
    // A whole 44-byte header whose data chunk claims 3 GB: the WAV loader would allocate it.
    std::vector<uint8_t> claims = audiotest::sineWav(0.3);
    claims.resize(44);
    const uint8_t huge[4] = {0x80, 0x6f, 0x94, 0xb9};
    // Bytes 40 to 43 of such a header hold the length of the data chunk, low byte first.
    std::copy(huge, huge + 4, claims.begin() + 40);
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"garbage.wav", garbage}, {"cut.wav", header},    {"empty.mp3", {}},
        {"fake.ogg", fakeOgg},    {"claims.wav", claims},
    };
    auto owned = std::make_unique<SdlMixerAudioBackend>(quick());
    SdlMixerAudioBackend* mixer = owned.get();
    AudioEngine::instance().setBackend(std::move(owned));
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        write(name, bytes);
        audiotest::LogCapture log;
        // The count runs for the whole process, so each case compares with the value just before
        // it.
        int missing = engine::missingResourceCount();
        EXPECT_EQ(AudioEngine::instance().playEffect(name), 0u);
        EXPECT_EQ(log.count(), 1u);
        EXPECT_EQ(engine::missingResourceCount(), missing + 1) << "a damaged sound counts";
        if (std::string(name) == "claims.wav") {
            // Fatal, because the next check reads the first line and there must be one.
            ASSERT_EQ(log.count(), 1u);
            EXPECT_NE(log.lines()[0].find("claims"), std::string::npos)
                << "refused before the loader allocates: " << log.lines()[0];
        }
        // A failed load is not remembered: the file is tried again and logs again, which takes the
        // count to 2 here and to 3 with the music.
        EXPECT_FALSE(mixer->preloadEffect(sound(name)));
        EXPECT_EQ(log.count(), 2u);
        AudioEngine::instance().playBackgroundMusic(name, true);
        EXPECT_EQ(log.count(), 3u);
        EXPECT_FALSE(mixer->isMusicPlaying());
    }
}

TEST_F(SdlMixerAudioBackendTest, MusicPauseResumeStopAndVolume) {
    write("tone_wav.mp3", audiotest::sineWav(0.3, 330));
    auto mixer = opened();
    // Set before any music exists; the volume must be kept and applied when the first piece
    // starts.
    mixer->setMusicVolume(0.5f);
    ASSERT_TRUE(mixer->playMusic(sound("tone.wav"), true));
    EXPECT_TRUE(mixer->isMusicPlaying());
    // Passing -1 asks for the volume without changing it. SDL_mixer's full volume is 128, so 0.5
    // gives 64.
    EXPECT_EQ(Mix_VolumeMusic(-1), 64);

    mixer->pauseMusic();
    EXPECT_TRUE(mixer->isMusicPaused());
    EXPECT_FALSE(mixer->isMusicPlaying());
    mixer->resumeMusic();
    EXPECT_TRUE(mixer->isMusicPlaying());
    EXPECT_EQ(Mix_VolumeMusic(-1), 64);

    mixer->stopMusic();
    // With no music, pause and resume must do nothing; in particular no paused state may be left
    // over.
    mixer->pauseMusic();
    mixer->resumeMusic();
    EXPECT_FALSE(mixer->isMusicPlaying());
    EXPECT_FALSE(mixer->isMusicPaused());

    // A new play after a pause starts audible, at the kept volume.
    ASSERT_TRUE(mixer->playMusic(sound("tone.wav"), true));
    mixer->pauseMusic();
    // Replaces a paused piece without a resume, so playMusic itself has to clear the pause.
    ASSERT_TRUE(mixer->playMusic(sound("tone_wav.mp3"), true));
    EXPECT_TRUE(mixer->isMusicPlaying());
    EXPECT_EQ(Mix_VolumeMusic(-1), 64);
}

TEST_F(SdlMixerAudioBackendTest, EffectsVolumeReachesPlayingAndNewChannels) {
    auto mixer = opened();
    mixer->setEffectsVolume(0.5f);
    unsigned a = mixer->playEffect(sound("tone.wav"), true);
    EXPECT_EQ(Mix_Volume(mixer->channelOf(a), -1), 64);
    mixer->setEffectsVolume(0.25f);
    // The change reaches an effect that is already playing: 0.25 of 128 is 32. The next effect
    // must start at the same value, not at full volume.
    EXPECT_EQ(Mix_Volume(mixer->channelOf(a), -1), 32);
    unsigned b = mixer->playEffect(sound("hum.wav"), true);
    EXPECT_EQ(Mix_Volume(mixer->channelOf(b), -1), 32);
}

TEST_F(SdlMixerAudioBackendTest, EffectsAreCachedByPathUntilUnloaded) {
    auto mixer = opened();
    ASSERT_TRUE(mixer->preloadEffect(sound("tone.wav")));
    // With the file gone, the play below can succeed only from the data that preloading kept.
    std::filesystem::remove(dir_.file("tone.wav"));
    unsigned id = mixer->playEffect(sound("tone.wav"), true);
    ASSERT_NE(id, 0u);  // played from memory
    unsigned other = mixer->playEffect(sound("hum.wav"), true);

    // Unloading also stops the effects that use the sound, since their samples go away; other
    // sounds play on.
    mixer->unloadEffect(sound("tone.wav"));
    EXPECT_FALSE(mixer->isEffectPlaying(id));
    EXPECT_TRUE(mixer->isEffectPlaying(other));
    // A path that is not in the cache has length 0.
    EXPECT_EQ(mixer->effectSeconds(dir_.file("tone.wav")), 0.0);
    audiotest::LogCapture log;
    // The cache entry is gone and so is the file, so the sound has to be read again and that
    // fails.
    EXPECT_EQ(mixer->playEffect(sound("tone.wav"), false), 0u);
    EXPECT_EQ(log.count(), 1u);
}

TEST_F(SdlMixerAudioBackendTest, NoDeviceMeansSilentNotBroken) {
    // Copied into a string at once, because setenv may invalidate the pointer getenv returned.
    std::string saved = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    audiotest::LogCapture log;
    auto owned = std::make_unique<SdlMixerAudioBackend>(quick());
    SdlMixerAudioBackend* mixer = owned.get();
    AudioEngine::instance().setBackend(std::move(owned));
    // The backend has tried to open by now, so the variable can go back before any check might end
    // the test early.
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    EXPECT_FALSE(mixer->isOpen());
    EXPECT_EQ(log.count(), 1u);

    AudioEngine& audio = AudioEngine::instance();
    // The file exists and is in the search path, so the zero id is due to the missing device
    // alone.
    EXPECT_EQ(audio.playEffect("tone.wav"), 0u);
    EXPECT_EQ(audio.playEffect("tone.wav", true), 0u);
    audio.preloadEffect("tone.wav");
    audio.pauseEffect(1);
    audio.stopAllEffects();
    audio.setEffectsVolume(0.5f);
    audio.playBackgroundMusic("tone.wav", true);
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.end();
    // Still the single line from opening: calls on a closed mixer stay quiet, or a game without
    // sound would fill the log.
    EXPECT_EQ(log.count(), 1u);
}

// SDL_mixer has one device state for the whole process, so a second backend must refuse to open
// instead of taking over the first one's channels.
TEST_F(SdlMixerAudioBackendTest, SecondMixerStaysSilentWhileTheFirstPlays) {
    auto first = opened();
    SdlMixerAudioBackend second(quick());
    audiotest::LogCapture log;
    EXPECT_FALSE(second.open());
    EXPECT_EQ(log.count(), 1u);
    EXPECT_EQ(second.playEffect(sound("tone.wav"), false), 0u);
    // Closing a mixer that did not open must leave the device of the first one alone.
    second.close();
    EXPECT_TRUE(first->isOpen());
    EXPECT_NE(first->playEffect(sound("tone.wav"), false), 0u);
}

// Sounds from a package that is not on disk, as a phone's: in memory behind the package source.
TEST_F(SdlMixerAudioBackendTest, SoundsComeFromThePackageAndBadOnesAreCountedMisses) {
    auto reader = std::make_unique<testsupport::MemoryPackReader>();
    // The reader moves into the FileUtils source below; this pointer is good only while that
    // source is set.
    testsupport::MemoryPackReader* package = reader.get();
    package->files["tone.mp3"] = audiotest::sineWav(0.3);
    package->files["quiet.mp3"] = audiotest::silentMp3(20);
    std::vector<uint8_t> cut = audiotest::sineWav(0.3);
    cut.resize(cut.size() / 2);  // the data chunk claims twice what is left
    package->files["cut.wav"] = cut;
    package->files["song.mp3"] = audiotest::sineWav(0.5, 330);
    engine::FileUtils& files = engine::FileUtils::instance();
    files.setSource(std::make_unique<engine::PackFileSource>(std::move(reader)));
    files.setSearchPaths({engine::PackFileSource::kDefaultRoot});
    // A guard object rather than a last statement: a failed ASSERT leaves the test early, and
    // later tests still need files from disk.
    struct DiskAgain {
        ~DiskAgain() { engine::FileUtils::instance().setSource(nullptr); }
    } diskAgain;

    auto owned = std::make_unique<SdlMixerAudioBackend>(quick());
    SdlMixerAudioBackend* mixer = owned.get();
    AudioEngine& audio = AudioEngine::instance();
    audio.setBackend(std::move(owned));
    audiotest::LogCapture log;
    int missing = engine::missingResourceCount();

    // Decoded from memory, and read once: the effect is cached.
    for (const char* name : {"tone.mp3", "quiet.mp3"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(audio.playEffect(name), 0u);
        EXPECT_NE(audio.playEffect(name), 0u);
        // Two plays but one read, so the second came from the cache.
        EXPECT_EQ(package->reads(name), 1);
    }
    EXPECT_NEAR(mixer->effectSeconds("/package/tone.mp3"), 0.3, 0.01);
    EXPECT_NEAR(mixer->effectSeconds("/package/quiet.mp3"), 20 * 1152 / 44100.0, 0.01);
    EXPECT_EQ(log.count(), 0u);

    // A truncated file and a missing one: nothing plays, one counted line naming each.
    const char* bad[] = {"cut.wav", "gone.wav"};
    for (const char* name : bad) {
        SCOPED_TRACE(name);
        log.clear();
        EXPECT_EQ(audio.playEffect(name), 0u);
        audio.playBackgroundMusic(name, true);
        EXPECT_FALSE(audio.isBackgroundMusicPlaying());
        // One line from the effect and one from the music attempt.
        ASSERT_EQ(log.count(), 2u);
        EXPECT_NE(log.lines()[0].find(name), std::string::npos) << log.lines()[0];
    }
    // Two bad names, each tried as effect and as music, make four misses.
    EXPECT_EQ(engine::missingResourceCount(), missing + 4);
    // The missing file is noticed by the lookup, so no read is attempted.
    EXPECT_EQ(package->reads("gone.wav"), 0);

    // Music plays from bytes the mixer keeps: the package may go away under it, and playing it
    // again reads nothing more.
    audio.playBackgroundMusic("song.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    package->files.clear();
    audio.stopBackgroundMusic();
    audio.playBackgroundMusic("song.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    // A moving position shows that data is really being decoded after the package was emptied, not
    // just that the state says playing.
    EXPECT_TRUE(waitUntil([&] { return Mix_GetMusicPosition(nullptr) > 0.01; }, 500));
    EXPECT_EQ(package->reads("song.mp3"), 1);
}

}  // namespace
