/*
 * Loads a prop's picture, stores its kind and returns it autoreleased, or null on failure.
 */
#include "game/minigames/breakout/PropElement.h"

PropElement* PropElement::create(const std::string& file, int kind) {
    auto* prop = new PropElement();
    if (!prop->initWithFile(file)) {
        delete prop;
        return nullptr;
    }
    prop->kind_ = kind;
    prop->autorelease();
    return prop;
}
