#pragma once

#include <string>

namespace engine {

// Looks at a sound file before a decoder does. The mixer's WAV loader allocates whatever
// length a chunk header claims, so a damaged 44-byte file can ask for gigabytes: a RIFF/WAVE
// file whose chunks claim more bytes than the file holds is refused, as is a file over
// maxBytes. False with the reason; other formats pass through to their decoders.
// Effects are decoded whole into memory; music streams.
constexpr long kMaxEffectFileBytes = 32L * 1024 * 1024;
constexpr long kMaxMusicFileBytes = 1024L * 1024 * 1024;
bool checkSoundFile(const std::string& path, long maxBytes, std::string& error);

}  // namespace engine
