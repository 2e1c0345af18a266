/*
 * Turns a manifest into a folder of game assets: painted pictures, sprite atlases with their
 * plists, particle plists, sounds, strings files and copied installed files. Control starts in
 * writePack, which checks shape names and the label font before prepareFolder may delete anything,
 * then runs one writer per kind of row. The writers share no state except the output folder and
 * the error string. The first one to return false ends the run, with the reason in that string and
 * the files already written left where they are.
 */
#include "tools/artgen/PackWriter.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/core/Ref.h"
#include "engine/render/Image.h"
#include "tools/artgen/Painter.h"
#include "tools/artgen/Tones.h"

namespace artgen {

namespace fs = std::filesystem;

namespace {

bool writeBytes(const fs::path& path, const std::string& bytes, std::string& error) {
    std::error_code ec;
    // A failure to make the parent folder is not tested here. The stream then fails to open, the
    // write does nothing, and the single check below reports it.
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

// The extension is lower-cased first, so "A.JPG" counts as JPEG as well.
bool isJpeg(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    return ext == ".jpg" || ext == ".jpeg";
}

bool writeBitmap(const Bitmap& bitmap, const fs::path& path, std::string& error) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    engine::Image* image =
        engine::Image::createWithRawData(bitmap.rgba.data(), bitmap.width, bitmap.height, false);
    // The result is taken before the pool is drained, and the image is not used after that.
    // Draining after each picture keeps released images from piling up over a large manifest. The
    // second argument is true for any file that is not a JPEG.
    bool ok = image && image->saveToFile(path.string(), !isJpeg(path.string()));
    engine::AutoreleasePool::instance().drain();
    if (!ok) error = "cannot write picture " + path.string();
    return ok;
}

// Up to six significant digits with no trailing zeros: 0.5 gives "0.5" and 128 / 255 gives
// "0.501961". The longest such text of a float fits easily in the buffer.
std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", static_cast<double>(v));
    return buf;
}

const char* kPlistHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

// Covers text between tags, which is the one place the results are put. Quotes pass through
// unchanged, so do not use it for attribute values.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// One sprite-frame list: frames packed on shelves, tallest first, 2 pixels apart, into an
// atlas as wide as the widest needs (at least 256) and a power of two high.
bool writeAtlas(const std::string& list, std::vector<const FrameRow*> frames, const LabelFont& font,
                const fs::path& outDir, std::string& error) {
    // With the tallest first, the first frame on a shelf sets its height and later ones waste
    // little room. Equal heights go by path, so the layout does not depend on the order of the
    // manifest rows.
    std::sort(frames.begin(), frames.end(), [](const FrameRow* a, const FrameRow* b) {
        if (a->picture.height != b->picture.height) return a->picture.height > b->picture.height;
        return a->picture.path < b->picture.path;
    });
    const int pad = 2;
    int atlasW = 256;
    // Doubling keeps the width a power of two. A frame 252 wide needs 256 and fits; one 300 wide
    // needs 304 and moves the atlas to 512.
    for (const FrameRow* f : frames)
        while (f->picture.width + 2 * pad > atlasW) atlasW *= 2;
    struct Place {
        int x, y;
    };
    // Keyed by path, which is also the frame's name in the plist, so rows of one list that repeat
    // a path share one place.
    std::map<std::string, Place> places;
    int x = pad, y = pad, shelf = 0;
    // Three frames of 100 x 50 in a 256 wide atlas: the first two start at x 2 and 104. The third
    // would end at 206 + 100 + 2 = 308, so it opens a new shelf at x 2, y 2 + 50 + 2 = 54.
    for (const FrameRow* f : frames) {
        if (x + f->picture.width + pad > atlasW) {
            x = pad;
            y += shelf + pad;
            shelf = 0;
        }
        places[f->picture.path] = {x, y};
        x += f->picture.width + pad;
        shelf = std::max(shelf, f->picture.height);
    }
    // The last shelf is still open here, so its height is added to y. In the example above that is
    // 54 + 50 + 2 = 106, which rounds up to 128.
    int atlasH = 1;
    while (atlasH < y + shelf + pad) atlasH *= 2;

    Bitmap atlas(atlasW, atlasH);
    for (const FrameRow* f : frames) {
        Place p = places[f->picture.path];
        atlas.blit(paintPicture(f->picture, font), p.x, p.y);
    }
    const std::string atlasPath = Manifest::atlasPathOf(list);
    // The picture goes out before the plist, so a failure here leaves no plist that names an
    // absent atlas.
    if (!writeBitmap(atlas, outDir / atlasPath, error)) return false;

    std::string xml = kPlistHead;
    xml += "<dict>\n\t<key>frames</key>\n\t<dict>\n";
    for (const auto& entry : places) {  // sorted by frame name
        const std::string& name = entry.first;
        const Place& p = entry.second;
        // The search cannot come up empty, since places was filled from these same frames. That
        // makes it valid to dereference the result at once.
        const FrameRow* f = *std::find_if(frames.begin(), frames.end(), [&](const FrameRow* s) {
            return s->picture.path == name;
        });
        std::string w = std::to_string(f->picture.width), h = std::to_string(f->picture.height);
        xml += "\t\t<key>" + xmlEscape(name) + "</key>\n\t\t<dict>\n";
        // The position is the one given to blit, counted from the top left corner of the atlas.
        xml += "\t\t\t<key>frame</key>\n\t\t\t<string>{{" + std::to_string(p.x) + "," +
               std::to_string(p.y) + "},{" + w + "," + h + "}}</string>\n";
        // Frames are packed whole and upright. Hence the offset is zero, nothing is rotated, and
        // the source rectangle and size repeat the frame's own size.
        xml += "\t\t\t<key>offset</key>\n\t\t\t<string>{0,0}</string>\n";
        xml += "\t\t\t<key>rotated</key>\n\t\t\t<false/>\n";
        xml += "\t\t\t<key>sourceColorRect</key>\n\t\t\t<string>{{0,0},{" + w + "," + h +
               "}}</string>\n";
        xml += "\t\t\t<key>sourceSize</key>\n\t\t\t<string>{" + w + "," + h + "}</string>\n";
        xml += "\t\t</dict>\n";
    }
    xml += "\t</dict>\n\t<key>metadata</key>\n\t<dict>\n";
    xml += "\t\t<key>format</key>\n\t\t<integer>2</integer>\n";
    xml += "\t\t<key>size</key>\n\t\t<string>{" + std::to_string(atlasW) + "," +
           std::to_string(atlasH) + "}</string>\n";
    xml += "\t\t<key>textureFileName</key>\n\t\t<string>" +
           xmlEscape(fs::path(atlasPath).filename().string()) + "</string>\n";
    xml += "\t</dict>\n</dict>\n</plist>\n";
    return writeBytes(outDir / list, xml, error);
}

// An emitter dictionary in the usual particle-description keys, sorted.
bool writeParticle(const ParticleRow& p, const fs::path& outDir, std::string& error) {
    std::map<std::string, std::string> reals;
    // Spreads one colour over four keys and turns each channel from 0..255 into 0..1.
    auto color = [&](const std::string& prefix, Rgba c) {
        reals[prefix + "Red"] = number(c.r / 255.0f);
        reals[prefix + "Green"] = number(c.g / 255.0f);
        reals[prefix + "Blue"] = number(c.b / 255.0f);
        reals[prefix + "Alpha"] = number(c.a / 255.0f);
    };
    reals["angle"] = number(p.angle);
    reals["angleVariance"] = number(p.angleVariance);
    reals["duration"] = number(p.duration);
    // At this rate the emitter stays just full: 100 particles that live 2 seconds need 50 new ones
    // a second. The row's life must be above zero, as it is the divisor.
    reals["emissionRate"] = number(p.maxParticles / p.life);
    color("finishColor", p.endColor);
    color("finishColorVariance", {0, 0, 0, 0});
    reals["finishParticleSize"] = number(p.endSize);
    reals["finishParticleSizeVariance"] = "0";
    reals["gravityx"] = number(p.gravityX);
    reals["gravityy"] = number(p.gravityY);
    reals["particleLifespan"] = number(p.life);
    reals["particleLifespanVariance"] = number(p.lifeVariance);
    reals["radialAccelVariance"] = "0";
    reals["radialAcceleration"] = "0";
    reals["rotationEnd"] = "0";
    reals["rotationEndVariance"] = "0";
    reals["rotationStart"] = "0";
    reals["rotationStartVariance"] = "0";
    reals["sourcePositionVariancex"] = number(p.sourceVarianceX);
    reals["sourcePositionVariancey"] = number(p.sourceVarianceY);
    reals["sourcePositionx"] = "0";
    reals["sourcePositiony"] = "0";
    reals["speed"] = number(p.speed);
    reals["speedVariance"] = number(p.speedVariance);
    color("startColor", p.startColor);
    color("startColorVariance", p.startColorVariance);
    reals["startParticleSize"] = number(p.startSize);
    reals["startParticleSizeVariance"] = number(p.startSizeVariance);
    reals["tangentialAccelVariance"] = "0";
    reals["tangentialAcceleration"] = "0";
    std::map<std::string, std::string> integers = {
        {"blendFuncDestination", std::to_string(p.blendDestination)},
        {"blendFuncSource", std::to_string(p.blendSource)},
        {"emitterType", "0"},
        {"maxParticles", std::to_string(p.maxParticles)},
        {"positionType", "0"},
    };
    // Reals, integers and the texture go through one more map, so all keys come out in a single
    // sorted order whatever their type. The keys need no escaping because they are all literals in
    // this function.
    std::map<std::string, std::string> entries;
    for (const auto& [k, v] : reals) entries[k] = "<real>" + v + "</real>";
    for (const auto& [k, v] : integers) entries[k] = "<integer>" + v + "</integer>";
    entries["textureFileName"] = "<string>" + xmlEscape(p.texture) + "</string>";
    std::string xml = kPlistHead;
    xml += "<dict>\n";
    for (const auto& [k, v] : entries) xml += "\t<key>" + k + "</key>\n\t" + v + "\n";
    xml += "</dict>\n</plist>\n";
    return writeBytes(outDir / p.path, xml, error);
}

// The strings file format the game reads: "key" = "value"; one entry a line.
bool writeStrings(const Manifest& m, const std::string& path, const std::string& language,
                  const fs::path& outDir, std::string& error) {
    std::string text;
    // Entries keep the order of the manifest. Any language other than exactly "japanese" gets the
    // English text.
    for (const StringRow& s : m.strings)
        text +=
            "\"" + s.key + "\" = \"" + (language == "japanese" ? s.japanese : s.english) + "\";\n";
    return writeBytes(outDir / path, text, error);
}

// Deletes a folder only when it is empty or carries the marker. A path that is a plain file counts
// as not empty and is refused.
bool prepareFolder(const fs::path& outDir, std::string& error) {
    std::error_code ec;
    if (fs::exists(outDir, ec)) {
        bool empty = fs::is_directory(outDir, ec) && fs::is_empty(outDir, ec);
        if (!empty && !fs::exists(outDir / kPackMarker, ec)) {
            error =
                outDir.string() + " is not empty and holds no placeholder pack; not touching it";
            return false;
        }
        fs::remove_all(outDir, ec);
        if (ec) {
            error = "cannot empty " + outDir.string() + ": " + ec.message();
            return false;
        }
    }
    // remove_all took away the folder itself too, so it has to be made again.
    fs::create_directories(outDir, ec);
    if (ec) {
        error = "cannot create " + outDir.string() + ": " + ec.message();
        return false;
    }
    // The marker is written before any asset. If a later step fails, the next run still recognises
    // the half-filled folder as a pack and can empty it.
    return writeBytes(outDir / kPackMarker, "generated by artgen from assets/manifest\n", error);
}

// Copies an installed file byte for byte; a missing one names the package to install.
bool copyInstalledFile(const InstalledFileRow& f, const fs::path& outDir, std::string& error) {
    std::ifstream in(f.source, std::ios::binary);
    if (!in) {
        error =
            f.origin + ": " + f.source + " is not installed (apt-get install " + f.package + ")";
        return false;
    }
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // An empty source counts as a failure, so a zero-length file never lands in the pack.
    if (in.bad() || bytes.empty()) {
        error = f.origin + ": cannot read " + f.source;
        return false;
    }
    return writeBytes(outDir / f.path, bytes, error);
}

}  // namespace

bool writePack(const Manifest& m, const fs::path& outDir, std::string& error) {
    // paintPicture quietly falls back to a rounded rectangle for a name it does not know. This
    // check turns a mistyped shape into an error with its origin, while the old pack is still
    // intact.
    for (const PictureRow& p : m.pictures)
        if (!isKnownShape(p.shape)) {
            error = p.origin + ": unknown shape \"" + p.shape + "\"";
            return false;
        }
    for (const FrameRow& f : m.frames)
        if (!isKnownShape(f.picture.shape)) {
            error = f.picture.origin + ": unknown shape \"" + f.picture.shape + "\"";
            return false;
        }
    // One font object serves all the pictures and atlases below. It is tested before the folder is
    // emptied, so a machine without the font keeps its old pack.
    LabelFont font;
    if (!font.ok()) {
        error = "no label font: fontconfig found no \"DejaVu Sans:bold\"";
        return false;
    }
    if (!prepareFolder(outDir, error)) return false;

    // Sorts pointers, because the manifest is const and must not be reordered. They stay valid as
    // long as its rows are not touched.
    std::vector<const PictureRow*> pictures;
    for (const PictureRow& p : m.pictures) pictures.push_back(&p);
    std::sort(pictures.begin(), pictures.end(),
              [](const PictureRow* a, const PictureRow* b) { return a->path < b->path; });
    for (const PictureRow* p : pictures)
        if (!writeBitmap(paintPicture(*p, font), outDir / p->path, error)) return false;

    // Gathers the frames by the list they belong to, since an atlas can be laid out only when all
    // of its frames are known.
    std::map<std::string, std::vector<const FrameRow*>> lists;
    for (const FrameRow& f : m.frames) lists[f.list].push_back(&f);
    for (const auto& [list, frames] : lists)
        if (!writeAtlas(list, frames, font, outDir, error)) return false;

    for (const ParticleRow& p : m.particles)
        if (!writeParticle(p, outDir, error)) return false;

    for (const SoundRow& s : m.sounds) {
        std::vector<int16_t> samples;
        if (!synthesize(s, samples, error)) return false;
        std::vector<uint8_t> wav = wavFile(samples);
        // The samples become a complete WAV file in memory. The copy into a string is there
        // because writeBytes takes one, and a string holds zero bytes without trouble.
        if (!writeBytes(outDir / s.path, std::string(wav.begin(), wav.end()), error)) return false;
    }
    for (const auto& [path, language] : m.stringFiles)
        if (!writeStrings(m, path, language, outDir, error)) return false;
    for (const InstalledFileRow& f : m.installedFiles)
        if (!copyInstalledFile(f, outDir, error)) return false;
    return true;
}

}  // namespace artgen
