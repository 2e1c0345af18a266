// libFuzzer entry: any bytes as the strings file (en.txt) load into the word table without a
// crash, and every lookup gives either a stored value or the word itself.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/assets/FileUtils.h"
#include "game/app/ZRLanguages.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet();
    static const bool ready = [] {
        engine::FileUtils::instance().setSearchPaths({fuzz::scratchFolder()});
        return true;
    }();
    (void)ready;
    fuzz::writeScratch(fuzz::scratchFolder() + "en.txt", data, size);
    ZRSupports::ZRLanguages* table = ZRSupports::ZRLanguages::curLanguages();
    table->resetCurrentLanguage();
    for (const char* word : {"Pencil", "Highlighter", "Two-color pen", "Chalk", "Stamp", ""}) {
        const std::string& value = table->valueForString(word);
        if (value.find('"') != std::string::npos || value.find(';') != std::string::npos)
            __builtin_trap();  // quotes and semicolons never reach a value
    }
    return 0;
}
