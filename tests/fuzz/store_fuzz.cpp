// libFuzzer entry: any bytes as the store file. Opening it never crashes and always leaves a
// store backed by a file (a damaged one set aside); a key flushed then survives a restart, so
// no input leaves the player unable to save.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/store/UserDefaults.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet();
    const std::string folder = fuzz::scratchFolder() + "store/";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    const std::string file = folder + "UserDefault.sqlite";
    fuzz::writeScratch(file, data, size);

    engine::UserDefaults store;
    if (!store.open(file) || !store.isOpen()) __builtin_trap();
    (void)store.getIntegerForKey("LevelIndexCarIn");
    (void)store.getStringForKey("F_GAME_COIN");
    (void)store.keys();
    store.setBoolForKey("LEVEL_1_PASSED", true);
    store.setIntegerForKey("F_GAME_COIN", 42);
    if (!store.flush()) __builtin_trap();
    store.close();
    if (!store.open(file) || !store.getBoolForKey("LEVEL_1_PASSED") ||
        store.getIntegerForKey("F_GAME_COIN") != 42)
        __builtin_trap();
    store.close();
    return 0;
}
