/*
 * Reads packed-atlas lists into named frames that sprites look up, and drops them again by name or
 * by list. Both loading paths parse the whole list into plain specs first, then fetch the texture,
 * and only then touch the cache, so a damaged list or an absent texture changes nothing. Frames
 * that reach past the texture are skipped one by one. Frames from a list file are held twice, by
 * name in frames_ and in that file's record in lists_, and removal by file compares the two;
 * frames from memory or added singly have no record.
 */
#include "engine/scene/SpriteFrameCache.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/assets/FileUtils.h"
#include "engine/assets/PropertyList.h"
#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// Exactly `count` finite numbers in a string like "{{1,2},{3,4}}".
bool parseNumbers(const char* s, double* out, int count) {
    // Braces, commas and blanks are all plain separators, so "{{1,2},{3,4}}" and "1 2 3 4" both
    // give 1, 2, 3, 4; the nesting is not checked.
    int found = 0;
    while (*s) {
        char c = *s;
        if (c == '{' || c == '}' || c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++s;
            continue;
        }
        char* end = nullptr;
        double v = std::strtod(s, &end);
        // strtod also accepts "inf" and "nan", hence the finite test. Checking found against count
        // before the store keeps a surplus number from being written past the end of out; on
        // failure out may already hold the earlier numbers.
        if (end == s || !std::isfinite(v) || found == count) return false;
        out[found++] = v;
        s = end;
    }
    return found == count;
}

// A finite <real>, <integer> or numeric <string>.
bool numberValue(const PlistValue* v, double& out) {
    if (!v) return false;
    switch (v->type()) {
        case PlistValue::Type::Real:
        case PlistValue::Type::Integer:
            out = v->toNumber();
            return std::isfinite(out);
        case PlistValue::Type::String:
            return parseNumbers(v->asString().c_str(), &out, 1);
        default:
            return false;
    }
}

// <true/>, <false/>, or absent (false).
bool boolValue(const PlistValue* v, bool& out) {
    if (!v) {
        out = false;
        return true;
    }
    if (v->type() != PlistValue::Type::Bool) return false;
    out = v->toBool();
    return true;
}

// A missing value counts as failure, so for optional keys parseFrame first checks that the key is
// there.
bool stringNumbers(const PlistValue* v, double* out, int count) {
    return v && v->type() == PlistValue::Type::String &&
           parseNumbers(v->asString().c_str(), out, count);
}

// A parsed frame that needs no texture yet, so a list can be checked in full before its texture is
// loaded.
struct FrameSpec {
    std::string name;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
};

// The presence of "frame" picks the string format, otherwise the older numeric keys are read; the
// two are never mixed. r collects x, y, width and height, o the offset, size the untrimmed size.
// On false, f may be partly filled and must be dropped.
bool parseFrame(const PlistValue& dict, FrameSpec& f) {
    double r[4], o[2] = {0, 0};
    double size[2];
    if (const PlistValue* frame = dict.find("frame")) {
        if (!stringNumbers(frame, r, 4)) return false;
        const PlistValue* offset = dict.find("offset");
        if (offset && !stringNumbers(offset, o, 2)) return false;
        if (!boolValue(dict.find("rotated"), f.rotated)) return false;
        if (const PlistValue* source = dict.find("sourceSize")) {
            if (!stringNumbers(source, size, 2)) return false;
        } else {
            // No trim data: the untrimmed size is the frame's own, so "{{10,20},{30,40}}" alone
            // gives 30x40.
            size[0] = r[2], size[1] = r[3];
        }
    } else {
        if (!numberValue(dict.find("x"), r[0]) || !numberValue(dict.find("y"), r[1]) ||
            !numberValue(dict.find("width"), r[2]) || !numberValue(dict.find("height"), r[3]))
            return false;
        const PlistValue *ox = dict.find("offsetX"), *oy = dict.find("offsetY");
        if ((ox && !numberValue(ox, o[0])) || (oy && !numberValue(oy, o[1]))) return false;
        // Defaults go in first and each key overrides its own side: width 30, height 40 and
        // originalWidth 32 give 32x40.
        size[0] = r[2], size[1] = r[3];
        const PlistValue *ow = dict.find("originalWidth"), *oh = dict.find("originalHeight");
        if ((ow && !numberValue(ow, size[0])) || (oh && !numberValue(oh, size[1]))) return false;
    }
    // Offsets are left out of this test because a trimmed picture's centre may lie on either side
    // of the full one's.
    if (r[0] < 0 || r[1] < 0 || r[2] < 0 || r[3] < 0 || size[0] < 0 || size[1] < 0) return false;
    auto f32 = [](double v) { return static_cast<float>(v); };
    f.rect = Rect(f32(r[0]), f32(r[1]), f32(r[2]), f32(r[3]));
    f.offset = Vec2(f32(o[0]), f32(o[1]));
    f.originalSize = Size(f32(size[0]), f32(size[1]));
    return true;
}

// The frames of a list and the texture name its metadata gives (empty when none); false
// with one log line, naming `source`, when the list is damaged.
bool readList(const uint8_t* bytes, size_t size, const std::string& source,
              std::vector<FrameSpec>& specs, std::string& textureName) {
    PlistValue root;
    if (!PropertyList::parse(reinterpret_cast<const char*>(bytes), size, root, source))
        return false;  // logged
    const PlistValue* framesDict = root.find("frames");
    if (!framesDict || !framesDict->isDict()) {
        logUnusableResource("sprite-frame list", source, "", "damaged: no frames dictionary");
        return false;
    }
    for (const auto& [name, value] : framesDict->asDict()) {
        FrameSpec entry;
        entry.name = name;
        // One bad frame rejects the list. Specs already pushed stay in the vector, which both
        // callers throw away on false.
        if (entry.name.empty() || !value.isDict() || !parseFrame(value, entry)) {
            logUnusableResource("sprite-frame list", source, "",
                                "damaged at frame \"" + entry.name + "\"");
            return false;
        }
        specs.push_back(std::move(entry));
    }
    textureName.clear();
    if (const PlistValue* metadata = root.find("metadata"))
        if (const PlistValue* name = metadata->find("textureFileName"))
            textureName = name->asString();
    return true;
}

// The atlas area a frame takes: a rotated frame is stored turned, its width running down.
bool insideTexture(const FrameSpec& f, const Texture* texture) {
    // A rotated 30x40 frame at (10,20) takes 40x30 and just fits a 50x50 texture, as 10+40 and
    // 20+30 are both 50; unrotated it would reach down to 60 and be refused.
    float w = f.rotated ? f.rect.size.height : f.rect.size.width;
    float h = f.rotated ? f.rect.size.width : f.rect.size.height;
    Size t = texture->contentSize();
    return f.rect.origin.x + w <= t.width && f.rect.origin.y + h <= t.height;
}

// A frame outside its texture would draw from the wrong part of the atlas (or from beyond
// it): refused with one line, the list's other frames kept.
bool frameFits(const FrameSpec& f, const Texture* texture, const std::string& list) {
    if (insideTexture(f, texture)) return true;
    char reason[160];
    std::snprintf(
        reason, sizeof reason, "frame {{%g,%g},{%g,%g}}%s lies outside its %g x %g texture",
        f.rect.origin.x, f.rect.origin.y, f.rect.size.width, f.rect.size.height,
        f.rotated ? " (rotated)" : "", texture->contentSize().width, texture->contentSize().height);
    logUnusableResource("sprite frame", f.name, list, reason);
    return false;
}

// Keeps the slash, "ui/icons.plist" giving "ui/", so a file name can be appended directly; a bare
// name gives an empty folder.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withPngExtension(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "v1.2/icons" becomes "v1.2/icons.png",
    // whereas "ui/icons.plist" becomes "ui/icons.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + ".png";
    return path.substr(0, dot) + ".png";
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    return cache;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    frames_.set(name, frame);
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    return frames_.get(name);
}

// A frame that came from a list file stays referenced by its record in lists_ until that record is
// cleared or replaced.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
}

void SpriteFrameCache::removeAll() {
    frames_.clear();
    lists_.clear();
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return loadList(plist, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                               const std::string& textureFile) {
    return loadList(plist, &textureFile);
}

bool SpriteFrameCache::addSpriteFramesWithData(const uint8_t* bytes, size_t size,
                                               const std::string& textureFile) {
    std::vector<FrameSpec> specs;
    std::string named;
    if (!readList(bytes, size, "sprite-frame list (from memory)", specs, named)) return false;
    const std::string& texturePath = textureFile.empty() ? named : textureFile;
    if (texturePath.empty()) {
        ENGINE_ERROR("sprite-frame list (from memory) names no texture");
        return false;
    }
    Texture* texture = TextureCache::instance().addImage(texturePath);  // logs a miss
    if (!texture) return false;
    for (const FrameSpec& entry : specs) {
        if (!frameFits(entry, texture, "sprite-frame list (from memory)")) continue;
        if (SpriteFrame* frame = SpriteFrame::create(texture, entry.rect, entry.rotated,
                                                     entry.offset, entry.originalSize))
            frames_.set(entry.name, frame);
    }
    return true;
}

bool SpriteFrameCache::loadList(const std::string& plist, const std::string* textureFile) {
    FileUtils& files = FileUtils::instance();
    std::string path = files.resolve("sprite-frame list", plist);
    if (path.empty()) return false;
    std::vector<uint8_t> data;
    std::string error;
    if (!files.readFile(path, data, error)) {
        logUnusableResource("sprite-frame list", plist, path, error);
        return false;
    }
    std::vector<FrameSpec> specs;
    std::string named;
    if (!readList(data.data(), data.size(), plist, specs, named)) return false;

    std::string texturePath;
    if (textureFile)
        texturePath = *textureFile;
    else
        texturePath = named.empty() ? withPngExtension(path) : folderOf(path) + named;
    Texture* texture = TextureCache::instance().addImage(texturePath);  // logs a miss
    if (!texture) return false;

    // Created only after the texture is found, so a failed reload keeps the earlier record. Keying
    // by resolved path lets different spellings of a name that resolve alike share one record.
    auto& added = lists_[path];
    added.clear();
    for (const FrameSpec& entry : specs) {
        if (!frameFits(entry, texture, path)) continue;
        SpriteFrame* frame = SpriteFrame::create(texture, entry.rect, entry.rotated, entry.offset,
                                                 entry.originalSize);
        if (!frame) continue;
        frames_.set(entry.name, frame);
        added.emplace_back(entry.name, frame);
    }
    return true;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    std::string path = FileUtils::instance().fullPathForFilename(plist);
    auto it = lists_.find(path.empty() ? plist : path);
    if (it == lists_.end()) {
        ENGINE_WARN("sprite-frame list %s was never loaded; nothing to remove", plist.c_str());
        return;
    }
    // If a later list put its own "hero" in the cache, the pointers differ and that frame stays.
    // The record's reference keeps the old frame alive, so its address cannot be reused and match
    // by chance.
    for (const auto& [name, frame] : it->second)
        if (frames_.get(name) == frame.get()) frames_.erase(name);
    lists_.erase(it);
}

}  // namespace engine
