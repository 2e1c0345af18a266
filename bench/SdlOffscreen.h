#pragma once
// SDL on its offscreen video driver: a GL ES 2.0 context without a display, for the peer
// programs (SDL2's renderer and the raw GL floor).

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>

namespace bench {

// Initialises SDL's video on the offscreen driver unless another one was asked for; false
// with a message when SDL cannot start.
inline bool startSdlOffscreen() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace bench
