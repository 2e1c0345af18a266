#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// Looks at a sound's bytes before a decoder does. The mixer's WAV loader allocates whatever
// length a chunk header claims, so a damaged 44-byte file can ask for gigabytes: a RIFF/WAVE
// file whose chunks claim more bytes than the file holds is refused. False with the reason;
// other formats pass through to their decoders.
bool checkSoundData(const uint8_t* data, size_t size, std::string& error);

// Sounds are read whole through the file source and decoded from memory; these cap what one
// file may bring in. Effects are decoded whole as well; music decodes as it plays, from its
// bytes kept in memory (a pack's music is a few megabytes at most).
constexpr size_t kMaxEffectFileBytes = 32u * 1024 * 1024;
constexpr size_t kMaxMusicFileBytes = 64u * 1024 * 1024;

}  // namespace engine
