#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

// A layer that takes the back and menu keys: back asks the host for its exit dialog, menu does
// nothing.
class ZRKeyPadScence : public engine::Layer {
public:
    static ZRKeyPadScence* create() { return engine::createAutoreleased<ZRKeyPadScence>(); }
    bool init() override;
    const char* className() const override { return "ZRKeyPadScence"; }
    void keyBackClicked() override;
    void keyMenuClicked() override {}
};

// A full-window background picture that covers the window whatever its aspect ratio.
class ZRBgLayer : public engine::Layer {
public:
    static ZRBgLayer* layerWithFile(const std::string& fileName);
    static ZRBgLayer* layerWithTexture(engine::Texture* texture);
    virtual bool initWithFile(const std::string& fileName);
    virtual bool initWithTexture(engine::Texture* texture);
    const char* className() const override { return "ZRBgLayer"; }

    void setBackground(const std::string& fileName);
    void setBackground(engine::Texture* texture);
    engine::Texture* getBackgroundTexture() const;

private:
    engine::Sprite* background_ = nullptr;  // a child while attached
};
