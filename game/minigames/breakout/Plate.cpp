/*
 * Loads the paddle's picture and returns an autoreleased sprite, or deletes it and returns null.
 */
#include "game/minigames/breakout/Plate.h"

Plate* Plate::create(const std::string& file) {
    auto* plate = new Plate();
    if (!plate->initWithFile(file)) {
        delete plate;
        return nullptr;
    }
    plate->autorelease();
    return plate;
}
