/*
 * Builds a pen picture from a table of sprite frames and recolours it afterwards. The node takes
 * the size of its largest layers, and the sprites become its children in table order. Each layer
 * keeps the tint role the table gave it, and the colour setters pick their sprites by that role,
 * so a call that fits no layer changes nothing.
 */
#include "game/draw/DrawPenIcon.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace QuilloDraw {

namespace {
struct LayerSpec {
    const char* frame;
    DrawPenIcon::Tint tint;
    bool glow;
};
// Slots past `count` stay zeroed, with a null frame, so loops must stop at `count`.
struct IconSpec {
    LayerSpec layers[3];
    int count;
};
// Per pen type, bottom layer first.
const IconSpec kIcons[] = {
    {{{"draw_qbicd.png", DrawPenIcon::kMain, false}, {"draw_qbic.png", DrawPenIcon::kNone, false}},
     2},
    {{{"draw_ygbicd.png", DrawPenIcon::kMain, false},
      {"draw_ygbic.png", DrawPenIcon::kNone, false},
      {"draw_ygbicg.png", DrawPenIcon::kMain, true}},
     3},
    {{{"draw_ssicd1.png", DrawPenIcon::kOutside, false},
      {"draw_ssicd2.png", DrawPenIcon::kInside, false},
      {"draw_ssic.png", DrawPenIcon::kNone, false}},
     3},
    {{{"draw_fbicd.png", DrawPenIcon::kMain, false}, {"draw_fbic.png", DrawPenIcon::kNone, false}},
     2},
    {{{"draw_sbic.png", DrawPenIcon::kNone, false}}, 1},
};
}  // namespace

DrawPenIcon* DrawPenIcon::create(int penType) {
    auto* icon = new DrawPenIcon();
    if (!icon->initWithPenType(penType)) {
        delete icon;
        return nullptr;
    }
    icon->autorelease();
    return icon;
}

bool DrawPenIcon::initWithPenType(int penType) {
    if (!Node::init()) return false;
    if (penType < 0 || penType >= static_cast<int>(std::size(kIcons))) {
        ENGINE_ERROR("pen icon: no pen type %d", penType);
        return false;
    }
    penType_ = penType;
    const IconSpec& icon = kIcons[penType];
    // The first pass finds the largest width and height, the second centres the layers in them:
    // frames of 40x60 and 50x30 give a 50x60 node with both layers at (25, 30).
    engine::Size size;
    for (int i = 0; i < icon.count; ++i) {
        engine::Sprite* s = engine::Sprite::createWithSpriteFrameName(icon.layers[i].frame);
        if (!s) return false;  // the frame cache logged it
        engine::Size c = s->getContentSize();
        size = engine::Size(std::max(size.width, c.width), std::max(size.height, c.height));
        layers_.push_back({s, icon.layers[i].tint});
        if (icon.layers[i].glow) glow_ = s;
    }
    setContentSize(size);
    setAnchorPoint({0.5f, 0.5f});
    for (Layer& l : layers_) {
        l.sprite->setPosition(size.width / 2, size.height / 2);
        addChild(l.sprite);
    }
    return true;
}

void DrawPenIcon::setPenColor(engine::Color3B color) {
    for (Layer& l : layers_)
        if (l.tint == kMain) l.sprite->setColor(color);
}

void DrawPenIcon::setDoubleColor(engine::Color3B outside, engine::Color3B inside) {
    for (Layer& l : layers_) {
        if (l.tint == kOutside) l.sprite->setColor(outside);
        if (l.tint == kInside) l.sprite->setColor(inside);
    }
}

void DrawPenIcon::setIconScale(float scale, float glowScale) {
    setScale(scale);
    // The glow is a child, so its own scale is multiplied by the icon's; dividing first cancels
    // that. With scale 0.82 and glowScale 0.58 it gets about 0.707, which shows as 0.58. Without a
    // glowScale, or with a scale of zero, it takes 1 and follows the icon.
    if (glow_) glow_->setScale(glowScale > 0 && scale != 0 ? glowScale / scale : 1);
}

std::vector<engine::Sprite*> DrawPenIcon::spritesTinted(Tint tint) const {
    std::vector<engine::Sprite*> out;
    for (const Layer& l : layers_)
        if (l.tint == tint) out.push_back(l.sprite);
    return out;
}

}  // namespace QuilloDraw
