#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace QuilloDraw {

// The picture of one pen kind: a stack of sprite frames centred on each other (later ones on
// top), some of them tinted with the pen's colours. The top bar's pen button and the pens
// menu's type buttons show it.
class DrawPenIcon : public engine::Node {
public:
    enum Tint { kNone, kMain, kOutside, kInside };

    // Null for a pen type outside 0-4 or when a frame is missing.
    static DrawPenIcon* create(int penType);
    bool initWithPenType(int penType);
    const char* className() const override { return "DrawPenIcon"; }

    int getPenType() const { return penType_; }
    // Tints the main-colour layers (pencil, highlighter, chalk).
    void setPenColor(engine::Color3B color);
    // Tints the two layers of the two-colour pen.
    void setDoubleColor(engine::Color3B outside, engine::Color3B inside);
    // Scales the icon; the highlighter's glow layer keeps `glowScale` on screen when given.
    void setIconScale(float scale, float glowScale = 0);

    // The layers of a tint, bottom first.
    std::vector<engine::Sprite*> spritesTinted(Tint tint) const;
    engine::Sprite* getGlowSprite() const { return glow_; }

private:
    struct Layer {
        engine::Sprite* sprite;  // a child
        Tint tint;
    };
    int penType_ = -1;
    std::vector<Layer> layers_;
    engine::Sprite* glow_ = nullptr;  // a child for the highlighter
};

}  // namespace QuilloDraw
