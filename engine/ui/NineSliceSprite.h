#pragma once

#include <string>

#include "engine/core/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

// Widths of the border strips of a nine-slice picture, in picture pixels.
struct Insets {
    float left = 0, top = 0, right = 0, bottom = 0;
};

// A picture cut into a 3 x 3 grid: the corners keep their size, the edges stretch along one
// axis and the centre along both, so the picture can take any size without blurring its border.
// Without given insets each border is a third of the picture's side. Its natural (and default)
// size is the picture's; a smaller size than the two borders shrinks the borders in proportion.
// Colour and opacity tint the picture itself, as on a sprite; children draw over it.
class NineSliceSprite : public Node {
public:
    // Null (with a log line) when the picture or frame cannot be found.
    static NineSliceSprite* create(const std::string& file);
    static NineSliceSprite* create(const std::string& file, const Insets& insets);
    static NineSliceSprite* createWithSpriteFrameName(const std::string& name);
    static NineSliceSprite* createWithSpriteFrameName(const std::string& name,
                                                      const Insets& insets);
    static NineSliceSprite* createWithSpriteFrame(SpriteFrame* frame);
    static NineSliceSprite* createWithSpriteFrame(SpriteFrame* frame, const Insets& insets);

    bool initWithSpriteFrame(SpriteFrame* frame, const Insets* insets);
    const char* className() const override { return "NineSliceSprite"; }

    // Swaps the picture, keeping the current size; insets go back to the default thirds.
    bool setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    void setInsets(const Insets& insets);
    const Insets& getInsets() const { return insets_; }
    // The picture's own size.
    Size getOriginalSize() const { return frame_ ? frame_->getRect().size : Size(); }
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return contentSize_; }

    bool cascadesOpacity() const override { return false; }
    void setBlendFunc(const BlendFunc& b) { blend_ = b; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    void draw(Renderer& renderer, const Affine& toWorld) override;

private:
    static Insets defaultInsets(const Size& picture);
    // Texture coordinates of a point of the picture (origin bottom-left, picture pixels).
    void textureCoord(float px, float py, float& u, float& v) const;

    RefPtr<SpriteFrame> frame_;
    Insets insets_;
    BlendFunc blend_ = blend::kOver;
};

}  // namespace engine
