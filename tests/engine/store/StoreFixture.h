/*
 * Gives each store test its own temporary folder as the writable path and collects what is logged
 * at warning level or above, so a test can count and read the messages. Setup saves the old path,
 * and teardown puts it back before deleting the folder. The two free helpers read and write whole
 * files as raw bytes.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"

// A file that cannot be opened reads as an empty string, the same as an empty file.
inline std::string readFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh temporary folder as the writable directory, and the warnings and errors logged meanwhile.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/store-test-XXXXXX";
        // mkdtemp fills in the X characters in place, so the name is final only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        savedWritable_ = engine::FileUtils::instance().getWritablePath();
        engine::FileUtils::instance().setWritablePath(dir_);
        engine::setLogSink([this](engine::LogLevel level, const std::string& line) {
            if (level >= engine::LogLevel::Warning) logs_.push_back(line);
        });
    }

    void TearDown() override {
        // The sink captures this fixture, so it must go before the fixture does.
        engine::setLogSink({});
        engine::FileUtils::instance().setWritablePath(savedWritable_);
        std::error_code ignored;
        // With an error code argument, a failed removal does not throw.
        std::filesystem::remove_all(dir_, ignored);
    }

    std::string path(const std::string& name = "UserDefault.sqlite") const {
        return dir_ + "/" + name;
    }

    // Names in the folder that hold "damaged" (set-aside stores).
    std::vector<std::string> damagedFiles() const {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            std::string name = entry.path().filename().string();
            if (name.find(".damaged-") != std::string::npos) out.push_back(name);
        }
        return out;
    }

    std::string dir_;
    std::string savedWritable_;
    std::vector<std::string> logs_;
};
