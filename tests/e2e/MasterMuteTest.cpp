#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "tests/game/support/GameFixture.h"

namespace {

// The player's --mute: the game launches and sets its own volumes, and still nothing is heard.
class MasterMuteTest : public GameTest {
protected:
    void SetUp() override {
        engine::AudioEngine::instance().setMasterMute(true);
        GameTest::SetUp();
    }
    void TearDown() override {
        GameTest::TearDown();
        engine::AudioEngine::instance().setMasterMute(false);
    }
};

TEST_F(MasterMuteTest, NothingPlaysAfterLaunchWhateverTheGameSets) {
    harness->advanceSeconds(1);
    harness->tap({160, 201.6f});  // the start button: the map and its music
    harness->advanceSeconds(1);
    engine::AudioEngine::instance().setBackgroundMusicVolume(1);  // as the game's sound button
    engine::AudioEngine::instance().setEffectsVolume(1);
    engine::AudioEngine::instance().playEffect("button.wav");
    EXPECT_EQ(audio().countCalls("playMusic"), 0);
    EXPECT_EQ(audio().countCalls("playEffect"), 0);
    for (const auto& call : audio().calls()) {
        if (call.op == "setMusicVolume" || call.op == "setEffectsVolume") {
            EXPECT_EQ(call.value, 0.0f) << call.op;
        }
    }
    EXPECT_FLOAT_EQ(engine::AudioEngine::instance().backgroundMusicVolume(), 1.0f);
}

}  // namespace
