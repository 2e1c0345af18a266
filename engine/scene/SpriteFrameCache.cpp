#include "engine/scene/SpriteFrameCache.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// The value element that follows <key>name</key> in a property-list dictionary.
pugi::xml_node valueFor(pugi::xml_node dict, const char* name) {
    for (pugi::xml_node child = dict.first_child(); child; child = child.next_sibling()) {
        if (std::strcmp(child.name(), "key") != 0 || std::strcmp(child.text().get(), name) != 0)
            continue;
        pugi::xml_node value = child.next_sibling();
        return std::strcmp(value.name(), "key") == 0 ? pugi::xml_node() : value;
    }
    return {};
}

bool isDict(pugi::xml_node n) {
    return n && std::strcmp(n.name(), "dict") == 0;
}

// Exactly `count` finite numbers in a string like "{{1,2},{3,4}}".
bool parseNumbers(const char* s, double* out, int count) {
    int found = 0;
    while (*s) {
        char c = *s;
        if (c == '{' || c == '}' || c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++s;
            continue;
        }
        char* end = nullptr;
        double v = std::strtod(s, &end);
        if (end == s || !std::isfinite(v) || found == count) return false;
        out[found++] = v;
        s = end;
    }
    return found == count;
}

// <real>, <integer> or a numeric <string>.
bool numberValue(pugi::xml_node n, double& out) {
    if (!n) return false;
    const char* name = n.name();
    if (std::strcmp(name, "real") != 0 && std::strcmp(name, "integer") != 0 &&
        std::strcmp(name, "string") != 0)
        return false;
    return parseNumbers(n.text().get(), &out, 1);
}

// <true/>, <false/>, or absent (false).
bool boolValue(pugi::xml_node n, bool& out) {
    if (!n) {
        out = false;
        return true;
    }
    if (std::strcmp(n.name(), "true") == 0) return out = true, true;
    if (std::strcmp(n.name(), "false") == 0) return out = false, true;
    return false;
}

bool stringNumbers(pugi::xml_node n, double* out, int count) {
    return n && std::strcmp(n.name(), "string") == 0 && parseNumbers(n.text().get(), out, count);
}

struct FrameSpec {
    std::string name;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
};

bool parseFrame(pugi::xml_node dict, FrameSpec& f) {
    double r[4], o[2] = {0, 0};
    double size[2];
    if (pugi::xml_node frame = valueFor(dict, "frame")) {
        if (!stringNumbers(frame, r, 4)) return false;
        pugi::xml_node offset = valueFor(dict, "offset");
        if (offset && !stringNumbers(offset, o, 2)) return false;
        if (!boolValue(valueFor(dict, "rotated"), f.rotated)) return false;
        pugi::xml_node source = valueFor(dict, "sourceSize");
        if (source) {
            if (!stringNumbers(source, size, 2)) return false;
        } else {
            size[0] = r[2], size[1] = r[3];
        }
    } else {
        if (!numberValue(valueFor(dict, "x"), r[0]) || !numberValue(valueFor(dict, "y"), r[1]) ||
            !numberValue(valueFor(dict, "width"), r[2]) ||
            !numberValue(valueFor(dict, "height"), r[3]))
            return false;
        pugi::xml_node ox = valueFor(dict, "offsetX"), oy = valueFor(dict, "offsetY");
        if ((ox && !numberValue(ox, o[0])) || (oy && !numberValue(oy, o[1]))) return false;
        size[0] = r[2], size[1] = r[3];
        pugi::xml_node ow = valueFor(dict, "originalWidth"), oh = valueFor(dict, "originalHeight");
        if ((ow && !numberValue(ow, size[0])) || (oh && !numberValue(oh, size[1]))) return false;
    }
    if (r[0] < 0 || r[1] < 0 || r[2] < 0 || r[3] < 0 || size[0] < 0 || size[1] < 0) return false;
    auto f32 = [](double v) { return static_cast<float>(v); };
    f.rect = Rect(f32(r[0]), f32(r[1]), f32(r[2]), f32(r[3]));
    f.offset = Vec2(f32(o[0]), f32(o[1]));
    f.originalSize = Size(f32(size[0]), f32(size[1]));
    return true;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withPngExtension(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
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

bool SpriteFrameCache::loadList(const std::string& plist, const std::string* textureFile) {
    FileUtils& files = FileUtils::instance();
    std::string path = files.fullPathForFilename(plist);
    std::vector<uint8_t> data;
    if (path.empty() || !files.getFileData(path, data)) {
        logMissingResource("sprite-frame list", plist);
        return false;
    }
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(data.data(), data.size());
    pugi::xml_node root = doc.child("plist").child("dict");
    pugi::xml_node framesDict = valueFor(root, "frames");
    if (!parsed || !isDict(framesDict)) {
        ENGINE_ERROR("sprite-frame list %s is damaged: %s", plist.c_str(),
                     parsed ? "no frames dictionary" : parsed.description());
        return false;
    }
    std::vector<FrameSpec> specs;
    for (pugi::xml_node key = framesDict.first_child(); key; key = key.next_sibling()) {
        if (std::strcmp(key.name(), "key") != 0) continue;
        FrameSpec spec;
        spec.name = key.text().get();
        pugi::xml_node value = key.next_sibling();
        if (spec.name.empty() || !isDict(value) || !parseFrame(value, spec)) {
            ENGINE_ERROR("sprite-frame list %s is damaged at frame \"%s\"", plist.c_str(),
                         spec.name.c_str());
            return false;
        }
        specs.push_back(std::move(spec));
    }

    std::string texturePath;
    if (textureFile) {
        texturePath = *textureFile;
    } else {
        pugi::xml_node name = valueFor(valueFor(root, "metadata"), "textureFileName");
        const char* named = name ? name.text().get() : "";
        texturePath = *named ? folderOf(path) + named : withPngExtension(path);
    }
    Texture* texture = TextureCache::instance().addImage(texturePath);  // logs a miss
    if (!texture) return false;

    auto& added = lists_[path];
    added.clear();
    for (const FrameSpec& spec : specs) {
        SpriteFrame* frame =
            SpriteFrame::create(texture, spec.rect, spec.rotated, spec.offset, spec.originalSize);
        if (!frame) continue;
        frames_.set(spec.name, frame);
        added.emplace_back(spec.name, frame);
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
    for (const auto& [name, frame] : it->second)
        if (frames_.get(name) == frame.get()) frames_.erase(name);
    lists_.erase(it);
}

}  // namespace engine
