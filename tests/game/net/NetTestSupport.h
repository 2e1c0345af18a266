#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Ref.h"
#include "engine/core/Settings.h"
#include "engine/render/Image.h"
#include "game/net/ZRCacheManager.h"
#include "game/net/ZRDownloadManager.h"
#include "game/net/ZRHttpRequest.h"
#include "tests/game/net/TestHttpServer.h"

namespace nettest {

namespace fs = std::filesystem;

// Runs the main thread's hand-overs, as the frame loop would, until the condition holds or
// the limit passes. Waits a millisecond between rounds.
inline bool pumpUntil(const std::function<bool()>& done, int limitMs = 5000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (true) {
        engine::MainThreadQueue::instance().drain();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Waits without running any hand-over, so results stay queued for the main thread.
inline bool waitUntil(const std::function<bool()>& done, int limitMs = 5000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A few frames' worth of hand-overs, to show that nothing more arrives.
inline void pumpFrames(int frames = 5) {
    for (int i = 0; i < frames; ++i) {
        engine::MainThreadQueue::instance().drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

inline std::string readFile(const fs::path& path) {
    std::string out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    std::fclose(f);
    return out;
}

inline void writeFile(const fs::path& path, const std::string& data) {
    fs::create_directories(path.parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
}

// Names of the files in a folder, to show that no partial download was left behind.
inline std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        names.push_back(entry.path().filename());
    return names;
}

// The bytes of a solid picture file (".png" or ".jpg") of a size, made by the engine's writer.
std::string pictureBytes(const fs::path& dir, int w, int h, const char* extension = ".png",
                         uint8_t red = 200);

// Records every request delegate call in order, with the progress seen at each call.
struct RecordingRequestDelegate : ZRSupports::ZRHttpRequestDelegate {
    std::vector<std::string> calls;
    std::vector<double> progress;
    std::string body;

    void requestDidFailed(ZRSupports::ZRHttpRequest* r) override {
        calls.push_back("failed");
        body = r->getResponseData();
    }
    void requestDidFinished(ZRSupports::ZRHttpRequest* r) override {
        calls.push_back("finished");
        body = r->getResponseData();
    }
    void requestDidStarted(ZRSupports::ZRHttpRequest*) override { calls.push_back("started"); }
    void progressDidChanged(ZRSupports::ZRHttpRequest* r) override {
        calls.push_back("progress");
        progress.push_back(r->getCurrentProgress());
    }
    int count(const std::string& what) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), what));
    }
    bool ended() const { return count("failed") + count("finished") > 0; }
};

// A fresh package folder, writable folder and cache for every test, a local server, and a
// clean hand-over: every worker is cancelled and waited for when the test ends.
class NetTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/netXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        package_ = root_ / "package";
        writable_ = root_ / "writable";
        fs::create_directories(package_);
        engine::Settings::instance().clear();
        engine::FileUtils::instance().setSearchPaths({package_.string()});
        engine::FileUtils::instance().setWritablePath(writable_.string());
        ZRSupports::ZRCacheManager::shareManager()->setCachePath(writable_.string() + "/");
        ASSERT_TRUE(server_.ok());
    }

    void TearDown() override {
        ZRSupports::ZRDownloadManager::shareManager()->cancelAll();
        ZRSupports::ZRHttpRequest::shutdown();
        EXPECT_EQ(ZRSupports::ZRHttpRequest::liveWorkerCount(), 0);
        // Hand-overs still queued belong to delegates of the finished test: drop them.
        engine::MainThreadQueue::instance().clear();
        engine::AutoreleasePool::instance().drain();
        engine::Settings::instance().clear();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    fs::path root_, package_, writable_;
    TestHttpServer server_;
};

}  // namespace nettest
