// libFuzzer entry: any bytes as a sound file loaded by the mixer backend (SDL's dummy device):
// a file it cannot decode logs once and plays nothing, never a crash.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/audio/SdlMixerAudioBackend.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

engine::SdlMixerAudioBackend& backend() {
    static engine::SdlMixerAudioBackend* b = [] {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto* made = new engine::SdlMixerAudioBackend();  // kept to the end of the process
        made->open();
        return made;
    }();
    return *b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet();
    engine::SdlMixerAudioBackend& mixer = backend();
    engine::SoundFile sound{"fuzz.wav", fuzz::scratchFolder() + "fuzz.wav"};
    fuzz::writeScratch(sound.path, data, size);
    if (mixer.preloadEffect(sound)) {
        unsigned id = mixer.playEffect(sound, false);
        if (id) mixer.stopEffect(id);
        mixer.unloadEffect(sound);
    }
    return 0;
}
