#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace audiotest {

// A fresh folder per test, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "audio-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) path_ = buf.data();
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

inline void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(v & 0xff);
    out.push_back(v >> 8);
}

inline void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// 16-bit mono PCM WAV of a sine tone.
inline std::vector<uint8_t> sineWav(double seconds, double hz = 440, int rate = 22050) {
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    std::vector<uint8_t> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put32(out, 36 + frames * 2);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, rate);
    put32(out, rate * 2);
    put16(out, 2);
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, frames * 2);
    for (uint32_t i = 0; i < frames; ++i) {
        double s = std::sin(2 * M_PI * hz * i / rate) * 12000;
        put16(out, static_cast<uint16_t>(static_cast<int16_t>(s)));
    }
    return out;
}

// An MPEG-1 layer III stream of silent frames (128 kbit/s, 44.1 kHz, mono): a real MP3 that
// any decoder reads, 1152 samples a frame. No installed tool here writes MP3.
inline std::vector<uint8_t> silentMp3(int frames) {
    const size_t frameBytes = 144 * 128000 / 44100;  // 417, no padding
    std::vector<uint8_t> out;
    for (int i = 0; i < frames; ++i) {
        size_t start = out.size();
        out.insert(out.end(), {0xFF, 0xFB, 0x90, 0xC4});
        out.resize(start + frameBytes, 0);  // zero side info: no main data, silence
    }
    return out;
}

// Collects the engine's log lines while alive.
class LogCapture {
public:
    LogCapture() {
        engine::setLogSink(
            [this](engine::LogLevel, const std::string& line) { lines_.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink({}); }
    const std::vector<std::string>& lines() const { return lines_; }
    size_t count() const { return lines_.size(); }
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
};

}  // namespace audiotest
