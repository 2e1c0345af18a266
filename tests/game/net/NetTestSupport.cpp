/*
 * Builds the bytes of a one-colour picture file for the network tests by saving it through the
 * engine and reading it back.
 */
#include "tests/game/net/NetTestSupport.h"

namespace nettest {

std::string pictureBytes(const fs::path& dir, int w, int h, const char* extension, uint8_t red) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = red;
        pixels[i + 1] = 40;
        pixels[i + 2] = 90;
        pixels[i + 3] = 255;
    }
    engine::Image* image = engine::Image::createWithRawData(pixels.data(), w, h, false);
    // An empty string tells the caller that creating or saving the picture failed.
    if (!image) return "";
    fs::path file = dir / (std::string("picture") + extension);
    if (!image->saveToFile(file.string(), true)) return "";
    std::string bytes = readFile(file);
    fs::remove(file);
    return bytes;
}

}  // namespace nettest
