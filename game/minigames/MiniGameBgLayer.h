#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

// A mini-game background: one picture at the window's centre, scaled to fill the window.
class MiniGameBgLayer : public engine::Layer {
public:
    // Null (logged) when the picture cannot be loaded.
    static MiniGameBgLayer* layerWithFile(const std::string& path);
    static MiniGameBgLayer* layerWithTexture(engine::Texture* texture);
    bool initWithTexture(engine::Texture* texture);
    const char* className() const override { return "MiniGameBgLayer"; }

    void setBackground(const std::string& path);
    void setBackground(engine::Texture* texture);
    engine::Texture* getBackgroundTexture() const;

private:
    engine::Sprite* background_ = nullptr;  // a child while attached
};
