/*
 * Turns the base64 text of a picture into an Image, inflating it first when it is packed. The text
 * is decoded to bytes, and the leading bytes then choose the path: a PNG or JPEG goes straight to
 * the image decoder, a gzip or zlib stream is inflated and checked again, and other bytes are
 * refused. Inflating works in chunks under a size cap, so a small stream cannot claim unbounded
 * memory.
 */
#include "engine/fx/EmbeddedImage.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

#include "engine/assets/PropertyList.h"
#include "engine/render/Image.h"

namespace engine::embedded {
namespace {

bool isPicture(const std::vector<uint8_t>& b) {
    static const uint8_t kPng[] = {0x89, 'P', 'N', 'G'};
    if (b.size() >= 4 && std::equal(kPng, kPng + 4, b.begin())) return true;
    return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

// A zlib header has 8 in the low half of its first byte, and its two bytes read as one big-endian
// number divide by 31. For 0x78 0x9C that is 120 * 256 + 156 = 30876 = 31 * 996.
bool isCompressed(const std::vector<uint8_t>& b) {
    if (b.size() < 2) return false;
    if (b[0] == 0x1F && b[1] == 0x8B) return true;                        // gzip
    return (b[0] & 0x0F) == Z_DEFLATED && (b[0] * 256 + b[1]) % 31 == 0;  // zlib
}

}  // namespace

bool inflate(const uint8_t* data, size_t size, size_t cap, std::vector<uint8_t>& out,
             std::string& error) {
    out.clear();
    if (!data || size == 0) {
        error = "no compressed data";
        return false;
    }
    // avail_in is a uInt, so a larger size would be cut by the cast below.
    if (size > UINT_MAX) {
        error = "compressed data too large";
        return false;
    }
    z_stream zs{};
    // 15 + 32: a window of up to 32 KiB, the gzip or zlib header told apart by its bytes.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) {
        error = "cannot start inflating";
        return false;
    }
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(size);
    constexpr size_t kChunk = 64 * 1024;
    int status = Z_OK;
    while (status == Z_OK) {
        if (out.size() >= cap) {
            status = Z_MEM_ERROR;
            error = "the picture inflates past " + std::to_string(cap / (1024 * 1024)) + " MiB";
            break;
        }
        size_t have = out.size();
        size_t room = std::min(kChunk, cap - have);
        out.resize(have + room);
        zs.next_out = out.data() + have;
        zs.avail_out = static_cast<uInt>(room);
        status = ::inflate(&zs, Z_NO_FLUSH);
        // Trimmed to what zlib wrote, so the next round appends right behind it.
        out.resize(have + (room - zs.avail_out));
        // With all input used and no end marker seen, zlib can make no progress and answers
        // Z_BUF_ERROR.
        if (status == Z_BUF_ERROR && zs.avail_in == 0) {
            error = "the compressed data is cut short";
            break;
        }
        if (status != Z_OK && status != Z_STREAM_END) {
            if (error.empty())
                error = std::string("damaged compressed data (") + (zs.msg ? zs.msg : "no detail") +
                        ")";
            break;
        }
    }
    inflateEnd(&zs);
    if (status != Z_STREAM_END) {
        out.clear();
        if (error.empty()) error = "damaged compressed data";
        return false;
    }
    return true;
}

Image* decodeImage(const std::string& base64, std::string& error) {
    // A null result with an empty error tells loadTexture that the failure is already logged, so
    // old text must go.
    error.clear();
    std::vector<uint8_t> bytes;
    if (!PropertyList::decodeBase64(base64, bytes)) {
        error = "embedded image data is not base64";
        return nullptr;
    }
    if (bytes.empty()) {
        error = "embedded image data is empty";
        return nullptr;
    }
    if (!isPicture(bytes)) {
        if (!isCompressed(bytes)) {
            error = "embedded image data is neither compressed nor a PNG or JPEG picture";
            return nullptr;
        }
        std::vector<uint8_t> inflated;
        if (!inflate(bytes.data(), bytes.size(), kMaxInflatedBytes, inflated, error))
            return nullptr;
        if (!isPicture(inflated)) {
            error = "embedded image data inflates to neither a PNG nor a JPEG picture";
            return nullptr;
        }
        bytes.swap(inflated);
    }
    return Image::createWithFileData(bytes.data(), bytes.size());  // logs a damaged picture
}

}  // namespace engine::embedded
