#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Image;

// Pictures carried inside descriptions as base64 text of PNG or JPEG bytes, either plain or
// compressed with gzip or zlib.
namespace embedded {

// More than any picture a description carries; a stream that inflates past it is refused.
constexpr size_t kMaxInflatedBytes = 16u * 1024 * 1024;

// Inflates a gzip or zlib stream into `out`. False with `error` set when the stream is damaged,
// cut short, or would inflate past `cap` bytes.
bool inflate(const uint8_t* data, size_t size, size_t cap, std::vector<uint8_t>& out,
             std::string& error);

// The picture, or null with `error` set when the text is not base64, the stream is damaged or
// too large, or the bytes are neither PNG nor JPEG. A picture that does not decode logs its own
// line (the decoder's) and leaves `error` empty.
Image* decodeImage(const std::string& base64, std::string& error);

}  // namespace embedded
}  // namespace engine
