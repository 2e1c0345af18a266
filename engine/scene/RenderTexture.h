#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/RefPtr.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Sprite.h"

namespace engine {

class Image;

// A node holding an offscreen picture that nodes are drawn into. Its size is given in design
// points; its pixels are that size times the director's content scale, so what is drawn into
// it stays as sharp as on screen. Between begin and end, a node visited lands at its design
// point measured from the texture's lower-left corner, wherever this node itself sits.
//
// The node shows the picture through its sprite, centred on the node (anchor in the middle,
// content size w x h). Its pixels are copied aside when the app goes to the background and
// put back once a lost GL context was made again.
class RenderTexture : public Node {
public:
    // Null when the size is not positive or no framebuffer can be made.
    static RenderTexture* create(float w, float h);
    using Node::init;
    bool init(float w, float h);
    ~RenderTexture() override;
    const char* className() const override { return "RenderTexture"; }

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    // Clears the whole picture, drawing into it or not.
    void clear(float r, float g, float b, float a);
    bool isDrawing() const { return target_ && target_->isDrawing(); }

    // Shows the picture at design size w x h; takes colour, opacity and blend.
    Sprite* getSprite() const { return sprite_.get(); }
    RenderTarget* getTarget() const { return target_.get(); }

    // The pixels, rows top-down, premultiplied alpha (auto-released).
    Image* newImage();
    // PNG or JPEG by extension; a relative name goes into the writable directory. Without
    // alpha the picture is written as RGB.
    bool saveToFile(const std::string& path, bool withAlpha = true);

    void draw(Renderer& renderer, const Affine& toWorld) override;

private:
    void willEnterBackground();
    void comeToForeground();

    RefPtr<RenderTarget> target_;
    RefPtr<Sprite> sprite_;
    // GL context the target's objects belong to; a reload is due when the renderer's moves on.
    unsigned contextGeneration_ = 0;
};

}  // namespace engine
