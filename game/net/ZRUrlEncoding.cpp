/*
 * Percent-encodes and decodes strings with libcurl, copying each result into a std::string before
 * its buffer goes back through curl_free. A failure is logged and returns an empty string, so the
 * result alone does not tell it from empty input.
 */
#include "game/net/ZRUrlEncoding.h"

#include <curl/curl.h>

#include "engine/core/Log.h"

namespace ZRSupports {

std::string ZRUrlEncoding::encoding(const std::string& text) {
    // libcurl reads a length of 0 as "measure with strlen", so empty text is answered here.
    if (text.empty()) return "";
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (!escaped) {
        ENGINE_ERROR("url encoding failed");
        return "";
    }
    std::string result(escaped);
    curl_free(escaped);
    return result;
}

std::string ZRUrlEncoding::decoding(const std::string& text) {
    if (text.empty()) return "";
    int length = 0;
    char* plain = curl_easy_unescape(nullptr, text.data(), static_cast<int>(text.size()), &length);
    if (!plain) {
        ENGINE_ERROR("url decoding failed");
        return "";
    }
    // The decoded text may hold NUL bytes ("%00"); keep them so callers can refuse them.
    std::string result(plain, static_cast<size_t>(length));
    curl_free(plain);
    return result;
}

}  // namespace ZRSupports
