#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/HostAudioBackend.h"
#include "tests/engine/audio/AudioTestSupport.h"

using engine::AudioEngine;
using engine::HostAudioBackend;
using engine::SoundFile;

namespace {

// A phone's players as the backend sees them: effects by id, one music player, a hold for the
// background. Audible means started, not paused and not held.
class FakeSoundHost : public engine::SoundHost {
public:
    struct Voice {
        std::string name;
        bool loop = false;
        bool paused = false;
    };

    bool preloadEffect(const SoundFile& s) override { return note("preloadEffect " + s.name); }
    void unloadEffect(const SoundFile& s) override {
        note("unloadEffect " + s.name);
        std::erase_if(effects, [&](const auto& e) { return e.second.name == s.name; });
    }
    bool playEffect(const SoundFile& s, unsigned id, bool loop) override {
        note("playEffect " + s.name + (loop ? " loop" : ""));
        if (refuse) return false;
        effects[id] = Voice{s.name, loop, false};
        paths.insert(s.path);
        return true;
    }
    void stopEffect(unsigned id) override {
        note("stopEffect " + nameOf(id));
        effects.erase(id);
    }
    void pauseEffect(unsigned id) override {
        note("pauseEffect " + nameOf(id));
        if (effects.count(id)) effects[id].paused = true;
    }
    void resumeEffect(unsigned id) override {
        note("resumeEffect " + nameOf(id));
        if (effects.count(id)) effects[id].paused = false;
    }
    bool isEffectPlaying(unsigned id) override {
        ++asked;
        return effects.count(id) != 0;
    }
    void stopAllEffects() override {
        note("stopAllEffects");
        effects.clear();
    }
    void setEffectsVolume(float v) override { effectsVolume = v; }

    bool preloadMusic(const SoundFile& s) override { return note("preloadMusic " + s.name); }
    bool playMusic(const SoundFile& s, bool loop) override {
        note("playMusic " + s.name + (loop ? " loop" : ""));
        music = s.name;
        musicOn = true;
        musicPaused = false;
        return true;
    }
    void stopMusic() override {
        note("stopMusic");
        musicOn = false;
    }
    void pauseMusic() override {
        note("pauseMusic");
        musicPaused = true;
    }
    void resumeMusic() override {
        note("resumeMusic");
        musicPaused = false;
    }
    void setMusicVolume(float v) override { musicVolume = v; }
    bool isMusicPlaying() override { return musicOn; }
    void pauseAll() override {
        note("pauseAll");
        held = true;
    }
    void resumeAll() override {
        note("resumeAll");
        held = false;
    }
    void close() override {
        note("close");
        effects.clear();
        musicOn = false;
    }

    bool audible(unsigned id) const {
        auto it = effects.find(id);
        return it != effects.end() && !it->second.paused && !held;
    }
    bool musicAudible() const { return musicOn && !musicPaused && !held; }
    int count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls) n += c == call;
        return n;
    }

    std::vector<std::string> calls;
    std::map<unsigned, Voice> effects;
    std::set<std::string> paths;
    bool refuse = false;
    bool held = false;
    int asked = 0;
    float effectsVolume = -1, musicVolume = -1;
    std::string music;
    bool musicOn = false, musicPaused = false;
    std::vector<std::string>* journal = nullptr;  // outlives the host

private:
    bool note(const std::string& call) {
        calls.push_back(call);
        if (journal) journal->push_back(call);
        return true;
    }
    std::string nameOf(unsigned id) const {
        auto it = effects.find(id);
        return it == effects.end() ? "?" : it->second.name;
    }
};

class HostAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"button.wav", "chuifeng.mp3", "lagan.mp3", "game.mp3"})
            ASSERT_TRUE(audiotest::writeBytes(dir_.file(name), audiotest::sineWav(0.05)));
        engine::FileUtils::instance().setSearchPaths({dir_.path()});
        // The engine is one per process: earlier tests' volumes are set back first.
        audio().setBackend(nullptr);
        audio().setMasterMute(false);
        audio().setEffectsVolume(1.0f);
        audio().setBackgroundMusicVolume(1.0f);
        auto host = std::make_unique<FakeSoundHost>();
        host_ = host.get();
        auto backend = std::make_unique<HostAudioBackend>(std::move(host));
        backend_ = backend.get();
        audio().setBackend(std::move(backend));
    }
    void TearDown() override { audio().setBackend(nullptr); }

    static AudioEngine& audio() { return AudioEngine::instance(); }

    audiotest::TempDir dir_;
    FakeSoundHost* host_ = nullptr;
    HostAudioBackend* backend_ = nullptr;
};

TEST_F(HostAudioBackendTest, EffectsReachTheHostUnderTheirOwnIds) {
    audio().preloadEffect("button.wav");
    unsigned click = audio().playEffect("button.wav");
    unsigned dryer = audio().playEffect("chuifeng.mp3", true);
    ASSERT_NE(click, 0u);
    ASSERT_NE(dryer, 0u);
    EXPECT_NE(click, dryer);
    EXPECT_EQ(host_->effects.at(click).name, "button.wav");
    EXPECT_TRUE(host_->effects.at(dryer).loop);
    // The host is told where the file is, not only its name.
    EXPECT_TRUE(host_->paths.count(dir_.file("button.wav")));
    EXPECT_EQ(host_->calls,
              (std::vector<std::string>{"preloadEffect button.wav", "playEffect button.wav",
                                        "playEffect chuifeng.mp3 loop"}));

    // The click runs out on the host's side; the loop goes on until it is stopped.
    host_->effects.erase(click);
    EXPECT_FALSE(backend_->isEffectPlaying(click));
    EXPECT_TRUE(backend_->isEffectPlaying(dryer));
    host_->calls.clear();
    audio().stopEffect(click);  // over: the host is not bothered
    audio().stopEffect(dryer + 1000);
    audio().stopEffect(dryer);
    EXPECT_EQ(host_->calls, std::vector<std::string>{"stopEffect chuifeng.mp3"});
    EXPECT_FALSE(backend_->isEffectPlaying(dryer));
}

TEST_F(HostAudioBackendTest, PauseAndResumeByIdAndAll) {
    unsigned dryer = audio().playEffect("chuifeng.mp3", true);
    unsigned reel = audio().playEffect("lagan.mp3", true);
    unsigned click = audio().playEffect("button.wav");
    host_->effects.erase(click);  // ran out
    audio().pauseEffect(dryer);
    EXPECT_FALSE(host_->audible(dryer));
    EXPECT_TRUE(host_->audible(reel));
    EXPECT_TRUE(backend_->isEffectPlaying(dryer));  // paused still counts

    host_->calls.clear();
    audio().pauseAllEffects();
    EXPECT_FALSE(host_->audible(reel));
    audio().resumeAllEffects();
    EXPECT_TRUE(host_->audible(dryer));
    EXPECT_TRUE(host_->audible(reel));
    // Only the effects still on are addressed.
    EXPECT_EQ(host_->count("pauseEffect ?"), 0);
    EXPECT_EQ(host_->count("resumeEffect ?"), 0);

    audio().stopAllEffects();
    EXPECT_TRUE(host_->effects.empty());
    EXPECT_EQ(backend_->trackedEffects(), 0u);
}

TEST_F(HostAudioBackendTest, MusicLoopsPausesAndStaysSilentAfterStop) {
    audio().preloadBackgroundMusic("game.mp3");
    audio().playBackgroundMusic("game.mp3", true);
    EXPECT_EQ(host_->calls.back(), "playMusic game.mp3 loop");
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(host_->musicAudible());
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());

    // The player switches music off: a later resume (coming back from the background) must not
    // bring it back.
    audio().stopBackgroundMusic();
    host_->calls.clear();
    audio().resumeBackgroundMusic();
    audio().pauseBackgroundMusic();
    EXPECT_TRUE(host_->calls.empty());
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    // Music that does not loop is over when the host says so.
    audio().playBackgroundMusic("game.mp3", false);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    host_->musicOn = false;
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

TEST_F(HostAudioBackendTest, VolumesReachTheHostClamped) {
    // Installing hands the host the volumes the game set before.
    audio().setBackgroundMusicVolume(0.8f);
    EXPECT_FLOAT_EQ(host_->musicVolume, 0.8f);
    EXPECT_FLOAT_EQ(host_->effectsVolume, 1.0f);
    struct Case {
        float given, heard;
    };
    for (Case c : {Case{1.5f, 1.0f}, Case{-0.25f, 0.0f}, Case{0.3f, 0.3f}}) {
        audio().setEffectsVolume(c.given);
        audio().setBackgroundMusicVolume(c.given);
        EXPECT_FLOAT_EQ(host_->effectsVolume, c.heard) << c.given;
        EXPECT_FLOAT_EQ(host_->musicVolume, c.heard) << c.given;
    }
    // The backend itself never hands the host anything outside 0..1.
    backend_->setMusicVolume(NAN);
    backend_->setEffectsVolume(7.0f);
    EXPECT_FLOAT_EQ(host_->musicVolume, 0.0f);
    EXPECT_FLOAT_EQ(host_->effectsVolume, 1.0f);
    // The player's mute silences the host, and the game's volume comes back after it.
    audio().setBackgroundMusicVolume(0.8f);
    audio().setMasterMute(true);
    EXPECT_FLOAT_EQ(host_->musicVolume, 0.0f);
    audio().setMasterMute(false);
    EXPECT_FLOAT_EQ(host_->musicVolume, 0.8f);
}

TEST_F(HostAudioBackendTest, BackgroundHoldsEverythingAndKeepsTheGamesOwnPause) {
    audio().playBackgroundMusic("game.mp3", true);
    unsigned dryer = audio().playEffect("chuifeng.mp3", true);
    unsigned reel = audio().playEffect("lagan.mp3", true);
    audio().pauseEffect(dryer);  // the game paused this one itself (the hub over the dryer)

    // The phone's pause: the game pauses its music, then the host holds the rest.
    audio().pauseBackgroundMusic();
    backend_->enterBackground();
    backend_->enterBackground();
    EXPECT_EQ(host_->count("pauseAll"), 1);
    EXPECT_FALSE(host_->audible(reel));
    EXPECT_FALSE(host_->musicAudible());
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_TRUE(backend_->isEffectPlaying(reel));  // held, not over

    // Back: the host lets go first, then the game resumes its music.
    backend_->enterForeground();
    audio().resumeBackgroundMusic();
    backend_->enterForeground();
    EXPECT_EQ(host_->count("resumeAll"), 1);
    EXPECT_TRUE(host_->audible(reel));
    EXPECT_FALSE(host_->audible(dryer));
    EXPECT_TRUE(host_->musicAudible());
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().resumeEffect(dryer);
    EXPECT_TRUE(host_->audible(dryer));

    // Music the game did not pause (it never should) is still not heard in the background.
    backend_->enterBackground();
    EXPECT_FALSE(host_->musicAudible());
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    backend_->enterForeground();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
}

TEST_F(HostAudioBackendTest, MissingOrRefusedSoundStartsNothing) {
    audiotest::LogCapture log;
    EXPECT_EQ(audio().playEffect("none.wav"), 0u);
    audio().playBackgroundMusic("none.mp3", true);
    audio().preloadEffect("none.wav");
    EXPECT_TRUE(host_->calls.empty());  // a missing file never reaches the host
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_GE(log.count(), 1u);

    // A file the host cannot use: 0, so a caller that retries until it starts does.
    host_->refuse = true;
    EXPECT_EQ(audio().playEffect("lagan.mp3", true), 0u);
    EXPECT_EQ(backend_->trackedEffects(), 0u);
    host_->refuse = false;
    EXPECT_NE(audio().playEffect("lagan.mp3", true), 0u);
}

TEST_F(HostAudioBackendTest, FinishedOneShotsAreForgotten) {
    for (int i = 0; i < 500; ++i) {
        unsigned id = audio().playEffect("button.wav");
        ASSERT_NE(id, 0u);
        host_->effects.erase(id);  // each click runs out before the next
    }
    EXPECT_LE(backend_->trackedEffects(), 33u);
    EXPECT_LT(host_->asked, 500);  // asked in batches, not at every play
}

TEST_F(HostAudioBackendTest, ReplacingClosesTheHostAndWithoutHostAllIsSilent) {
    std::vector<std::string> journal;
    host_->journal = &journal;
    audio().playBackgroundMusic("game.mp3", true);
    audio().playEffect("chuifeng.mp3", true);
    audio().setBackend(std::make_unique<HostAudioBackend>(nullptr));
    EXPECT_EQ(journal.back(), "close");  // its players stop before the host is let go

    EXPECT_EQ(audio().playEffect("button.wav"), 0u);
    audio().playBackgroundMusic("game.mp3", true);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().stopAllEffects();
    audio().pauseAllEffects();
    static_cast<HostAudioBackend*>(audio().backend())->enterBackground();
}

TEST_F(HostAudioBackendTest, DestroyingTheBackendLeavesTheHostAlone) {
    // At the process's end the host may be gone: only close() reaches it.
    std::vector<std::string> journal;
    auto host = std::make_unique<FakeSoundHost>();
    host->journal = &journal;
    {
        HostAudioBackend backend(std::move(host));
        ASSERT_TRUE(backend.open());
        backend.playEffect({"button.wav", dir_.file("button.wav")}, false);
    }
    EXPECT_EQ(journal, std::vector<std::string>{"playEffect button.wav"});
}

}  // namespace
