/*
 * Makes a shell sprite from a picture file, or null if loading fails.
 */
#include "game/minigames/fishing/ShellTag.h"

ShellTag* ShellTag::create(const std::string& file) {
    auto* shell = new ShellTag();
    if (!shell->initWithFile(file)) {
        delete shell;
        return nullptr;
    }
    shell->autorelease();
    return shell;
}
