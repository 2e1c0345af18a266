/*
 * Guards the WAV path by walking the chunk headers of RIFF/WAVE data and comparing each claimed
 * length with the bytes that remain. Data without that 12-byte header passes unexamined, apart
 * from empty input.
 */
#include "engine/audio/SoundFileCheck.h"

#include <cstring>

namespace engine {
namespace {

uint32_t littleEndian32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

bool checkSoundData(const uint8_t* data, size_t size, std::string& error) {
    if (size == 0) {
        error = "the file is empty";
        return false;
    }
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return true;
    // Every chunk: a four-letter id, a length, the data and a pad byte to an even length.
    size_t at = 12;
    while (at + 8 <= size) {
        size_t length = littleEndian32(data + at + 4);
        size_t left = size - at - 8;
        // In a 44-byte file whose second chunk header starts at 36, nothing is left after it, so
        // any non-zero length is refused.
        if (length > left) {
            error = "its \"" + std::string(reinterpret_cast<const char*>(data + at), 4) +
                    "\" chunk claims " + std::to_string(length) + " bytes of " +
                    std::to_string(left) + " left";
            return false;
        }
        // A length of 5 advances 14 bytes; a missing final pad byte merely ends the loop.
        at += 8 + length + (length & 1);
    }
    return true;
}

}  // namespace engine
