#pragma once

#include "engine/core/Color.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

namespace QuilloDraw {

// Draws a child sprite (a menu title) with an outline and a drop shadow. Both are rendered
// into render textures from the sprite's silhouette, so they follow its shape; they are
// rebuilt by reload(), which the setters call when a value changes (the menus call it after
// changing the label's text).
class QNSticker : public engine::Sprite {
public:
    // The outline is the silhouette stamped this many times around a circle.
    static constexpr int kBorderSteps = 18;

    static QNSticker* create(engine::Sprite* sprite, float borderWidth,
                             const engine::Color4F& borderColor, const engine::Size& shadowOffset,
                             const engine::Color4F& shadowColor);
    const char* className() const override { return "QNSticker"; }

    virtual bool initWithSprite(engine::Sprite* sprite, float borderWidth,
                                const engine::Color4F& borderColor,
                                const engine::Size& shadowOffset,
                                const engine::Color4F& shadowColor);
    virtual engine::Sprite* getSprite() const { return sprite_.get(); }
    virtual void setSprite(engine::Sprite* sprite);
    virtual float getBorderWidth() const { return borderWidth_; }
    virtual void setBorderWidth(float width);
    virtual engine::Color4F getBorderColor() const { return borderColor_; }
    virtual void setBorderColor(const engine::Color4F& color);
    virtual engine::Size getShadowOffset() const { return shadowOffset_; }
    virtual void setShadowOffset(const engine::Size& offset);
    virtual engine::Color4F getShadowColor() const { return shadowColor_; }
    virtual void setShadowColor(const engine::Color4F& color);

    // Sets the colour on the sticker, its sprite and the outline and shadow pictures.
    void setColor(const engine::Color3B& color) override;

    void reload();

    engine::RenderTexture* getBorderTexture() const { return border_.get(); }
    engine::RenderTexture* getShadowTexture() const { return shadow_.get(); }

private:
    engine::RefPtr<engine::Sprite> sprite_;
    float borderWidth_ = 0;
    engine::Color4F borderColor_;
    engine::Size shadowOffset_;
    engine::Color4F shadowColor_;
    engine::RefPtr<engine::RenderTexture> border_, shadow_;
};

}  // namespace QuilloDraw
