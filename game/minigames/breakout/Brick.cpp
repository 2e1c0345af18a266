/*
 * Builds a brick from its picture, deleting it on failure and otherwise returning it autoreleased.
 */
#include "game/minigames/breakout/Brick.h"

Brick* Brick::create(const std::string& file) {
    auto* brick = new Brick();
    if (!brick->initWithFile(file)) {
        delete brick;
        return nullptr;
    }
    brick->autorelease();
    return brick;
}
