#include "engine/audio/SoundFileCheck.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

uint32_t littleEndian32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

bool checkSoundFile(const std::string& path, long maxBytes, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    bool ok = true;
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    unsigned char header[12];
    if (size < 0) {
        error = "cannot tell its size";
        ok = false;
    } else if (size > maxBytes) {
        error = "larger than " + std::to_string(maxBytes) + " bytes";
        ok = false;
    } else if (size >= 12 && std::fseek(f, 0, SEEK_SET) == 0 &&
               std::fread(header, 1, sizeof header, f) == sizeof header &&
               std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0) {
        // Every chunk: a four-letter id, a length, the data and a pad byte to an even length.
        long at = 12;
        unsigned char chunk[8];
        while (ok && at + 8 <= size) {
            if (std::fseek(f, at, SEEK_SET) != 0 || std::fread(chunk, 1, 8, f) != 8) break;
            long length = static_cast<long>(littleEndian32(chunk + 4));
            if (length > size - at - 8) {
                error = "its \"" + std::string(reinterpret_cast<char*>(chunk), 4) +
                        "\" chunk claims " + std::to_string(length) + " bytes of " +
                        std::to_string(size - at - 8) + " left";
                ok = false;
            }
            at += 8 + length + (length & 1);
        }
    }
    std::fclose(f);
    return ok;
}

}  // namespace engine
