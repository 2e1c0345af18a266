/*
 * Drives the process-wide audio engine against a backend that records calls instead of making
 * sound, then compares the engine's answers with what the recorder saw. The fixture writes small
 * sound files to a temporary folder, points the file search there and installs the recorder. The
 * engine owns the installed backend, while the tests look at it through a raw pointer. That
 * pointer has to be refreshed whenever a test installs another backend and wants to inspect it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "engine/assets/FileUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "tests/engine/audio/AudioTestSupport.h"

using engine::AudioEngine;
using engine::FileUtils;
using engine::RecordingAudioBackend;
using MusicState = engine::RecordingAudioBackend::MusicState;

namespace {

// The folder is a member, so it is removed only after TearDown has detached the backend; the files
// exist for as long as the engine can ask for them.
class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every file holds the same short WAV tone, even under an .mp3 name, because these tests
        // depend on names being found and not on decoding.
        for (const char* name : {"button.wav", "chuifeng.mp3", "lagan.mp3", "game.mp3", "b.mp3"})
            ASSERT_TRUE(audiotest::writeBytes(dir_.file(name), audiotest::sineWav(0.05)));
        FileUtils::instance().setSearchPaths({dir_.path()});
        rec_ = install();
        // Installing a backend hands it the current volumes, so the record is emptied to let tests
        // count only their own calls.
        rec_->clearCalls();
    }
    void TearDown() override { audio().setBackend(nullptr); }

    // The engine outlives each test, and volumes set in one test stay set for the next. A test
    // that checks a volume has to set it first.
    static AudioEngine& audio() { return AudioEngine::instance(); }
    // Takes the raw pointer before ownership moves to the engine. The result is valid only until
    // the next setBackend.
    static RecordingAudioBackend* install() {
        auto backend = std::make_unique<RecordingAudioBackend>();
        RecordingAudioBackend* raw = backend.get();
        audio().setBackend(std::move(backend));
        return raw;
    }

    audiotest::TempDir dir_;
    RecordingAudioBackend* rec_ = nullptr;
};

TEST_F(AudioEngineTest, EffectIdsAreNonZeroAndNeverReused) {
    std::set<unsigned> ids;
    for (int i = 0; i < 5; ++i) ids.insert(audio().playEffect("button.wav"));
    audio().stopAllEffects();
    ids.insert(audio().playEffect("button.wav", true));
    // A new backend continues the same sequence.
    rec_ = install();
    for (int i = 0; i < 3; ++i) ids.insert(audio().playEffect("button.wav"));
    // Five one-shots, one loop and three plays on the new backend make 9 ids. The set drops
    // duplicates, so a single reused id would give 8.
    EXPECT_EQ(ids.size(), 9u);
    EXPECT_EQ(ids.count(0), 0u);
}

TEST_F(AudioEngineTest, LoopedEffectPlaysUntilStoppedById) {
    unsigned dryer = audio().playEffect("chuifeng.mp3", true);
    unsigned click = audio().playEffect("button.wav");
    ASSERT_NE(dryer, 0u);
    rec_->finishOneShots();  // time passes: the click runs out, the loop does not
    EXPECT_TRUE(rec_->isEffectPlaying(dryer));
    EXPECT_FALSE(rec_->isEffectPlaying(click));
    EXPECT_TRUE(rec_->isEffectLooping(dryer));

    audio().stopEffect(click);         // finished: nothing happens
    audio().stopEffect(dryer + 1000);  // unknown: nothing happens
    audio().stopEffect(0);
    // Only the loop is left, so none of the three stops above hit the wrong effect.
    EXPECT_EQ(rec_->playingEffects(), std::vector<std::string>{"chuifeng.mp3"});

    audio().stopEffect(dryer);
    EXPECT_FALSE(rec_->isEffectPlaying(dryer));
    EXPECT_TRUE(rec_->playingEffects().empty());
    EXPECT_EQ(rec_->playCount("chuifeng.mp3"), 1);
}

TEST_F(AudioEngineTest, PauseAndResumeByIdAndAll) {
    unsigned a = audio().playEffect("chuifeng.mp3", true);
    unsigned b = audio().playEffect("lagan.mp3", true);
    audio().pauseEffect(a);
    EXPECT_TRUE(rec_->isEffectPaused(a));
    EXPECT_FALSE(rec_->isEffectPaused(b));
    EXPECT_TRUE(rec_->isEffectPlaying(a));  // paused still counts as playing
    audio().resumeEffect(a);
    EXPECT_FALSE(rec_->isEffectPaused(a));

    audio().pauseAllEffects();
    EXPECT_TRUE(rec_->isEffectPaused(a) && rec_->isEffectPaused(b));
    // Resuming one effect after a pause of all must release that one alone; there is no shared
    // pause flag that it could lift for the others.
    audio().resumeEffect(b);
    EXPECT_TRUE(rec_->isEffectPaused(a));
    EXPECT_FALSE(rec_->isEffectPaused(b));
    audio().resumeAllEffects();
    EXPECT_FALSE(rec_->isEffectPaused(a));

    audio().stopAllEffects();
    EXPECT_TRUE(rec_->playingEffects().empty());
    audio().resumeEffect(a);  // stopped: resume brings nothing back
    EXPECT_FALSE(rec_->isEffectPlaying(a));
}

TEST_F(AudioEngineTest, UnloadingAnEffectSilencesIt) {
    audio().preloadEffect("chuifeng.mp3");
    EXPECT_TRUE(rec_->isEffectPreloaded("chuifeng.mp3"));
    unsigned dryer = audio().playEffect("chuifeng.mp3", true);
    unsigned click = audio().playEffect("button.wav");
    // Unloading goes by file name: it ends the running loop of that file and leaves the click from
    // another file alone.
    audio().unloadEffect("chuifeng.mp3");
    EXPECT_FALSE(rec_->isEffectPreloaded("chuifeng.mp3"));
    EXPECT_FALSE(rec_->isEffectPlaying(dryer));
    EXPECT_TRUE(rec_->isEffectPlaying(click));
}

TEST_F(AudioEngineTest, PlayThatStartsNothingGivesZeroSoCallerCanRetry) {
    // The first two plays give 0 and the third starts, so the loop ends with tries at 3. The cap
    // of 5 keeps a broken engine from looping forever.
    rec_->failNextPlays(2);
    unsigned id = 0;
    int tries = 0;
    while (id == 0 && tries < 5) {
        id = audio().playEffect("lagan.mp3", true);
        ++tries;
    }
    EXPECT_EQ(tries, 3);
    EXPECT_TRUE(rec_->isEffectPlaying(id));
    // playCount counts plays that started, here 1, while countCalls also counts the two refused
    // attempts and gives 3.
    EXPECT_EQ(rec_->playCount("lagan.mp3"), 1);
    EXPECT_EQ(rec_->countCalls("playEffect", "lagan.mp3"), 3);
}

// The steps are keys into the table of operations in the test below, run in order; state is what
// the recorder must report after the last one.
struct MusicCase {
    const char* name;
    std::vector<const char*> steps;
    MusicState state;
};

TEST_F(AudioEngineTest, MusicStateMachine) {
    const MusicCase cases[] = {
        {"play", {"play"}, MusicState::Playing},
        {"pause then resume continues", {"play", "pause", "resume"}, MusicState::Playing},
        {"paused", {"play", "pause"}, MusicState::Paused},
        {"stop then resume stays silent", {"play", "stop", "resume"}, MusicState::Stopped},
        {"pause, stop, resume", {"play", "pause", "stop", "resume"}, MusicState::Stopped},
        {"resume with nothing played", {"resume"}, MusicState::Stopped},
        {"stop, background, foreground", {"play", "stop", "pause", "resume"}, MusicState::Stopped},
        {"play again after stop", {"play", "stop", "play"}, MusicState::Playing},
        {"play while paused", {"play", "pause", "play"}, MusicState::Playing},
    };
    // Looked up with at(), so a misspelled step throws instead of being skipped.
    const std::map<std::string, std::function<void()>> ops = {
        {"play", [] { audio().playBackgroundMusic("game.mp3", true); }},
        {"pause", [] { audio().pauseBackgroundMusic(); }},
        {"resume", [] { audio().resumeBackgroundMusic(); }},
        {"stop", [] { audio().stopBackgroundMusic(); }},
    };
    for (const MusicCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh backend for every case starts with no music. Without it, "resume with nothing
        // played" would inherit the state of the case before.
        rec_ = install();
        for (const char* step : c.steps) ops.at(step)();
        EXPECT_EQ(rec_->musicState(), c.state);
        // Paused music counts as not playing here, unlike a paused effect, which still counts as
        // playing.
        EXPECT_EQ(audio().isBackgroundMusicPlaying(), c.state == MusicState::Playing);
    }
    // These two look at the recorder of the last case only, whose final step is a play with
    // looping on.
    EXPECT_EQ(rec_->musicFile(), "game.mp3");
    EXPECT_TRUE(rec_->musicLoops());
}

TEST_F(AudioEngineTest, MusicVolumeIsKeptAcrossPauseResumePlayAndBackends) {
    audio().setBackgroundMusicVolume(0.8f);
    audio().playBackgroundMusic("game.mp3", true);
    audio().pauseBackgroundMusic();
    audio().resumeBackgroundMusic();
    audio().stopBackgroundMusic();
    audio().playBackgroundMusic("b.mp3", false);
    EXPECT_FLOAT_EQ(rec_->musicVolume(), 0.8f);
    // The volume was sent once, before any music began; pausing, stopping and changing the track
    // do not send it again.
    EXPECT_EQ(rec_->countCalls("setMusicVolume"), 1);
    rec_ = install();
    // The new recorder was told nothing by this test, so the 0.8 must come from the value the
    // engine keeps.
    EXPECT_FLOAT_EQ(rec_->musicVolume(), 0.8f);
    EXPECT_FLOAT_EQ(audio().backgroundMusicVolume(), 0.8f);
}

TEST_F(AudioEngineTest, VolumesAreClampedAndNaNIsRefused) {
    audiotest::LogCapture log;
    audio().setBackgroundMusicVolume(1.5f);
    audio().setEffectsVolume(-0.5f);
    EXPECT_FLOAT_EQ(rec_->musicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(rec_->effectsVolume(), 0.0f);
    // Out-of-range volumes are clamped quietly; only NaN is worth a log line.
    EXPECT_EQ(log.count(), 0u);

    audio().setEffectsVolume(0.25f);
    // NaN compares false with both bounds, so a plain clamp may let it through. The engine must
    // refuse it and keep the last good values, 0.25 for effects and 1.0 for music.
    audio().setEffectsVolume(std::nanf(""));
    audio().setBackgroundMusicVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(audio().effectsVolume(), 0.25f);
    EXPECT_FLOAT_EQ(rec_->effectsVolume(), 0.25f);
    EXPECT_FLOAT_EQ(audio().backgroundMusicVolume(), 1.0f);
    EXPECT_EQ(log.count(), 2u);
}

TEST_F(AudioEngineTest, MissingFileLogsOnceGivesZeroAndIsRecorded) {
    struct Case {
        const char* op;
        std::function<unsigned()> call;
    };
    // The comma operator drops whatever a call returns and yields 0, so operations without an id
    // fit the same signature as playEffect.
    const Case cases[] = {
        {"playEffect", [] { return audio().playEffect("nope.wav"); }},
        {"playEffect", [] { return audio().playEffect("nope.wav", true); }},
        {"preloadEffect", [] { return audio().preloadEffect("nope.wav"), 0u; }},
        {"unloadEffect", [] { return audio().unloadEffect("nope.wav"), 0u; }},
        {"playMusic", [] { return audio().playBackgroundMusic("nope.wav", true), 0u; }},
        {"preloadMusic", [] { return audio().preloadBackgroundMusic("nope.wav"), 0u; }},
        {"playEffect", [] { return audio().playEffect(""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        // The record and the missing-file counter are both reset each round, since the checks
        // below expect exactly one of each.
        rec_->clearCalls();
        engine::resetMissingResourceCount();
        audiotest::LogCapture log;
        EXPECT_EQ(c.call(), 0u);
        EXPECT_EQ(log.count(), 1u);
        EXPECT_EQ(engine::missingResourceCount(), 1);
        // The failed request still reaches the recorder, marked as not ok and with id 0.
        ASSERT_EQ(rec_->calls().size(), 1u);
        const RecordingAudioBackend::Call& call = rec_->calls()[0];
        EXPECT_EQ(call.op, c.op);
        EXPECT_FALSE(call.ok);
        EXPECT_EQ(call.id, 0u);
        EXPECT_EQ(rec_->missingFiles().size(), 1u);
    }
    EXPECT_TRUE(rec_->playingEffects().empty());
    EXPECT_EQ(rec_->musicState(), MusicState::Stopped);
}

TEST_F(AudioEngineTest, StartUpSequenceRecordsResourceNamesInOrder) {
    audio().preloadBackgroundMusic("game.mp3");
    audio().preloadEffect("button.wav");
    audio().preloadEffect("chuifeng.mp3");
    audio().playBackgroundMusic("game.mp3", true);
    audio().setBackgroundMusicVolume(0.8f);
    std::vector<std::string> seen;
    // A volume call has no file, which is why the last expected entry ends in a space.
    for (const auto& call : rec_->calls()) seen.push_back(call.op + " " + call.file);
    EXPECT_EQ(seen, (std::vector<std::string>{"preloadMusic game.mp3", "preloadEffect button.wav",
                                              "preloadEffect chuifeng.mp3", "playMusic game.mp3",
                                              "setMusicVolume "}));
    EXPECT_EQ(rec_->preloadedMusic(), "game.mp3");
    EXPECT_TRUE(rec_->isMusicPlaying());
}

TEST_F(AudioEngineTest, ReplacingTheBackendClosesTheOldOne) {
    // Counts through a pointer into the test, because the engine owns the probe and the count must
    // still be readable once it has been replaced.
    struct Probe : RecordingAudioBackend {
        explicit Probe(int* closes) : closes_(closes) {}
        void close() override {
            ++*closes_;
            RecordingAudioBackend::close();
        }
        int* closes_;
    };
    int closes = 0;
    audio().setBackend(std::make_unique<Probe>(&closes));
    EXPECT_EQ(closes, 0);
    // The probe has to be replaced before the test body ends; otherwise TearDown would close it
    // and write to a counter that no longer exists.
    install();
    EXPECT_EQ(closes, 1);
}

TEST_F(AudioEngineTest, EndStopsEverythingAndLeavesTheEngineSilent) {
    unsigned id = audio().playEffect("chuifeng.mp3", true);
    audio().playBackgroundMusic("game.mp3", true);
    audio().end();
    EXPECT_FALSE(rec_->isEffectPlaying(id));
    EXPECT_EQ(rec_->musicState(), MusicState::Stopped);
    EXPECT_FALSE(rec_->isOpen());
    // Ending closes the backend but leaves it installed, so rec_ can still be read below.
    EXPECT_EQ(audio().backend(), rec_);

    size_t before = rec_->calls().size();
    EXPECT_EQ(audio().playEffect("button.wav"), 0u);
    audio().playBackgroundMusic("game.mp3", true);
    audio().end();
    // Once ended, neither plays nor a second end() reach the backend. Only installing a new one
    // brings sound back.
    EXPECT_EQ(rec_->calls().size(), before);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    rec_ = install();
    EXPECT_NE(audio().playEffect("button.wav"), 0u);
}

TEST_F(AudioEngineTest, WithoutBackendEverythingIsSilent) {
    audio().setBackend(nullptr);
    audiotest::LogCapture log;
    EXPECT_EQ(audio().playEffect("button.wav"), 0u);
    audio().stopEffect(1);
    audio().playBackgroundMusic("game.mp3", true);
    audio().resumeBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().end();
    EXPECT_EQ(audio().backend(), nullptr);
    // Having no backend is a normal state, so unlike a missing file it logs nothing.
    EXPECT_EQ(log.count(), 0u);
}

}  // namespace
