// Fonts and sounds read whole through the engine's file source and decoded from memory, from
// the placeholder pack (BENCH_PACK_DIR) on disk or from the same files behind the package
// source, as a phone host hands them over.
//
// BM_StartUpSounds/<source>  the launch's eleven effects read and decoded, and the music read
//                            and opened (the mixer on SDL's dummy driver).
// BM_LabelFont/<source>      the label font read, its face made, and a title drawn.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/DiskFileSource.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/PackFileSource.h"
#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextRasterizer.h"

using namespace engine;

namespace {

constexpr const char* kEffects[] = {
    "sub_button.wav", "main_button.wav", "penwu.mp3", "drill.mp3",  "flush.wav", "shuaya.mp3",
    "chuifeng.mp3",   "jianzi.mp3",      "cheer.mp3", "shower.mp3", "tuizi.mp3",
};
constexpr const char* kMusic = "game.mp3";

// The pack's files in memory, by name.
class BenchPackReader : public PackReader {
public:
    std::map<std::string, std::vector<uint8_t>> files;
    int64_t size(const std::string& name) const override {
        auto it = files.find(name);
        return it == files.end() ? -1 : static_cast<int64_t>(it->second.size());
    }
    bool read(const std::string& name, std::vector<uint8_t>& out,
              std::string& error) const override {
        auto it = files.find(name);
        if (it == files.end()) {
            error = "not in the package";
            return false;
        }
        out = it->second;
        return true;
    }
};

std::string packFolder() {
    const char* dir = std::getenv("BENCH_PACK_DIR");
    if (!dir || !*dir) return "";
    std::string folder = std::string(dir) + "/";
    return std::filesystem::exists(folder + kMusic) ? folder : "";
}

// Resource folders for a run: the pack on disk (0) or the package source over its files (1),
// with the label font shipped in the package too. False when there is no pack.
bool useSource(benchmark::State& state, const std::string& fontFile) {
    std::string folder = packFolder();
    if (folder.empty()) {
        state.SkipWithError("no placeholder pack (set BENCH_PACK_DIR)");
        return false;
    }
    FileUtils& files = FileUtils::instance();
    files.setSource(nullptr);
    if (state.range(0) == 0) {
        files.setSearchPaths({folder});
        return true;
    }
    auto reader = std::make_unique<BenchPackReader>();
    DiskFileSource disk;
    std::string error;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            disk.read(entry.path().string(), reader->files[entry.path().filename().string()],
                      error);
    if (!fontFile.empty()) disk.read(fontFile, reader->files["ChalkboardSE-Bold.otf"], error);
    files.setSource(std::make_unique<PackFileSource>(std::move(reader)));
    files.setSearchPaths({PackFileSource::kDefaultRoot});
    return true;
}

void BM_StartUpSounds(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setLogThreshold(LogLevel::Error);
    if (!useSource(state, "")) return;
    FileUtils& files = FileUtils::instance();
    std::vector<SoundFile> effects;
    for (const char* name : kEffects) effects.push_back({name, files.fullPathForFilename(name)});
    SoundFile music{kMusic, files.fullPathForFilename(kMusic)};
    size_t bytes = 0;
    std::vector<uint8_t> data;
    std::string error;
    for (const SoundFile& s : effects)
        if (files.readFile(s.path, data, error)) bytes += data.size();
    size_t musicBytes = files.readFile(music.path, data, error) ? data.size() : 0;

    SdlMixerAudioBackend mixer;
    if (!mixer.open()) {
        state.SkipWithError("no dummy audio device");
        return;
    }
    for (auto _ : state) {
        for (const SoundFile& s : effects) mixer.preloadEffect(s);
        mixer.preloadMusic(music);
        state.PauseTiming();
        for (const SoundFile& s : effects) mixer.unloadEffect(s);
        mixer.close();  // the only way to drop loaded music
        mixer.open();
        state.ResumeTiming();
    }
    state.counters["effect_bytes"] = static_cast<double>(bytes);
    state.counters["music_bytes_held"] = static_cast<double>(musicBytes);
    FileUtils::instance().setSource(nullptr);
}
BENCHMARK(BM_StartUpSounds)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LabelFont(benchmark::State& state) {
    setLogThreshold(LogLevel::Error);
    FontLibrary::instance().clear();
    std::string installed = FontLibrary::instance().fontFileFor("ChalkboardSE-Bold");
    if (!useSource(state, installed)) return;
    TextStyle style;
    style.fontName = "ChalkboardSE-Bold";
    style.pixelSize = 33;  // 22 points at the 1.5 content scale of a 480-pixel-wide window
    TextBitmap bitmap;
    for (auto _ : state) {
        FontLibrary::instance().clear();
        benchmark::DoNotOptimize(rasterizeText("Pens", style, bitmap));
    }
    std::vector<uint8_t> data;
    std::string error;
    std::string file = FontLibrary::instance().fontFileFor("ChalkboardSE-Bold");
    FileUtils::instance().readFile(file, data, error);
    state.counters["font_bytes_held"] = static_cast<double>(data.size());
    FontLibrary::instance().clear();
    FileUtils::instance().setSource(nullptr);
}
BENCHMARK(BM_LabelFont)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
