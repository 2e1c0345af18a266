#include "engine/text/FontLibrary.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <set>
#include <string_view>

#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

enum class Style { Regular, Bold, Italic, BoldItalic };

struct KnownFont {
    const char* name;
    const char* family;
    Style style;
};

// Fonts of the phone the game was drawn for, and the installed family closest in spirit.
constexpr KnownFont kKnownFonts[] = {
    {"ChalkboardSE-Bold", "Comic Neue", Style::Bold},
    {"ChalkboardSE-Regular", "Comic Neue", Style::Regular},
    {"ChalkboardSE-Light", "Comic Neue", Style::Regular},
    {"Chalkboard SE", "Comic Neue", Style::Regular},
    {"MarkerFelt-Wide", "Comic Neue", Style::Bold},
    {"MarkerFelt-Thin", "Comic Neue", Style::Regular},
    {"Marker Felt", "Comic Neue", Style::Regular},
    {"Helvetica", "DejaVu Sans", Style::Regular},
    {"Helvetica-Bold", "DejaVu Sans", Style::Bold},
    {"Arial", "DejaVu Sans", Style::Regular},
    {"ArialMT", "DejaVu Sans", Style::Regular},
    {"Arial-BoldMT", "DejaVu Sans", Style::Bold},
};

constexpr const char* kFallbackFamily = "DejaVu Sans";
// Fonts the pack may ship for characters its label fonts lack (Japanese titles), asked before
// fontconfig: a phone has no font configuration.
constexpr const char* kPackagedCharacterFonts[] = {"DroidSansFallbackFull.ttf"};
// Where Debian puts the fallback font, for a fontconfig that finds nothing at all.
constexpr const char* kFallbackFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
};

// "Comic Neue", "comicneue" and "Comic-Neue" are one family.
std::string normalized(std::string_view name) {
    std::string out;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

bool endsWithFontExtension(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

// "Family-Bold" style names: the family and the style the suffix asks for.
void splitStyle(const std::string& name, std::string& family, Style& style) {
    family = name;
    style = Style::Regular;
    size_t dash = name.rfind('-');
    if (dash == std::string::npos || dash == 0) return;
    std::string suffix = normalized(name.substr(dash + 1));
    if (suffix == "bold") {
        style = Style::Bold;
    } else if (suffix == "italic" || suffix == "oblique") {
        style = Style::Italic;
    } else if (suffix == "bolditalic" || suffix == "boldoblique") {
        style = Style::BoldItalic;
    } else if (suffix != "regular") {
        return;
    }
    family = name.substr(0, dash);
}

// Fontconfig's best file for a family and style, and whether it really is that family.
bool matchFamily(const std::string& family, Style style, std::string& file) {
    if (!FcInit()) return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    bool bold = style == Style::Bold || style == Style::BoldItalic;
    bool italic = style == Style::Italic || style == Style::BoldItalic;
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;

    bool sameFamily = false;
    std::string wanted = normalized(family);
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i)
        if (normalized(reinterpret_cast<const char*>(value)) == wanted) sameFamily = true;
    if (FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch)
        file = reinterpret_cast<const char*>(value);
    FcPatternDestroy(match);
    return !file.empty() && sameFamily;
}

std::string fallbackFile() {
    std::string file;
    if (matchFamily(kFallbackFamily, Style::Regular, file)) return file;
    for (const char* path : kFallbackFiles)
        if (FileUtils::instance().isFileExist(path)) return path;
    return file;  // whatever fontconfig offered, possibly empty
}

}  // namespace

FontLibrary& FontLibrary::instance() {
    static FontLibrary library;
    return library;
}

FontLibrary::~FontLibrary() {
    clear();
}

void FontLibrary::clear() {
    // A damaged file and the fallback it was given share one face.
    std::set<FT_Face> unique;
    for (auto& [path, face] : faces_)
        if (face) unique.insert(face);
    for (FT_Face face : unique) FT_Done_Face(face);
    faces_.clear();
    faceBytes_.clear();  // only once no face reads them
    files_.clear();
    characterFiles_.clear();
    if (library_) FT_Done_FreeType(library_);
    library_ = nullptr;
    libraryFailed_ = false;
}

std::string FontLibrary::fontFileFor(const std::string& fontName) {
    auto it = files_.find(fontName);
    if (it != files_.end()) return it->second;
    std::string file = resolve(fontName);
    files_[fontName] = file;
    return file;
}

std::string FontLibrary::resolve(const std::string& fontName) {
    std::string file;
    std::string family;
    Style style = Style::Regular;
    FileUtils& files = FileUtils::instance();
    bool packagedFile = endsWithFontExtension(fontName);
    if (packagedFile) {
        file = files.fullPathForFilename(fontName);
        if (!file.empty()) return file;
        // A packaged font that is not there may still be installed under its own name.
        size_t slash = fontName.find_last_of('/');
        std::string stem = fontName.substr(slash == std::string::npos ? 0 : slash + 1);
        splitStyle(stem.substr(0, stem.size() - 4), family, style);
    } else {
        // A font the pack ships under the game's own name comes before any installed one (a
        // phone has no font configuration to ask).
        for (const char* ext : {".ttf", ".otf"}) {
            file = files.fullPathForFilename(fontName + ext);
            if (!file.empty()) return file;
        }
        bool known = false;
        for (const KnownFont& k : kKnownFonts) {
            if (normalized(k.name) == normalized(fontName)) {
                family = k.family;
                style = k.style;
                known = true;
                break;
            }
        }
        if (!known) splitStyle(fontName, family, style);
    }
    if (matchFamily(family, style, file)) return file;

    // Fontconfig's best match for a family it does not have is its default font.
    std::string fallback = file.empty() ? fallbackFile() : file;
    if (fallback.empty()) {
        ENGINE_ERROR("font \"%s\": no font installed to draw it with", fontName.c_str());
        return fallback;
    }
    if (packagedFile)
        logMissingResource("font", fontName,
                           files.searchDescription() + "; drawing it with " + fallback);
    else
        ENGINE_WARN("font \"%s\" is not installed; drawing it with %s", fontName.c_str(),
                    fallback.c_str());
    return fallback;
}

FT_FaceRec_* FontLibrary::faceFor(const std::string& fontName) {
    std::string path = fontFileFor(fontName);
    if (path.empty()) return nullptr;
    auto it = faces_.find(path);
    if (it != faces_.end()) return it->second;
    FT_Face face = openFace(path, fontName);
    if (!face) {
        // A damaged font file draws with the fallback font instead.
        std::string fallback = fallbackFile();
        if (!fallback.empty() && fallback != path) {
            auto known = faces_.find(fallback);
            face = known != faces_.end() ? known->second : openFace(fallback, fallback);
            faces_[fallback] = face;
        }
    }
    faces_[path] = face;
    return face;
}

FT_FaceRec_* FontLibrary::faceForCharacter(char32_t c) {
    auto known = characterFiles_.find(c);
    std::string file;
    if (known != characterFiles_.end()) {
        file = known->second;
    } else {
        for (const char* name : kPackagedCharacterFonts) {
            std::string packaged = FileUtils::instance().fullPathForFilename(name);
            if (packaged.empty()) continue;
            auto it = faces_.find(packaged);
            FT_Face face = it != faces_.end() ? it->second : openFace(packaged, name);
            faces_[packaged] = face;
            if (face && FT_Get_Char_Index(face, static_cast<FT_ULong>(c)) != 0) {
                file = packaged;
                break;
            }
        }
        if (file.empty() && FcInit()) {
            FcPattern* pattern = FcPatternCreate();
            FcCharSet* chars = FcCharSetCreate();
            if (pattern && chars && FcCharSetAddChar(chars, static_cast<FcChar32>(c))) {
                FcPatternAddCharSet(pattern, FC_CHARSET, chars);
                FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
                FcDefaultSubstitute(pattern);
                FcResult result = FcResultNoMatch;
                FcPattern* match = FcFontMatch(nullptr, pattern, &result);
                FcCharSet* has = nullptr;
                FcChar8* path = nullptr;
                // The best match may still lack the character when no font has it.
                if (match && FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
                    FcCharSetHasChar(has, static_cast<FcChar32>(c)) &&
                    FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
                    file = reinterpret_cast<const char*>(path);
                if (match) FcPatternDestroy(match);
            }
            if (chars) FcCharSetDestroy(chars);
            if (pattern) FcPatternDestroy(pattern);
        }
        characterFiles_[c] = file;
    }
    if (file.empty()) return nullptr;
    auto it = faces_.find(file);
    if (it != faces_.end()) return it->second;
    FT_Face face = openFace(file, file);
    faces_[file] = face;
    return face;
}

FT_FaceRec_* FontLibrary::openFace(const std::string& path, const std::string& name) {
    if (!library_ && !libraryFailed_) {
        if (FT_Init_FreeType(&library_) != 0) {
            ENGINE_ERROR("font: FreeType did not start");
            library_ = nullptr;
            libraryFailed_ = true;
        }
    }
    if (!library_) return nullptr;
    // The bytes come through the file source (the package on a phone) and stay as long as the
    // face: FreeType reads its tables and outlines from them while it draws.
    std::vector<uint8_t> bytes;
    std::string error;
    if (!FileUtils::instance().readFile(path, bytes, error, kMaxFontFileBytes)) {
        logUnusableResource("font", name, path, error);
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library_, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) !=
        0) {
        logUnusableResource("font", name, path, "not a font FreeType can read");
        return nullptr;
    }
    if (!FT_IS_SCALABLE(face)) {
        logUnusableResource("font", name, path, "it has no outlines");
        FT_Done_Face(face);
        return nullptr;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    // Moving the vector keeps its buffer where FreeType already points.
    faceBytes_[face] = std::move(bytes);
    return face;
}

}  // namespace engine
