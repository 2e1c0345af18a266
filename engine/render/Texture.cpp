/*
 * Creates GL textures from images, files, coverage bytes or nothing, and can rebuild them after
 * the GL context is lost. Each create function records the size and where the pixels come from,
 * then goes through upload, which makes the GL name and applies filter and wrap. reload follows
 * the recorded source to fill a new name. A name counts as live only while its stored generation
 * matches the renderer's, and GL work runs inside a MainGL hold, which may nest because holds are
 * counted.
 */
#include "engine/render/Texture.h"

#include <GLES2/gl2.h>

#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// A power of two shares no bits with the number below it: 256 & 255 is 0, while 300 & 299 is 296.
bool isPowerOfTwo(int v) {
    return v > 0 && (v & (v - 1)) == 0;
}

bool isMipmapFilter(unsigned f) {
    return f == GL_NEAREST_MIPMAP_NEAREST || f == GL_LINEAR_MIPMAP_NEAREST ||
           f == GL_NEAREST_MIPMAP_LINEAR || f == GL_LINEAR_MIPMAP_LINEAR;
}

bool sizeAllowed(int w, int h) {
    int limit = Renderer::instance().caps().maxTextureSize;
    return w > 0 && h > 0 && w <= limit && h <= limit;
}

}  // namespace

// GL's own defaults are a mipmapped minifying filter and repeat wrap, under which a texture
// without mipmaps is incomplete and samples as black.
Texture::Texture()
    : minFilter_(GL_LINEAR),
      magFilter_(GL_LINEAR),
      wrapS_(GL_CLAMP_TO_EDGE),
      wrapT_(GL_CLAMP_TO_EDGE) {}

Texture::~Texture() {
    Renderer& r = Renderer::instance();
    MainGL gl;
    // A name from a lost context may already belong to another texture of the new one.
    if (glName_ && generation_ == r.contextGeneration() && r.ready()) {
        // The renderer hears of it before the delete, while draws queued with this name can still
        // go out and before GL can hand the same name to a new texture.
        r.textureDeleted(glName_);
        GLuint name = glName_;
        glDeleteTextures(1, &name);
    }
}

Texture* Texture::createWithImage(Image* image) {
    if (!image) {
        ENGINE_ERROR("texture: no image given");
        return nullptr;
    }
    Texture* t = new Texture();
    t->width_ = image->width();
    t->height_ = image->height();
    t->source_ = Source::Pixels;
    // The copy stays with the texture, since reload has no file to return to.
    t->pixels_ = image->premultipliedPixels();
    if (!t->upload(t->pixels_.data())) {
        // Nothing else holds the object yet, so it is deleted directly rather than autoreleased.
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

Texture* Texture::createWithFile(const std::string& nameOrPath) {
    std::string path = FileUtils::instance().resolve("picture", nameOrPath);
    if (path.empty()) return nullptr;
    return createWithFileAtPath(path, nameOrPath);
}

Texture* Texture::createWithFileAtPath(const std::string& path, const std::string& name) {
    Image* image = Image::createWithFileAtPath(path, name);  // logs when it fails
    if (!image) return nullptr;
    Texture* t = new Texture();
    t->width_ = image->width();
    t->height_ = image->height();
    t->source_ = Source::File;
    t->sourcePath_ = path;
    // These pixels live only until the upload is done; reload decodes the file again, which saves
    // keeping a copy in memory.
    std::vector<uint8_t> pixels = image->premultipliedPixels();
    std::string whyNot;
    if (!t->upload(pixels.data(), &whyNot)) {
        // Decoded but not usable: the game is as short of it as of a missing file.
        logUnusableResource("picture", name, path, whyNot);
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

Texture* Texture::createWithAlphaData(const uint8_t* coverage, int w, int h) {
    if (!coverage || !Image::dimensionsAllowed(w, h)) {
        ENGINE_ERROR("texture: cannot make a %d x %d coverage texture", w, h);
        return nullptr;
    }
    Texture* t = new Texture();
    t->width_ = w;
    t->height_ = h;
    t->format_ = Format::Alpha8;
    t->source_ = Source::Pixels;
    // One byte per pixel, rows tightly packed. The cast comes first so that the product is
    // computed in size_t rather than int.
    t->pixels_.assign(coverage, coverage + static_cast<size_t>(w) * h);
    if (!t->upload(t->pixels_.data())) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

Texture* Texture::createEmpty(int w, int h) {
    if (!Image::dimensionsAllowed(w, h)) {
        ENGINE_ERROR("texture: cannot make an empty %d x %d texture", w, h);
        return nullptr;
    }
    Texture* t = new Texture();
    t->width_ = w;
    t->height_ = h;
    t->source_ = Source::Blank;
    if (!t->upload(nullptr)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

bool Texture::upload(const uint8_t* data, std::string* whyNot) {
    MainGL gl;
    // The reason names the size; it is only put together when an upload fails.
    auto fail = [this, whyNot](const char* before, const std::string& after) {
        // With a 300 x 200 texture the last call below gives "cannot upload 300 x 200 pixels". A
        // caller that passes whyNot does the logging itself.
        std::string reason =
            before + std::to_string(width_) + " x " + std::to_string(height_) + after;
        if (whyNot)
            *whyNot = reason;
        else
            ENGINE_ERROR("texture: %s", reason.c_str());
        return false;
    };
    Renderer& r = Renderer::instance();
    if (!r.ready()) {
        return fail("no GL context to upload ", " pixels to");
    }
    if (!sizeAllowed(width_, height_)) {
        return fail("", " exceeds the GL's limit of " + std::to_string(r.caps().maxTextureSize));
    }
    std::vector<uint8_t> zeros;
    size_t bytesPerPixel = format_ == Format::Alpha8 ? 1 : 4;
    if (!data) {
        // GL ES leaves a texture made without data undefined; a render target starts clear.
        zeros.assign(static_cast<size_t>(width_) * height_ * bytesPerPixel, 0);
        data = zeros.data();
    }
    // Errors left by earlier GL calls are drained here, so the check after glTexImage2D sees only
    // those raised by this upload.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    r.bindTexture(name);
    // With GL's default alignment of 4, a 5-pixel-wide Alpha8 row would be read as 8 bytes and the
    // picture would skew.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL ES 2.0 wants the internal format and the data format to be the same, so one value serves
    // for both.
    GLenum format = format_ == Format::Alpha8 ? GL_ALPHA : GL_RGBA;
    glTexImage2D(GL_TEXTURE_2D, 0, format, width_, height_, 0, format, GL_UNSIGNED_BYTE, data);
    if (glGetError() != GL_NO_ERROR) {
        r.textureDeleted(name);
        glDeleteTextures(1, &name);
        return fail("cannot upload ", " pixels");
    }
    // The name is stored only once GL has accepted the pixels. applyParameters needs both the name
    // and its generation, and builds mipmaps from the level just filled, so it comes last.
    glName_ = name;
    generation_ = r.contextGeneration();
    applyParameters();
    return true;
}

void Texture::setTexParameters(unsigned minFilter, unsigned magFilter, unsigned wrapS,
                               unsigned wrapT) {
    minFilter_ = minFilter;
    magFilter_ = magFilter;
    wrapS_ = wrapS;
    wrapT_ = wrapT;
    applyParameters();
}

// Sends the stored filter and wrap to GL, toned down where this GL cannot honour them for the
// texture's size. Without a live name it does nothing; the values stay stored and the next
// successful upload applies them.
void Texture::applyParameters() {
    Renderer& r = Renderer::instance();
    MainGL gl;
    if (!glName_ || generation_ != r.contextGeneration() || !r.ready()) return;
    bool pot = isPowerOfTwo(width_) && isPowerOfTwo(height_);
    bool fullNpot = pot || r.caps().npotRepeat;
    // The fallbacks change these locals only, so the members still hold what was asked for and a
    // later reload decides afresh from the caps of that time.
    unsigned wrapS = wrapS_, wrapT = wrapT_, minFilter = minFilter_;
    if (!fullNpot && (wrapS != GL_CLAMP_TO_EDGE || wrapT != GL_CLAMP_TO_EDGE)) {
        if (!warnedNpot_)
            ENGINE_WARN("texture %s (%d x %d): this GL repeats only power-of-two sizes; clamping",
                        sourcePath_.empty() ? "from memory" : sourcePath_.c_str(), width_, height_);
        warnedNpot_ = true;
        wrapS = wrapT = GL_CLAMP_TO_EDGE;
    }
    // A 300 x 256 texture without npotRepeat ends up with GL_LINEAR, and the mipmap step at the
    // end is then skipped too.
    if (isMipmapFilter(minFilter) && !fullNpot) minFilter = GL_LINEAR;
    // Queued draws with this texture must keep the parameters they were queued with.
    r.textureChanging(glName_);
    r.bindTexture(glName_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter_));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrapT));
    if (isMipmapFilter(minFilter)) glGenerateMipmap(GL_TEXTURE_2D);
}

// Drops the old name, deleting it only if it belongs to the current context, and uploads again
// from the recorded source. On failure the texture is left with name 0, which the other methods
// treat as not live.
bool Texture::reload() {
    Renderer& r = Renderer::instance();
    MainGL gl;
    if (glName_ && generation_ == r.contextGeneration() && r.ready()) {
        r.textureDeleted(glName_);
        GLuint old = glName_;
        glDeleteTextures(1, &old);
    }
    glName_ = 0;
    switch (source_) {
        case Source::File: {
            Image* image = Image::createWithFileAtPath(sourcePath_, sourcePath_);  // logs
            if (!image) return false;
            // upload reads width_ x height_ pixels from the buffer, so a smaller picture would be
            // read past its end.
            if (image->width() != width_ || image->height() != height_) {
                ENGINE_ERROR("texture %s changed size on reload (%d x %d, was %d x %d)",
                             sourcePath_.c_str(), image->width(), image->height(), width_, height_);
                return false;
            }
            std::vector<uint8_t> pixels = image->premultipliedPixels();
            std::string whyNot;
            if (upload(pixels.data(), &whyNot)) return true;
            logUnusableResource("picture", sourcePath_, sourcePath_, whyNot);
            return false;
        }
        case Source::Pixels:
            return upload(pixels_.data());
        case Source::Blank:
            return upload(nullptr);
    }
    return false;
}

// Makes the given picture the one reload restores, in place of the file or blank content. What GL
// holds now is not touched. The size must match because reload uploads these bytes with the stored
// width and height.
bool Texture::keepForReload(Image* image) {
    if (!image || format_ != Format::RGBA8 || image->width() != width_ ||
        image->height() != height_) {
        ENGINE_ERROR("texture: the picture kept for reload must be %d x %d RGBA", width_, height_);
        return false;
    }
    source_ = Source::Pixels;
    pixels_ = image->premultipliedPixels();
    return true;
}

// Replaces the whole picture under the same GL name. The buffer must hold width x height pixels in
// the texture's own format: 4 bytes each for RGBA8, 1 for Alpha8.
bool Texture::updatePixels(const uint8_t* premultipliedRgba) {
    Renderer& r = Renderer::instance();
    MainGL gl;
    if (!premultipliedRgba || !glName_ || generation_ != r.contextGeneration() || !r.ready()) {
        ENGINE_ERROR("texture: cannot update pixels of a texture without a live GL name");
        return false;
    }
    // Draws already queued should show the old pixels, so they go out before the content changes.
    r.textureChanging(glName_);
    r.bindTexture(glName_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLenum format = format_ == Format::Alpha8 ? GL_ALPHA : GL_RGBA;
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, format, GL_UNSIGNED_BYTE,
                    premultipliedRgba);
    // The kept copy follows the update so that reload brings back the new pixels. For a File or
    // Blank source, reload returns to the file or to zeros.
    if (source_ == Source::Pixels) {
        size_t bytes = static_cast<size_t>(width_) * height_ * (format_ == Format::Alpha8 ? 1 : 4);
        pixels_.assign(premultipliedRgba, premultipliedRgba + bytes);
    }
    return true;
}

}  // namespace engine
