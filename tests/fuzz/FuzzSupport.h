#pragma once

// Set-up shared by the fuzz entries: no log output, and one headless GL context for the
// entries that make textures and build quads.
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/headless/HeadlessSurface.h"
#include "engine/render/Renderer.h"

namespace fuzz {

// FUZZ_LOG=1 keeps the log, to see why an input fails.
inline void quiet() {
    static const bool done = [] {
        if (std::getenv("FUZZ_LOG")) return true;
        engine::setLogSink([](engine::LogLevel, const std::string&) {});
        return true;
    }();
    (void)done;
}

// A small context whose frame builds batches without sending them to GL, so an input with
// many quads costs CPU time only.
inline engine::Renderer& headlessRenderer() {
    static engine::Renderer& renderer = []() -> engine::Renderer& {
        static engine::HeadlessSurface surface;
        engine::Renderer& r = engine::Renderer::instance();
        if (!surface.create(16, 16) || !r.initGL()) __builtin_trap();  // no GL: nothing to fuzz
        r.setDefaultFramebuffer(surface.framebuffer());
        r.setSubmitEnabled(false);
        return r;
    }();
    return renderer;
}

}  // namespace fuzz
