/*
 * Builds autoreleased bugs; one whose picture fails to load is deleted and null comes back.
 */
#include "game/kit/MLV_SpriteBugs.h"

MLV_SpriteBugs* MLV_SpriteBugs::create(const std::string& fileName) {
    auto* bug = new MLV_SpriteBugs();
    if (!bug->initWithFile(fileName)) {
        delete bug;
        return nullptr;
    }
    bug->autorelease();
    return bug;
}
