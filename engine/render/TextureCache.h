#pragma once

#include <map>
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/render/Texture.h"

namespace engine {

class Image;

// Textures by resource name: a picture is decoded and uploaded once, shared by every sprite
// that shows it, and reloaded from its source after a lost context. File textures are keyed by
// their full path, so a name and its path find the same texture.
class TextureCache {
public:
    static TextureCache& instance();

    // Resource name or full path -> cached texture, or null with one log line.
    Texture* addImage(const std::string& file);
    // An image under a key of the caller's (a texture already there under the key wins).
    Texture* addImage(Image* image, const std::string& key);
    Texture* textureForKey(const std::string& keyOrFile) const;
    void removeTexture(Texture* t);
    void removeTextureForKey(const std::string& key);
    // Removes those only the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    // After a lost context.
    void reloadAllTextures();
    size_t count() const { return textures_.size(); }

private:
    TextureCache() = default;
    std::string keyFor(const std::string& keyOrFile) const;

    std::map<std::string, RefPtr<Texture>> textures_;
};

}  // namespace engine
