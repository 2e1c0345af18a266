/*
 * Turns a sound row's note text into 16-bit samples and wraps such samples in a WAV byte image.
 * Synthesis splits the text at whitespace, checks the names before any note is mixed, gives each
 * note an equal slot of the row's length, and adds its wave into a buffer of doubles that is
 * scaled to integers at the end. Rests keep their slot but add nothing, because their frequency is
 * 0.
 */
#include "tools/artgen/Tones.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace artgen {

namespace {

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// A note with a bell-like envelope, added into `out` from `start` for `count` samples.
void addNote(std::vector<double>& out, size_t start, size_t count, double freq, double gain,
             bool mellow) {
    if (freq <= 0 || count == 0) return;
    const double attack = 0.008 * kSampleRate;
    // Short notes fade over 30% of their length: 1000 samples give a release of 300, not the full
    // 661.5.
    const double release = std::min(0.03 * kSampleRate, count * 0.3);
    const double decayRate = mellow ? 2.5 : 5.0;
    for (size_t i = 0; i < count && start + i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double env = std::min(1.0, i / attack) * std::exp(-decayRate * t);
        double left = static_cast<double>(count - i);
        if (left < release) env *= left / release;  // ends at zero: no click
        double phase = 2 * M_PI * freq * t;
        double wave = std::sin(phase) + (mellow ? 0.15 : 0.35) * std::sin(2 * phase) +
                      (mellow ? 0.05 : 0.12) * std::sin(3 * phase);
        // Adding rather than assigning lets the bass sound under a melody already in the buffer.
        out[start + i] += gain * env * wave;
    }
}

}  // namespace

double noteFrequency(const std::string& name) {
    // Semitones count up from C, where the octave number changes, so A and B are 9 and 11 rather
    // than 0 and 2.
    static const int kSemitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return 0;
    int semitone = kSemitones[name[0] - 'A'];
    size_t at = 1;
    if (name[at] == '#') {
        ++semitone;
        ++at;
    } else if (name[at] == 'b') {
        --semitone;
        ++at;
    }
    // Exactly one octave digit must remain. The length test comes first, so "A#" is rejected
    // before the missing digit is read.
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '8') return 0;
    // Bb3 gives 12 * (3 + 1) + 11 - 1 = 58, about 233.1 Hz; A4 gives 69, the 440 Hz reference.
    int midi = 12 * (name[at] - '0' + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

bool synthesize(const SoundRow& row, std::vector<int16_t>& samples, std::string& error) {
    const size_t total = static_cast<size_t>(std::lround(row.seconds * kSampleRate));
    std::vector<double> mix(total, 0.0);
    auto checkNotes = [&](const std::vector<std::string>& notes) {
        for (const std::string& n : notes)
            if (n != "-" && noteFrequency(n) <= 0) {
                error = row.origin + ": \"" + n + "\" is not a note";
                return false;
            }
        return !notes.empty();
    };
    if (row.kind == "tone") {
        std::vector<std::string> notes = words(row.notes);
        if (!checkNotes(notes)) {
            if (error.empty()) error = row.origin + ": a tone needs notes";
            return false;
        }
        // Integer division leaves any remainder silent at the end: 22050 samples over 4 notes give
        // slots of 5512 and 2 spare samples.
        size_t each = total / notes.size();
        for (size_t i = 0; i < notes.size(); ++i)
            addNote(mix, i * each, each, noteFrequency(notes[i]), 0.45, false);
    } else {
        size_t bar = row.notes.find('|');
        if (bar == std::string::npos) {
            error = row.origin + ": music needs \"melody | bass\"";
            return false;
        }
        std::vector<std::string> melody = words(row.notes.substr(0, bar));
        std::vector<std::string> bass = words(row.notes.substr(bar + 1));
        if (!checkNotes(melody) || !checkNotes(bass)) {
            if (error.empty()) error = row.origin + ": empty melody or bass";
            return false;
        }
        size_t step = total / melody.size();
        for (size_t i = 0; i < melody.size(); ++i)
            addNote(mix, i * step, step, noteFrequency(melody[i]), 0.32, true);
        size_t beat = total / bass.size();
        for (size_t i = 0; i < bass.size(); ++i)
            addNote(mix, i * beat, beat, noteFrequency(bass[i]), 0.22, true);
    }
    samples.resize(total);
    for (size_t i = 0; i < total; ++i)
        samples[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i], -1.0, 1.0) * 30000.0));
    return true;
}

std::vector<uint8_t> wavFile(const std::vector<int16_t>& samples) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out(44 + dataBytes);
    size_t at = 0;
    // Writes the low byte first, as RIFF requires, whatever the byte order of the host.
    auto put = [&](uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k) out[at++] = static_cast<uint8_t>(v >> (8 * k));
    };
    auto tag = [&](const char* t) {
        for (int k = 0; k < 4; ++k) out[at++] = static_cast<uint8_t>(t[k]);
    };
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes.
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(kSampleRate, 4);
    put(kSampleRate * 2, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(dataBytes, 4);
    for (int16_t s : samples) put(static_cast<uint16_t>(s), 2);
    return out;
}

}  // namespace artgen
