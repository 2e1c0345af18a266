#pragma once

#include <string>

#include "engine/scene/Sprite.h"

// A dirt spot (stain, drop, scale, soap mark) that carries its own level state, so a level can
// walk its dirt layer and ask each spot whether it still needs cleaning.
class MLV_Element : public engine::Sprite {
public:
    // Null (and one log line from the texture cache) when the picture cannot be loaded.
    static MLV_Element* spriteWithFileName(const std::string& fileName);
    const char* className() const override { return "MLV_Element"; }

    // Still dirty and counted as work left; cleared when its removal starts, before any fade.
    void setShow(bool s) { show = s; }
    bool getShow() const { return show; }
    // An overlay (foam, detergent, a wet mark) is already attached; each spot gets one.
    void setHaveChild(bool h) { haveChild = h; }
    bool getHaveChild() const { return haveChild; }

protected:
    MLV_Element() = default;

    bool show = true;
    bool haveChild = false;
};
