#pragma once

#include <map>
#include <string>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace engine {

// Font names of the game to installed font files, and one FreeType face per file.
//
// A name is looked up in this order: a ".ttf"/".otf" file in the resource folders; a small
// table of the game's font names with a similar installed family; fontconfig's match for the
// name; DejaVu Sans. A name that ends on a fallback logs one line, once. Main thread only.
class FontLibrary {
public:
    static FontLibrary& instance();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The font file a name draws with; empty when not even the fallback font is installed.
    std::string fontFileFor(const std::string& fontName);
    // Cached face for the name, or null (with one log line) when nothing can be opened.
    FT_FaceRec_* faceFor(const std::string& fontName);

    // A face that has a glyph for a character the requested font lacks (Japanese titles in a
    // Latin font), found through fontconfig; null when no installed font has one.
    FT_FaceRec_* faceForCharacter(char32_t c);

    // Drops every face and resolved name (tests, shutdown).
    void clear();

private:
    FontLibrary() = default;
    std::string resolve(const std::string& fontName);
    FT_FaceRec_* openFace(const std::string& path);

    FT_LibraryRec_* library_ = nullptr;
    bool libraryFailed_ = false;
    std::map<std::string, std::string> files_;        // font name -> file
    std::map<std::string, FT_FaceRec_*> faces_;       // file -> face (null when it failed)
    std::map<char32_t, std::string> characterFiles_;  // character -> a file that has it
};

}  // namespace engine
