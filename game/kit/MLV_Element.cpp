/*
 * Builds autoreleased dirt spots; a caller must parent or retain one to keep it.
 */
#include "game/kit/MLV_Element.h"

MLV_Element* MLV_Element::spriteWithFileName(const std::string& fileName) {
    auto* spot = new MLV_Element();
    if (!spot->initWithFile(fileName)) {
        delete spot;
        return nullptr;
    }
    spot->autorelease();
    return spot;
}
