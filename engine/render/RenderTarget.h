#pragma once

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Texture.h"

namespace engine {

class Image;

// An offscreen colour buffer (a framebuffer object over a texture) that the renderer can draw
// into: the GL half of a render texture. Between begin and end, design point (x, y) lands at
// the texture's point (x, y) from its lower-left corner. The texture's rows are bottom-up, so
// a sprite showing it flips v. Its pixels survive a lost context when saved beforehand.
class RenderTarget : public Ref {
public:
    // pixelW x pixelH pixels showing designW x designH design points, cleared transparent.
    static RenderTarget* create(int pixelW, int pixelH, float designW, float designH);
    ~RenderTarget() override;

    Texture* texture() const { return texture_.get(); }
    unsigned framebuffer() const { return fbo_; }
    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }
    Size designSize() const { return designSize_; }

    void begin();
    void beginWithClear(const Color4F& c);
    void end();
    bool isDrawing() const { return drawing_; }
    // Clears the whole target, drawing into it or not.
    void clear(const Color4F& c);

    // The pixels, top-down rows, premultiplied.
    Image* newImage();

    // Keeps a copy of the pixels so reload brings them back; call before the context goes.
    bool saveContents();
    // In a new context: a texture and framebuffer again, with the saved pixels (or clear).
    bool reload();

    bool init(int pixelW, int pixelH, float designW, float designH);

private:
    bool makeFramebuffer();

    RefPtr<Texture> texture_;
    unsigned fbo_ = 0;
    unsigned generation_ = 0;
    int width_ = 0;
    int height_ = 0;
    Size designSize_;
    bool drawing_ = false;
};

}  // namespace engine
