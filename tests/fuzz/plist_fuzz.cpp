// libFuzzer entry: any bytes handed to the property-list reader give a value tree or false
// with a log line, never a crash, a hang or a leak.
#include <cstddef>
#include <cstdint>

#include "engine/assets/PropertyList.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Walks the whole tree, so a value that is not what its type says shows up.
size_t walk(const engine::PlistValue& v, int depth) {
    size_t n = 1;
    switch (v.type()) {
        case engine::PlistValue::Type::Dict:
            for (const auto& [key, child] : v.asDict()) n += key.size() + walk(child, depth + 1);
            break;
        case engine::PlistValue::Type::Array:
            for (const auto& child : v.asArray()) n += walk(child, depth + 1);
            break;
        case engine::PlistValue::Type::Data:
            n += v.asData().size();
            break;
        default:
            n +=
                v.asString().size() + (v.toBool() ? 1 : 0) + static_cast<size_t>(v.toNumber() != 0);
            break;
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet();
    engine::PlistValue value;
    if (engine::PropertyList::parse(reinterpret_cast<const char*>(data), size, value, "fuzz")) {
        volatile size_t n = walk(value, 0);
        (void)n;
    }
    return 0;
}
