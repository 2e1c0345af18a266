#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

// Pixels in memory: RGBA8, rows top-down, straight (not premultiplied) alpha unless flagged.
// Decodes PNG and JPEG through libpng and libjpeg; writes both.
class Image : public Ref {
public:
    // Pictures larger than this are refused before any pixel is decoded.
    static constexpr int kMaxSide = 8192;
    static constexpr long kMaxPixels = 32L * 1024 * 1024;

    // PNG or JPEG, told apart by their magic bytes; logs why when the data cannot be decoded.
    static Image* createWithFileData(const uint8_t* data, size_t size);
    // The same without logging: null with the reason in `error`.
    static Image* decode(const uint8_t* data, size_t size, std::string& error);
    // Through FileUtils: a resource name (resolved once) or a full path.
    static Image* createWithFile(const std::string& nameOrPath);
    // A file already resolved: no lookup. A file that cannot be read or decoded logs one line
    // naming `name` and `path`, and counts as a missing resource.
    static Image* createWithFileAtPath(const std::string& path, const std::string& name);
    // Copies w*h*4 bytes.
    static Image* createWithRawData(const uint8_t* rgba, int w, int h, bool premultiplied);

    int width() const { return width_; }
    int height() const { return height_; }
    const uint8_t* data() const { return pixels_.data(); }
    uint8_t* data() { return pixels_.data(); }
    size_t dataSize() const { return pixels_.size(); }
    bool premultiplied() const { return premultiplied_; }

    // The pixels with premultiplied alpha (a copy when they are straight).
    std::vector<uint8_t> premultipliedPixels() const;

    // By extension (.png/.jpg/.jpeg, any case). withAlpha false writes RGB: the colour as it
    // looks over black. Writes a temporary file in the same folder and renames it into place.
    bool saveToFile(const std::string& path, bool withAlpha) const;

    static bool dimensionsAllowed(long w, long h) {
        return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
    }

    // Used by the factories; the pixels are taken over.
    bool init(std::vector<uint8_t> pixels, int w, int h, bool premultiplied);

private:
    std::vector<uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    bool premultiplied_ = false;
};

}  // namespace engine
