#pragma once

#include <string>

#include "engine/core/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

class SpriteFrame;

// A textured quad. Setting a texture keeps the texture rectangle (a sprite that had no
// texture takes the whole new one); pictures swapped at run time are made the same size.
// Opacity and colour tint apply to the sprite itself, not to its children.
class Sprite : public Node {
public:
    static Sprite* create();                         // no picture; content size zero until set
    static Sprite* create(const std::string& file);  // null when the picture cannot be loaded
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Looks the frame up in the sprite-frame cache; null when it is unknown.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithFile(const std::string& file, const Rect& rect);
    bool initWithTexture(Texture* texture);
    bool initWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithSpriteFrameName(const std::string& name);
    const char* className() const override { return "Sprite"; }

    virtual void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_.get(); }
    // Content size follows the rectangle (unless an untrimmed size is given).
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }

    // Texture, rectangle, offset and size of a frame at once.
    virtual void setDisplayFrame(SpriteFrame* frame);
    bool isFrameDisplayed(SpriteFrame* frame) const;
    SpriteFrame* displayFrame() const;

    void setFlipX(bool flip);
    void setFlipY(bool flip);
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    void setBlendFunc(const BlendFunc& b) { blend_ = b; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    bool cascadesOpacity() const override { return false; }

    // The file the texture was loaded from, when it came from one (for finding nodes).
    const std::string& textureFile() const;

    void draw(Renderer& renderer, const Affine& toWorld) override;
    // The quad in the sprite's own space (before the node transform), for subclasses.
    Quad localQuad() const;

protected:
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rectRotated_ = false;
    Vec2 offsetPosition_;  // lower-left of the drawn rect inside the content box
    Vec2 unflippedOffset_;
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_ = blend::kOver;

    void updateOffset(const Vec2& frameOffset);
    void fillLocalQuad(Quad& q) const;
    void fillTexCoords(Quad& q) const;
};

}  // namespace engine
