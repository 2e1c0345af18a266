#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace engine {

// Font names of the game to font files, and one FreeType face per file. A face is made from
// the file's bytes, read once through FileUtils' file source (a folder on disk, or the package
// on a phone) and kept while the face lives.
//
// A name is looked up in this order: the named ".ttf"/".otf" file, or a file of the name plus
// ".ttf"/".otf", in the resource folders; a small table of the game's font names with a
// similar installed family; fontconfig's match for the name; DejaVu Sans. A name that ends on
// a fallback logs one line, once; a packaged font file that is missing or damaged counts as a
// missing resource. Main thread only.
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
    // Latin font): a fallback font the pack ships, else one found through fontconfig; null
    // when no font has one.
    FT_FaceRec_* faceForCharacter(char32_t c);

    // Drops every face and resolved name (tests, shutdown).
    void clear();

private:
    FontLibrary() = default;
    std::string resolve(const std::string& fontName);
    // Null after one counted line naming the font (`name`) and its file.
    FT_FaceRec_* openFace(const std::string& path, const std::string& name);

    // Installed fonts with every script run to tens of megabytes; nothing bigger is read.
    static constexpr size_t kMaxFontFileBytes = 64u * 1024 * 1024;

    FT_LibraryRec_* library_ = nullptr;
    bool libraryFailed_ = false;
    std::map<std::string, std::string> files_;                // font name -> file
    std::map<std::string, FT_FaceRec_*> faces_;               // file -> face (null when it failed)
    std::map<char32_t, std::string> characterFiles_;          // character -> a file that has it
    std::map<FT_FaceRec_*, std::vector<uint8_t>> faceBytes_;  // what each face reads
};

}  // namespace engine
