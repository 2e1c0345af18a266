/*
 * Checks the property list parser from both sides: one full document is read into a tree and
 * looked up value by value, and a table of broken inputs must each be turned down. Text goes in
 * through a small helper that supplies a fixed source name. Failures are watched through a log
 * sink that is installed for one case and cleared again afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/PropertyList.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// The sink holds a pointer to this object, so the destructor must clear it; otherwise a later log
// line would be pushed into a dead vector.
class LogLines {
public:
    LogLines() {
        setLogSink([this](LogLevel, const std::string& line) { lines.push_back(line); });
    }
    ~LogLines() { setLogSink({}); }
    std::vector<std::string> lines;
};

// The length is passed explicitly, so zero bytes inside the text count as input. The failure test
// looks for the name test.plist in the log.
bool parse(const std::string& text, PlistValue& out) {
    return PropertyList::parse(text.data(), text.size(), out, "test.plist");
}

TEST(PropertyList, ReadsEveryValueTypeIntoATree) {
    const std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>stamp_1.png</key>
        <dict><key>frame</key><string>{{2,2},{40,38}}</string><key>rotated</key><true/></dict>
    </dict>
    <key>list</key>
    <array><integer>-7</integer><real> 2.5 </real><false/><string>a &amp; b</string></array>
    <key>bytes</key><data>
        SGVs
        bG8=
    </data>
    <key>when</key><date>2012-03-04T05:06:07Z</date>
    <key>big</key><integer>9000000000</integer>
    <key>text number</key><string>12.5</string>
</dict>
</plist>)";
    PlistValue root;
    ASSERT_TRUE(parse(text, root));
    ASSERT_TRUE(root.isDict());
    const PlistValue* frame = root.find("frames")->find("stamp_1.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->find("frame")->asString(), "{{2,2},{40,38}}");
    EXPECT_TRUE(frame->find("rotated")->toBool());

    const PlistValue::Array& list = root.find("list")->asArray();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].type(), PlistValue::Type::Integer);
    EXPECT_EQ(list[0].toNumber(), -7);
    EXPECT_EQ(list[1].toNumber(), 2.5);
    EXPECT_EQ(list[2].type(), PlistValue::Type::Bool);
    // The argument is true, so a false result must come from the parsed element and not from the
    // fallback.
    EXPECT_FALSE(list[2].toBool(true));
    EXPECT_EQ(list[3].asString(), "a & b");

    const PlistValue::Bytes& bytes = root.find("bytes")->asData();
    // The data is split over two indented lines, so decoding has to skip whitespace.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "Hello");
    EXPECT_EQ(root.find("when")->type(), PlistValue::Type::Date);
    EXPECT_EQ(root.find("when")->asString(), "2012-03-04T05:06:07Z");
    // Nine billion does not fit in 32 bits, so the number must not pass through a 32-bit integer.
    EXPECT_EQ(root.find("big")->toNumber(), 9e9);
    EXPECT_EQ(root.find("text number")->toNumber(), 12.5);
    // Asking for what is not there is harmless.
    EXPECT_EQ(root.find("nothing"), nullptr);
    EXPECT_EQ(root.find("list")->find("x"), nullptr);
    // A date has no numeric value, so the caller's fallback of -1 comes back.
    EXPECT_EQ(root.find("when")->toNumber(-1), -1);
    EXPECT_TRUE(root.find("list")->asDict().empty());
}

TEST(PropertyList, DamagedListsFailWithOneLogLine) {
    // The tags are balanced, which leaves depth as the only reason to fail.
    std::string deep;
    for (int i = 0; i < 200; ++i) deep += "<array>";
    for (int i = 0; i < 200; ++i) deep += "</array>";
    // The length 10 keeps the two trailing zero bytes, which a plain C string would cut off. The
    // long integer is about 1e20, beyond even an unsigned 64-bit value.
    const std::pair<const char*, std::string> kCases[] = {
        {"truncated", "<plist><dict><key>a</key><real>1</real>"},
        {"not xml", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
        {"empty", ""},
        {"empty plist", "<plist></plist>"},
        {"key without value", "<plist><dict><key>a</key></dict></plist>"},
        {"value without key", "<plist><dict><real>1</real></dict></plist>"},
        {"bad real", "<plist><dict><key>a</key><real>1.5x</real></dict></plist>"},
        {"bad integer",
         "<plist><dict><key>a</key><integer>99999999999999999999</integer></dict></plist>"},
        {"bad data", "<plist><data>@@@@</data></plist>"},
        {"unknown element", "<plist><dict><key>a</key><number>1</number></dict></plist>"},
        {"nested too deeply", "<plist>" + deep + "</plist>"},
    };
    for (const auto& [name, text] : kCases) {
        SCOPED_TRACE(name);
        LogLines log;
        // A leftover value shows that failure resets the output to null instead of leaving it
        // untouched.
        PlistValue out = PlistValue::string("stale");
        EXPECT_FALSE(parse(text, out));
        EXPECT_TRUE(out.isNull());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("test.plist"), std::string::npos) << log.lines[0];
    }
}

}  // namespace
