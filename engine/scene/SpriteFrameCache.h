#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/RefArray.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

// Named sprite frames, shared by every sprite that shows one.
//
// Frame lists are the packed-atlas property lists: a "frames" dictionary of name -> frame
// ("frame" "{{x,y},{w,h}}", "offset" "{x,y}", "rotated", "sourceSize" "{w,h}", or the older
// numeric keys x/y/width/height/offsetX/offsetY/originalWidth/originalHeight) and a
// "metadata" dictionary naming the texture, relative to the list's folder.
class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeAll();
    size_t count() const { return frames_.count(); }

    // Adds every frame of a list; the texture is the one the list names (or the list's own
    // name with ".png"). A damaged list or a missing texture logs once and adds nothing.
    bool addSpriteFramesWithFile(const std::string& plist);
    // The same with the texture given by resource name or path.
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    // A list held in memory, its texture by resource name, path or cache key (empty: the name
    // the list gives, as a resource name). Its frames belong to no file.
    bool addSpriteFramesWithData(const uint8_t* bytes, size_t size, const std::string& textureFile);
    // Removes the frames that list added, unless another list or call replaced them since.
    void removeSpriteFramesFromFile(const std::string& plist);

protected:
    RefMap<SpriteFrame> frames_;
    // Per list (by full path): the names it added and the frames it put under them.
    std::map<std::string, std::vector<std::pair<std::string, RefPtr<SpriteFrame>>>> lists_;

    bool loadList(const std::string& plist, const std::string* textureFile);
};

}  // namespace engine
