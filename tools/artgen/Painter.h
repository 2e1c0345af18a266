#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/artgen/Manifest.h"

namespace artgen {

// Straight-alpha RGBA pixels, rows top-down, as engine::Image takes them.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Bitmap() = default;
    Bitmap(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
    // Copies `src` with its top-left corner at (x, y), replacing what was there.
    void blit(const Bitmap& src, int x, int y);
};

// Renders labels with the engine's text module, in a bold sans font.
class LabelFont {
public:
    LabelFont();

    bool ok() const { return !file_.empty(); }
    const std::string& file() const { return file_; }
    // Coverage (0-255) of `text` at `pixelSize`, lines centred, one row per line break; width
    // and height are set to the mask's size.
    std::vector<uint8_t> render(const std::string& text, int pixelSize, int& width,
                                int& height) const;

private:
    std::string file_;
};

// Draws one picture of the manifest: its shape with antialiased edges, its outline, and
// its label fitted inside, on a transparent or an opaque ground.
Bitmap paintPicture(const PictureRow& row, const LabelFont& font);

// The shapes paintPicture knows, for checking the manifest.
bool isKnownShape(const std::string& shape);

}  // namespace artgen
