/*
 * Turns a string into a row of picture sprites using a character-to-picture map filled beforehand.
 * Setting a text drops the old sprites, makes the new ones while summing their widths, then places
 * them from an offset that depends on that sum. Mapping a picture later does not redraw the text
 * already shown.
 */
#include "game/minigames/MiniGameImageLabelSprite.h"

#include "engine/core/Log.h"

MiniGameImageLabelSprite* MiniGameImageLabelSprite::node() {
    return engine::createAutoreleased<MiniGameImageLabelSprite>();
}

bool MiniGameImageLabelSprite::init() {
    if (!engine::Node::init()) return false;
    setAnchorPoint({0, 0});
    return true;
}

void MiniGameImageLabelSprite::mapTextWithImageName(const std::string& character,
                                                    const std::string& picture) {
    pictures_[character] = picture;
}

void MiniGameImageLabelSprite::setTextWithSpace(const std::string& text, float spacing,
                                                int fileType, int alignment) {
    for (const auto& glyph : glyphs_) glyph->removeFromParentAndCleanup(true);
    glyphs_.clear();
    text_ = text;

    float total = 0;
    // Lookup goes byte by byte, so only pictures mapped to one-byte keys are found.
    for (char c : text) {
        std::string key(1, c);
        auto found = pictures_.find(key);
        if (found == pictures_.end()) {
            if (loggedMissing_.insert(key).second)
                ENGINE_WARN("MiniGameImageLabelSprite: no picture for '%s'", key.c_str());
            continue;
        }
        engine::Sprite* glyph = fileType == kMiniGameImageLabelSpriteFile
                                    ? engine::Sprite::create(found->second)
                                    : engine::Sprite::createWithSpriteFrameName(found->second);
        if (!glyph) continue;  // the missing picture is logged by its loader
        glyphs_.add(glyph);
        // The sum counts one spacing after each glyph, the last included. Three glyphs 10 wide
        // with spacing 2 total 36, so centring starts them at x = -18, -6 and 6.
        total += spacing + glyph->getContentSize().width;
    }

    float offset = 0;
    if (alignment == kMiniGameImageLabelSpriteAlignCenter) offset = -total / 2;
    if (alignment == kMiniGameImageLabelSpriteAlignRight) offset = -total;
    float x = offset;
    // Placing needs a second pass because the offset depends on the total of all glyphs.
    for (const auto& glyph : glyphs_) {
        glyph->setAnchorPoint({0, 0});
        glyph->setPosition(x, 0);
        addChild(glyph);
        x += spacing + glyph->getContentSize().width;
    }
}
