#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/artgen/Manifest.h"

namespace artgen {

constexpr int kSampleRate = 22050;

// Frequency of a note name such as "A4", "F#5" or "Bb3"; 0 for a rest ("-") or a name
// that is not a note.
double noteFrequency(const std::string& name);

// 16-bit mono samples of a sound row: a tone is its notes played one after the other over
// the row's length, each with a short attack and a decay that ends at silence; music is a
// melody of quarter-beat steps over a bass of one note a second, "melody | bass".
bool synthesize(const SoundRow& row, std::vector<int16_t>& samples, std::string& error);

// A RIFF/WAVE file of 16-bit mono PCM at kSampleRate.
std::vector<uint8_t> wavFile(const std::vector<int16_t>& samples);

}  // namespace artgen
