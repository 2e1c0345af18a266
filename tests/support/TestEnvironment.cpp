// The environment every test program runs in, set before any test starts, so a case run on
// its own (by ctest, one process a case, or by hand) sees what the whole program would: no
// real sound or window, EGL without a display, and the source and build folders. A value
// already set outside wins.
#include <cstdlib>

namespace {

struct TestEnvironment {
    TestEnvironment() {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        ::setenv("EGL_PLATFORM", "surfaceless", 0);
        ::setenv("TEST_SOURCE_DIR", CAREKIDS_SOURCE_DIR, 0);
        ::setenv("TEST_BINARY_DIR", CAREKIDS_BINARY_DIR, 0);
    }
};
const TestEnvironment kEnvironment;

}  // namespace
