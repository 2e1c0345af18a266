#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

class Image;

// A GL texture with premultiplied alpha, and what it needs to be made again after the GL
// context was lost: the file it came from, or a copy of its pixels.
class Texture : public Ref {
public:
    enum class Format { RGBA8, Alpha8 };

    // Uploads premultiplied; keeps a copy of the pixels for reload.
    static Texture* createWithImage(Image* image);
    // Decodes a picture by resource name (resolved once) or full path; reload decodes the file
    // again.
    static Texture* createWithFile(const std::string& nameOrPath);
    // A picture already resolved to `path`; `name` is what its log lines call it.
    static Texture* createWithFileAtPath(const std::string& path, const std::string& name);
    // 8-bit coverage (text), drawn with the alpha-texture program.
    static Texture* createWithAlphaData(const uint8_t* coverage, int w, int h);
    // Transparent RGBA of a pixel size: the colour buffer of a render target.
    static Texture* createEmpty(int w, int h);

    ~Texture() override;

    unsigned glName() const { return glName_; }
    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }
    // One texture pixel is one design point.
    Size contentSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    bool hasPremultipliedAlpha() const { return true; }
    Format format() const { return format_; }

    // GL enums (GL_LINEAR, GL_CLAMP_TO_EDGE, GL_REPEAT...). Repeat on a non-power-of-two
    // texture where the GL cannot do it logs once and clamps.
    void setTexParameters(unsigned minFilter, unsigned magFilter, unsigned wrapS, unsigned wrapT);
    unsigned wrapS() const { return wrapS_; }
    unsigned wrapT() const { return wrapT_; }

    // Re-creates the GL texture from its source after a lost context.
    bool reload();
    // Empty for textures not made from a file.
    const std::string& sourcePath() const { return sourcePath_; }
    // Makes `image` (same size) what reload restores, e.g. a render target's contents read
    // back before the app goes to the background. False + log when the size differs.
    bool keepForReload(Image* image);
    // Replaces the GL pixels (same size); a copy kept for reload follows, a file stays the source.
    bool updatePixels(const uint8_t* premultipliedRgba);

private:
    enum class Source { File, Pixels, Blank };

    // Makes the GL texture from `data` (null: cleared). On failure it logs the reason, or,
    // given `whyNot`, leaves the reason there for a caller that names the picture itself.
    bool upload(const uint8_t* data, std::string* whyNot = nullptr);
    void applyParameters();

    unsigned glName_ = 0;
    unsigned generation_ = 0;
    int width_ = 0;
    int height_ = 0;
    Format format_ = Format::RGBA8;
    Source source_ = Source::Blank;
    std::string sourcePath_;
    std::vector<uint8_t> pixels_;  // premultiplied copy when the source is Pixels
    unsigned minFilter_, magFilter_, wrapS_, wrapT_;
    bool warnedNpot_ = false;

    Texture();
};

}  // namespace engine
