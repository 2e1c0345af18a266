#include <gtest/gtest.h>

#include "engine/core/Settings.h"

namespace {

// A number outside int is no value for an int setting: the fallback, never a wrapped number
// (4294967297 read as 1 would give a request a one-second limit).
TEST(SettingsTest, IntegersOutsideIntGiveTheFallback) {
    engine::Settings settings;
    const std::pair<const char*, int> cases[] = {
        {"60", 60},
        {"-2147483648", -2147483647 - 1},
        {"2147483647", 2147483647},
        {"2147483648", -7},
        {"4294967297", -7},
        {"-99999999999999999999", -7},
        {"12abc", -7},
        {"", -7},
        {" 5", 5},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        settings.set("net.timeout", text);
        EXPECT_EQ(settings.getInt("net.timeout", -7), expected);
    }
}

}  // namespace
