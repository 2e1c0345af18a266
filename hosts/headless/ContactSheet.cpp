/*
 * Builds the whole page in memory, then hands it to FileUtils in one write whose result is the
 * caller's answer. Titles, file names and captions all pass through escape() before they enter the
 * markup.
 */
#include "hosts/headless/ContactSheet.h"

#include <filesystem>
#include <sstream>

#include "engine/assets/FileUtils.h"

// Each input character is looked at once, so the & of an added entity is not escaped again: a<b
// becomes a&lt;b.
std::string ContactSheet::escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

bool ContactSheet::write(const std::string& folder, const std::string& title,
                         const std::vector<std::string>& pictures,
                         const std::vector<std::string>& captions) {
    std::ostringstream html;
    html << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>"
         << escape(title) << "</title>\n<style>\n"
         << "body{font-family:sans-serif;background:#f4f1ea;margin:1em}\n"
         << "figure{display:inline-block;vertical-align:top;margin:0 1em 1.5em 0;width:240px}\n"
         << "img{width:240px;border:1px solid #888;background:#000}\n"
         << "figcaption{font-size:13px;margin-top:.3em}\n"
         << "</style>\n</head>\n<body>\n<h1>" << escape(title) << "</h1>\n";
    for (size_t i = 0; i < pictures.size(); ++i) {
        // Only the file name is linked, since the page lies in the same folder: shots/map.png
        // becomes map.png.
        std::string file = std::filesystem::path(pictures[i]).filename().string();
        // The captions may be fewer than the pictures; the size test must come first, and a
        // missing or empty caption falls back to the file name.
        std::string caption = i < captions.size() && !captions[i].empty() ? captions[i] : file;
        html << "<figure><a href=\"" << escape(file) << "\"><img src=\"" << escape(file)
             << "\" alt=\"" << escape(caption) << "\"></a><figcaption>" << (i + 1) << ". "
             << escape(caption) << "</figcaption></figure>\n";
    }
    html << "</body>\n</html>\n";
    std::string text = html.str();
    // An empty folder stays empty, giving a relative index.html rather than one at the root.
    std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    return engine::FileUtils::writeFileAtomically(dir + "index.html", text.data(), text.size());
}
