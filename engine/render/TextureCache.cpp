/*
 * Maps string keys to counted texture references. Both ways of adding look for an existing entry
 * first and store a new texture once creation has succeeded, so a failure leaves the map as it
 * was. Pictures from files go in under their full path, pictures from an Image under the caller's
 * key. Getters return plain pointers, so a caller that keeps one past a removal must hold its own
 * reference.
 */
#include "engine/render/TextureCache.h"

#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"

namespace engine {

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

// An exact key is tried before the file lookup, so a caller's own key wins over a file of that
// name. The empty string can stand for a miss because neither addImage stores a texture under an
// empty key.
std::string TextureCache::keyFor(const std::string& keyOrFile) const {
    if (textures_.count(keyOrFile)) return keyOrFile;
    std::string path = FileUtils::instance().fullPathForFilename(keyOrFile);
    if (!path.empty() && textures_.count(path)) return path;
    return "";
}

Texture* TextureCache::addImage(const std::string& file) {
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second.get();
    // The one lookup of the name; everything below takes the full path. A full path is taken
    // as it is (a loader that resolved it passes it on); a file missing there is reported by
    // the read.
    std::string path =
        !file.empty() && file[0] == '/' ? file : FileUtils::instance().resolve("picture", file);
    if (path.empty()) return nullptr;
    // The first search misses for a short name even when its texture is loaded, since the entry
    // sits under the resolved path.
    it = textures_.find(path);
    if (it != textures_.end()) return it->second.get();
    Texture* texture = Texture::createWithFileAtPath(path, file);  // logs when it fails
    if (!texture) return nullptr;
    textures_[path] = texture;
    return texture;
}

Texture* TextureCache::addImage(Image* image, const std::string& key) {
    if (!image || key.empty()) {
        ENGINE_ERROR("texture cache: %s", image ? "empty key" : "no image given");
        return nullptr;
    }
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second.get();
    Texture* texture = Texture::createWithImage(image);
    if (!texture) return nullptr;
    textures_[key] = texture;
    return texture;
}

Texture* TextureCache::textureForKey(const std::string& keyOrFile) const {
    std::string key = keyFor(keyOrFile);
    if (key.empty()) return nullptr;
    return textures_.at(key).get();
}

void TextureCache::removeTexture(Texture* t) {
    if (!t) return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.get() == t)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    std::string found = keyFor(key);
    if (!found.empty()) textures_.erase(found);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the map's own reference.
        if (it->second->refCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

// A failed reload does not stop the loop; the texture keeps its entry and is counted for one
// summary line.
void TextureCache::reloadAllTextures() {
    int failed = 0;
    for (auto& [key, texture] : textures_)
        if (!texture->reload()) ++failed;
    if (failed) ENGINE_ERROR("texture cache: %d of %zu textures did not reload", failed, count());
}

}  // namespace engine
