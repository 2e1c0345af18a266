/*
 * Loads a bubble's picture and returns it autoreleased, or null after deleting it.
 */
#include "game/minigames/fishing/BubbleTag.h"

BubbleTag* BubbleTag::create(const std::string& file) {
    auto* bubble = new BubbleTag();
    if (!bubble->initWithFile(file)) {
        delete bubble;
        return nullptr;
    }
    bubble->autorelease();
    return bubble;
}
