// libFuzzer entry: the settings file and the command line. The input is split at its first
// NUL byte: before it the key=value file, after it the arguments (separated by NULs). Reading
// either never crashes, and every typed read gives a value or its fallback.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Settings.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet();
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t split = input.find('\0');
    std::string file = input.substr(0, split);
    std::vector<std::string> args = {"carekids"};
    if (split != std::string::npos) {
        size_t at = split + 1;
        while (at <= input.size()) {
            size_t end = input.find('\0', at);
            args.push_back(
                input.substr(at, end == std::string::npos ? std::string::npos : end - at));
            if (end == std::string::npos) break;
            at = end + 1;
        }
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());

    engine::Settings settings;
    std::string path = fuzz::scratchFolder() + "settings.txt";
    fuzz::writeScratch(path, reinterpret_cast<const uint8_t*>(file.data()), file.size());
    settings.loadFile(path);
    std::vector<std::string> rest = settings.loadArgs(static_cast<int>(argv.size()), argv.data());
    if (rest.size() >= argv.size()) __builtin_trap();  // the program name is never taken
    for (const char* key : {"art", "net.timeout", "net.maxBodyBytes", "width", "height", "fps"}) {
        (void)settings.getString(key);
        (void)settings.getInt(key, -7);
        (void)settings.getBool(key, true);
        double d = settings.getDouble(key, 0.5);
        (void)std::isnan(d);
    }
    return 0;
}
