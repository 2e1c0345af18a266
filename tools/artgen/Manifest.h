#pragma once

// The placeholder pack's manifest: tab-separated tables in assets/manifest/, read by the
// generator and by the pack's tests. Header-only so a test can read the same rows the
// generator wrote from.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace artgen {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

// One picture file: a shape with a label, drawn at one pixel per design point.
struct PictureRow {
    std::string path;
    int width = 0;
    int height = 0;
    std::string shape;
    Rgba fill;
    Rgba outline;
    bool hasOutline = false;
    std::string label;  // empty: no label
    // The label sits on a pale plate with dark ink ("[Text]" in the table), so it stays
    // readable when the game darkens the whole picture (a level's tools not usable yet).
    bool labelPlate = false;
    bool opaque = false;
    std::string note;
    std::string origin;  // "file:line", for messages
};

// One frame of a sprite-frame list; the list's atlas picture sits beside the list.
struct FrameRow {
    std::string list;    // e.g. "DrawResources/ui/draw.plist"
    PictureRow picture;  // picture.path is the frame name
};

struct ParticleRow {
    std::string path;
    std::string texture;  // file name beside the description
    int maxParticles = 0;
    float duration = 0, life = 0, lifeVariance = 0;
    float angle = 0, angleVariance = 0, speed = 0, speedVariance = 0;
    float gravityX = 0, gravityY = 0;
    float startSize = 0, startSizeVariance = 0, endSize = 0;
    Rgba startColor, startColorVariance, endColor;
    float sourceVarianceX = 0, sourceVarianceY = 0;
    int blendSource = 1, blendDestination = 771;
    std::string note;
    std::string origin;
};

struct SoundRow {
    std::string path;
    std::string kind;   // "tone" or "music"
    std::string notes;  // note names, "-" a rest; music: "melody | bass"
    float seconds = 0;
    std::string note;
    std::string origin;
};

// A file the pack takes as it is from an installed Debian package (the label font, its
// licence), so the pack carries it where no font configuration can be asked (a phone).
struct InstalledFileRow {
    std::string path;     // pack path
    std::string source;   // installed file
    std::string package;  // the Debian package that installs it
    std::string note;
    std::string origin;
};

struct StringRow {
    std::string key;
    std::string english;
    std::string japanese;
};

struct Manifest {
    std::vector<PictureRow> pictures;
    std::vector<FrameRow> frames;
    std::vector<ParticleRow> particles;
    std::vector<SoundRow> sounds;
    std::vector<StringRow> strings;
    std::vector<InstalledFileRow> installedFiles;
    // Pack paths the strings are written to, with the language each one holds.
    std::vector<std::pair<std::string, std::string>> stringFiles;  // path, english|japanese

    // Every path the pack holds (pictures, lists and their atlases, particles, sounds,
    // string files, installed files), sorted.
    std::vector<std::string> allPaths() const;
    // The folder of a list plus the atlas picture name.
    static std::string atlasPathOf(const std::string& list) {
        std::string base = list.substr(0, list.rfind('.'));
        return base + ".png";
    }
};

namespace detail {

inline std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    for (char c : line) {
        if (c == '\t') {
            cells.push_back(cell);
            cell.clear();
        } else if (c != '\r') {
            cell += c;
        }
    }
    cells.push_back(cell);
    return cells;
}

inline bool parseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || v < -1000000 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

inline bool parseFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    if (*end != '\0') return false;
    out = v;
    return true;
}

inline int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rrggbb" or "#rrggbbaa".
inline bool parseColor(const std::string& s, Rgba& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    uint8_t v[4] = {0, 0, 0, 255};
    for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        v[k] = static_cast<uint8_t>(hi * 16 + lo);
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

// "a,b" pair of floats.
inline bool parsePair(const std::string& s, float& a, float& b) {
    size_t comma = s.find(',');
    return comma != std::string::npos && parseFloat(s.substr(0, comma), a) &&
           parseFloat(s.substr(comma + 1), b);
}

inline std::vector<std::string> splitOn(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) parts.push_back(part);
    return parts;
}

struct Line {
    std::string origin;
    std::vector<std::string> cells;
};

// Rows of one table: '#' lines and blank lines are comments.
inline bool readTable(const std::filesystem::path& file, std::vector<Line>& out,
                      std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file.string();
        return false;
    }
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        if (text.empty() || text[0] == '#') continue;
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        out.push_back({file.filename().string() + ":" + std::to_string(number), splitTabs(text)});
    }
    return true;
}

struct Expanded {
    std::string text;
    int number;  // the range value, -1 without a range
    int index;   // 0-based position in the range
};

// "name_{1..10}.png" gives ten names; a path without braces gives itself.
inline bool expandRange(const std::string& pattern, std::vector<Expanded>& out) {
    size_t open = pattern.find('{');
    if (open == std::string::npos) {
        out.push_back({pattern, -1, 0});
        return true;
    }
    size_t close = pattern.find('}', open);
    size_t dots = pattern.find("..", open);
    if (close == std::string::npos || dots == std::string::npos || dots > close) return false;
    int first = 0, last = 0;
    if (!parseInt(pattern.substr(open + 1, dots - open - 1), first) ||
        !parseInt(pattern.substr(dots + 2, close - dots - 2), last) || last < first ||
        last - first > 1000)
        return false;
    for (int n = first; n <= last; ++n)
        out.push_back({pattern.substr(0, open) + std::to_string(n) + pattern.substr(close + 1), n,
                       n - first});
    return true;
}

// "{n}" in a label stands for the range value.
inline std::string substituteNumber(std::string s, int number) {
    if (number < 0) return s;
    for (size_t at = s.find("{n}"); at != std::string::npos; at = s.find("{n}"))
        s.replace(at, 3, std::to_string(number));
    return s;
}

// Cells shared by picture and frame rows, starting at `first`:
// width, height, shape, fill (comma list, cycled over a range), outline, label, alpha, note.
inline bool parsePictureCells(const Line& line, size_t first, const Expanded& e, PictureRow& p,
                              std::string& error) {
    const auto& c = line.cells;
    if (c.size() < first + 8) {
        error = line.origin + ": expected " + std::to_string(first + 8) + " cells, found " +
                std::to_string(c.size());
        return false;
    }
    p.path = e.text;
    p.origin = line.origin;
    if (!parseInt(c[first], p.width) || !parseInt(c[first + 1], p.height) || p.width < 1 ||
        p.height < 1 || p.width > 4096 || p.height > 4096) {
        error = line.origin + ": bad size " + c[first] + " x " + c[first + 1];
        return false;
    }
    p.shape = c[first + 2];
    std::vector<std::string> fills = splitOn(c[first + 3], ',');
    if (fills.empty() || !parseColor(fills[static_cast<size_t>(e.index) % fills.size()], p.fill)) {
        error = line.origin + ": bad fill colour " + c[first + 3];
        return false;
    }
    p.hasOutline = c[first + 4] != "none";
    if (p.hasOutline && !parseColor(c[first + 4], p.outline)) {
        error = line.origin + ": bad outline colour " + c[first + 4];
        return false;
    }
    p.label = c[first + 5] == "-" ? std::string() : substituteNumber(c[first + 5], e.number);
    if (p.label.size() > 2 && p.label.front() == '[' && p.label.back() == ']') {
        p.labelPlate = true;
        p.label = p.label.substr(1, p.label.size() - 2);
    }
    if (c[first + 6] != "opaque" && c[first + 6] != "clear") {
        error = line.origin + ": alpha must be opaque or clear, not " + c[first + 6];
        return false;
    }
    p.opaque = c[first + 6] == "opaque";
    p.note = c[first + 7];
    return true;
}

inline bool safeRelative(const std::string& path) {
    if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos) return false;
    for (const std::string& part : splitOn(path, '/'))
        if (part.empty() || part == "." || part == "..") return false;
    return true;
}

}  // namespace detail

inline std::vector<std::string> Manifest::allPaths() const {
    std::set<std::string> paths;
    for (const auto& p : pictures) paths.insert(p.path);
    for (const auto& f : frames) {
        paths.insert(f.list);
        paths.insert(atlasPathOf(f.list));
    }
    for (const auto& p : particles) {
        paths.insert(p.path);
        std::string folder = p.path.substr(0, p.path.rfind('/') + 1);
        paths.insert(p.path.find('/') == std::string::npos ? p.texture : folder + p.texture);
    }
    for (const auto& s : sounds) paths.insert(s.path);
    for (const auto& f : stringFiles) paths.insert(f.first);
    for (const auto& f : installedFiles) paths.insert(f.path);
    return {paths.begin(), paths.end()};
}

// Reads every table of the manifest folder. Table kinds are told by file name:
// atlases.tsv (frames), particles.tsv, sounds.tsv, strings.tsv, fonts.tsv (installed files
// copied in); every other *.tsv holds
// pictures. A path listed twice, in one table or across tables, is an error.
inline bool loadManifest(const std::filesystem::path& dir, Manifest& m, std::string& error) {
    namespace fs = std::filesystem;
    using namespace detail;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        error = "manifest folder " + dir.string() + " does not exist";
        return false;
    }
    std::vector<fs::path> tables;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == ".tsv") tables.push_back(entry.path());
    std::sort(tables.begin(), tables.end());
    if (tables.empty()) {
        error = "no tables in " + dir.string();
        return false;
    }

    std::map<std::string, std::string> seen;  // path -> origin
    auto claim = [&](const std::string& path, const std::string& origin) {
        if (!safeRelative(path)) {
            error = origin + ": path \"" + path + "\" must be relative and stay in the pack";
            return false;
        }
        auto [it, added] = seen.emplace(path, origin);
        if (!added) error = origin + ": " + path + " is already listed at " + it->second;
        return added;
    };

    for (const fs::path& table : tables) {
        std::vector<Line> lines;
        if (!readTable(table, lines, error)) return false;
        std::string kind = table.stem().string();
        for (const Line& line : lines) {
            const auto& c = line.cells;
            if (kind == "strings" && !c.empty() && !c[0].empty()) {
                if (c[0] == "file") {
                    if (c.size() < 3 || (c[2] != "english" && c[2] != "japanese")) {
                        error = line.origin + ": expected file, path, english|japanese";
                        return false;
                    }
                    if (!claim(c[1], line.origin)) return false;
                    m.stringFiles.emplace_back(c[1], c[2]);
                    continue;
                }
                if (c.size() < 3 || c[1].empty() || c[2].empty()) {
                    error = line.origin + ": expected key, English, Japanese";
                    return false;
                }
                for (const std::string& s : {c[0], c[1], c[2]})
                    if (s.find_first_of("\";") != std::string::npos) {
                        error = line.origin + ": quotes and semicolons cannot be in a string";
                        return false;
                    }
                m.strings.push_back({c[0], c[1], c[2]});
                continue;
            }
            if (c.empty() || c[0].empty()) {
                error = line.origin + ": empty path";
                return false;
            }
            std::vector<Expanded> names;
            if (!expandRange(kind == "atlases" && c.size() > 1 ? c[1] : c[0], names)) {
                error = line.origin + ": bad range in " + c[0];
                return false;
            }
            for (const Expanded& e : names) {
                if (kind == "atlases") {
                    FrameRow f;
                    f.list = c[0];
                    if (!parsePictureCells(line, 2, e, f.picture, error)) return false;
                    // The frame cache is keyed by frame name alone, across every list.
                    if (!claim("frame " + e.text, line.origin)) return false;
                    m.frames.push_back(std::move(f));
                } else if (kind == "particles") {
                    ParticleRow p;
                    p.origin = line.origin;
                    p.path = e.text;
                    if (c.size() < 16) {
                        error = line.origin + ": expected 16 cells";
                        return false;
                    }
                    p.texture = c[1];
                    float blendSrc = 0, blendDst = 0;
                    bool ok = parseInt(c[2], p.maxParticles) && parseFloat(c[3], p.duration) &&
                              parsePair(c[4], p.life, p.lifeVariance) &&
                              parsePair(c[5], p.angle, p.angleVariance) &&
                              parsePair(c[6], p.speed, p.speedVariance) &&
                              parsePair(c[7], p.gravityX, p.gravityY) &&
                              parsePair(c[8], p.startSize, p.startSizeVariance) &&
                              parseFloat(c[9], p.endSize) && parseColor(c[10], p.startColor) &&
                              parseColor(c[11], p.startColorVariance) &&
                              parseColor(c[12], p.endColor) &&
                              parsePair(c[13], p.sourceVarianceX, p.sourceVarianceY) &&
                              parsePair(c[14], blendSrc, blendDst);
                    if (!ok || p.maxParticles < 1 || p.life <= 0) {
                        error = line.origin + ": bad particle values";
                        return false;
                    }
                    p.blendSource = static_cast<int>(blendSrc);
                    p.blendDestination = static_cast<int>(blendDst);
                    p.note = c[15];
                    if (!claim(p.path, line.origin)) return false;
                    m.particles.push_back(std::move(p));
                } else if (kind == "fonts") {
                    InstalledFileRow f;
                    f.origin = line.origin;
                    f.path = e.text;
                    if (c.size() < 4 || c[1].empty() || c[1][0] != '/' || c[2].empty()) {
                        error = line.origin +
                                ": expected pack path, installed file (absolute), package, note";
                        return false;
                    }
                    f.source = c[1];
                    f.package = c[2];
                    f.note = c[3];
                    if (!claim(f.path, line.origin)) return false;
                    m.installedFiles.push_back(std::move(f));
                } else if (kind == "sounds") {
                    SoundRow s;
                    s.origin = line.origin;
                    s.path = e.text;
                    if (c.size() < 5 || (c[1] != "tone" && c[1] != "music") ||
                        !parseFloat(c[3], s.seconds) || s.seconds <= 0 || s.seconds > 30) {
                        error = line.origin + ": expected path, tone|music, notes, seconds, note";
                        return false;
                    }
                    s.kind = c[1];
                    s.notes = substituteNumber(c[2], e.number);
                    s.note = c[4];
                    if (!claim(s.path, line.origin)) return false;
                    m.sounds.push_back(std::move(s));
                } else {
                    PictureRow p;
                    if (!parsePictureCells(line, 1, e, p, error)) return false;
                    if (!claim(p.path, line.origin)) return false;
                    m.pictures.push_back(std::move(p));
                }
            }
        }
    }
    // An emitter's texture is drawn from a picture row beside the description.
    for (const auto& p : m.particles) {
        std::string folder = p.path.substr(0, p.path.rfind('/') + 1);
        std::string texture =
            p.path.find('/') == std::string::npos ? p.texture : folder + p.texture;
        if (!seen.count(texture)) {
            error = p.origin + ": texture " + texture + " is not a picture of the manifest";
            return false;
        }
    }
    // A list's atlas picture must not collide with a listed picture.
    std::set<std::string> lists;
    for (const auto& f : m.frames) lists.insert(f.list);
    for (const std::string& list : lists) {
        if (!claim(list, "atlases.tsv") || !claim(Manifest::atlasPathOf(list), "atlases.tsv"))
            return false;
    }
    return true;
}

}  // namespace artgen
