// libFuzzer entry: any bytes handed to the picture decoder must give an image or null with a
// log line, never a crash, a hang or a leak.
#include <cstddef>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/render/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::setLogSink([](engine::LogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;
    engine::Image* image = engine::Image::createWithFileData(data, size);
    if (image) {
        // Touch every pixel so a short buffer shows up under the address sanitizer.
        volatile uint8_t sum = 0;
        for (size_t i = 0; i < image->dataSize(); ++i) sum = sum + image->data()[i];
        (void)sum;
    }
    engine::AutoreleasePool::instance().drain();
    return 0;
}
