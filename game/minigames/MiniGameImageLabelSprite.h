#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/core/RefArray.h"
#include "engine/scene/Sprite.h"

// Where a label's glyph pictures come from: 0 files, any other value sprite-frame names.
enum MiniGameImageLabelSpriteFileType {
    kMiniGameImageLabelSpriteFile = 0,
    kMiniGameImageLabelSpriteFrame = 1,
};

enum MiniGameImageLabelSpriteTextAlignment {
    kMiniGameImageLabelSpriteAlignLeft = 0,
    kMiniGameImageLabelSpriteAlignCenter = 1,
    kMiniGameImageLabelSpriteAlignRight = 2,
};

// Text drawn as one picture per character (the digit glyphs of the mini-games). The label's
// anchor is its lower-left corner; alignment shifts the glyphs about its position.
class MiniGameImageLabelSprite : public engine::Node {
public:
    static MiniGameImageLabelSprite* node();
    bool init() override;
    const char* className() const override { return "MiniGameImageLabelSprite"; }
    LayoutRole layoutRole() const override { return LayoutRole::Text; }

    // The picture drawn for one character.
    void mapTextWithImageName(const std::string& character, const std::string& picture);
    // Replaces the glyphs. A character with no picture mapped is skipped and logged once.
    void setTextWithSpace(const std::string& text, float spacing, int fileType, int alignment);

    const std::string& getText() const { return text_; }
    const engine::RefArray<engine::Sprite>& getGlyphs() const { return glyphs_; }

private:
    engine::RefArray<engine::Sprite> glyphs_;
    std::map<std::string, std::string> pictures_;
    std::set<std::string> loggedMissing_;
    std::string text_;
};
