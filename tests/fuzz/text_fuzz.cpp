// libFuzzer entry: any bytes as the text of a label (valid UTF-8 or not) are laid out and
// drawn without a crash: a label either shows something or nothing, never reads past its text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/text/TextLabel.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet();
    engine::Renderer& renderer = fuzz::headlessRenderer();
    if (size < 1) return 0;
    // The first byte picks the font and size, the rest is the text.
    static const char* kFonts[] = {"Arial", "Marker Felt", "Helvetica-Bold", "nosuchfont.ttf"};
    const char* font = kFonts[data[0] & 3];
    float fontSize = 6.0f + static_cast<float>(data[0] >> 2);
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    engine::TextLabel* label = engine::TextLabel::create(text, font, fontSize);
    if (label) {
        renderer.beginFrame(16, 16, 16, 16);
        label->setPosition(8, 8);
        label->visit(renderer);
        renderer.flush();
        label->setString(text.substr(0, text.size() / 2));
        label->visit(renderer);
        renderer.flush();
    }
    engine::AutoreleasePool::instance().drain();
    return 0;
}
