/*
 * Loads a fish's picture and returns it autoreleased, or null on failure.
 */
#include "game/minigames/fishing/FishTag.h"

FishTag* FishTag::create(const std::string& file) {
    auto* fish = new FishTag();
    if (!fish->initWithFile(file)) {
        delete fish;
        return nullptr;
    }
    fish->autorelease();
    return fish;
}
