#pragma once

namespace engine {
class Texture;
}

namespace demo {

// The demo's pictures, drawn in memory at start and put in the texture cache under these keys.
// All are light grey to white, so a colour tint shows as that colour.
struct DemoPictures {
    static constexpr const char* kTile = "demo/gradient-tile";  // 64 x 64, rounded, diagonal
    static constexpr const char* kCircle = "demo/circle";       // 64 x 64, shaded ball
    static constexpr const char* kStar = "demo/star";           // 64 x 64, five points

    // Makes the three textures (those already cached are kept); false + log when one fails.
    static bool generate();
    static engine::Texture* texture(const char* key);
};

}  // namespace demo
