#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/harness/Harness.h"
#include "engine/stage/Director.h"
#include "engine/store/UserDefaults.h"
#include "game/app/HostServices.h"
#include "game/app/RecordingHostServices.h"
#include "game/main/GameApplication.h"

// The whole game, headless, on the placeholder pack: native init runs the game as a host would,
// with recording host services and sound. Each test starts as a new process would.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override { start(480, 800); }
    void TearDown() override { stop(); }

    void start(int width, int height) {
        gameResetForNewProcess();
        auto services = std::make_unique<RecordingHostServices>();
        host = services.get();
        HostServices::install(std::move(services));
        engine::Harness::Options options;
        options.width = width;
        options.height = height;
        options.resourcePaths = {CAREKIDS_PACK_DIR};
        options.nativeInit = [](int w, int h) { gameNativeInit(w, h); };
        harness = std::make_unique<engine::Harness>(options);
        ASSERT_TRUE(harness->ok());
        harness->advanceFrames(1);
    }
    void stop() {
        harness.reset();
        gameResetForNewProcess();
    }
    engine::UserDefaults& store() { return engine::UserDefaults::instance(); }
    engine::RecordingAudioBackend& audio() { return harness->audio(); }
    size_t hostCalls(const std::string& prefix) const {
        size_t n = 0;
        for (const std::string& c : harness->hostCalls())
            if (c.compare(0, prefix.size(), prefix) == 0) ++n;
        return n;
    }
    // Saves a screenshot when SCREENSHOT_DIR is set, for looking at a screen.
    void look(const std::string& name) {
        if (const char* dir = std::getenv("SCREENSHOT_DIR"))
            harness->screenshot(std::string(dir) + "/" + name + ".png");
    }

    std::unique_ptr<engine::Harness> harness;
    RecordingHostServices* host = nullptr;
};
