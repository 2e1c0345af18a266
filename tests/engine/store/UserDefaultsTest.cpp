/*
 * Checks the store in ordinary use: what each typed getter returns for each kind of written value,
 * what survives a close, and what happens with the default path, an empty file and a path that
 * cannot exist. The conversion table drives the first test, which writes its cases once and
 * compares the readings while they are pending, after the flush, and from a second store on the
 * same file. Other tests take a store through writes, a close and a reopen, which shows what
 * reached the file.
 */
#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

#include "engine/store/UserDefaults.h"
#include "tests/engine/store/StoreFixture.h"

using engine::UserDefaults;

namespace {

constexpr float kNanF = std::numeric_limits<float>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// What each getter reads back after one write, with these fallbacks (chosen to differ from
// every converted value, so a wrong fallback shows).
constexpr bool kBoolFallback = true;
constexpr int kIntFallback = -7;
constexpr float kFloatFallback = -7.5f;
// Differs from the float fallback, so a mix-up of the two shows; both are exact in binary and can
// be compared with ==.
constexpr double kDoubleFallback = -7.25;
const std::string kStringFallback = "fallback";

// One write and the five readings expected from it. An empty write also tells expectReadings that
// hasKey must be false.
struct TypeCase {
    std::string key;
    std::function<void(UserDefaults&, const std::string&)> write;  // empty: key never written
    bool asBool;
    int asInt;
    float asFloat;
    double asDouble;
    std::string asString;
};

void setInt(UserDefaults& s, const std::string& k, int v) {
    s.setIntegerForKey(k, v);
}

// Built once and returned by reference, so the writes and the three rounds of readings use the
// same list. Keys double as case names in the traces and must differ, or one case would overwrite
// another's value.
const std::vector<TypeCase>& typeCases() {
    using S = UserDefaults;
    using K = const std::string;
    // Numbers are cut toward zero and stop at the target's range: -2.75 reads as int -2, 1e300 as
    // INT_MAX and as float infinity. INT_MAX has no exact float and reads as 2147483648. A float
    // keeps its short text: 0.1f is 0.1 as a string, though its double is about 0.1000000015. NaN
    // has no bool or int, so those fall back. The strings 12, 2.5 and true convert; 12abc and the
    // empty one do not. Texts with a zero byte need explicit lengths, 7 for the key and 6 for the
    // value, or they would end at that byte.
    static const std::vector<TypeCase> cases = {
        {"missing",
         {},
         kBoolFallback,
         kIntFallback,
         kFloatFallback,
         kDoubleFallback,
         kStringFallback},
        {"bool true", [](S& s, K& k) { s.setBoolForKey(k, true); }, true, 1, 1, 1, "true"},
        {"bool false", [](S& s, K& k) { s.setBoolForKey(k, false); }, false, 0, 0, 0, "false"},
        {"int 42", [](S& s, K& k) { setInt(s, k, 42); }, true, 42, 42, 42, "42"},
        {"int 0", [](S& s, K& k) { setInt(s, k, 0); }, false, 0, 0, 0, "0"},
        {"int min", [](S& s, K& k) { setInt(s, k, INT_MIN); }, true, INT_MIN, -2147483648.0f,
         -2147483648.0, "-2147483648"},
        {"int max", [](S& s, K& k) { setInt(s, k, INT_MAX); }, true, INT_MAX, 2147483648.0f,
         2147483647.0, "2147483647"},
        {"float 0.1", [](S& s, K& k) { s.setFloatForKey(k, 0.1f); }, true, 0, 0.1f,
         static_cast<double>(0.1f), "0.1"},
        {"float -2.75", [](S& s, K& k) { s.setFloatForKey(k, -2.75f); }, true, -2, -2.75f, -2.75,
         "-2.75"},
        {"float nan", [](S& s, K& k) { s.setFloatForKey(k, kNanF); }, kBoolFallback, kIntFallback,
         kNanF, kNanF, "nan"},
        {"double 0.1", [](S& s, K& k) { s.setDoubleForKey(k, 0.1); }, true, 0, 0.1f, 0.1, "0.1"},
        {"double 1e300", [](S& s, K& k) { s.setDoubleForKey(k, 1e300); }, true, INT_MAX,
         static_cast<float>(kInf), 1e300, "1e+300"},
        {"double -inf", [](S& s, K& k) { s.setDoubleForKey(k, -kInf); }, true, INT_MIN,
         static_cast<float>(-kInf), -kInf, "-inf"},
        {"string 12", [](S& s, K& k) { s.setStringForKey(k, "12"); }, true, 12, 12, 12, "12"},
        {"string 2.5", [](S& s, K& k) { s.setStringForKey(k, "2.5"); }, true, 2, 2.5f, 2.5, "2.5"},
        {"string true", [](S& s, K& k) { s.setStringForKey(k, "true"); }, true, 1, 1, 1, "true"},
        {"string 12abc", [](S& s, K& k) { s.setStringForKey(k, "12abc"); }, kBoolFallback,
         kIntFallback, kFloatFallback, kDoubleFallback, "12abc"},
        {"string empty", [](S& s, K& k) { s.setStringForKey(k, ""); }, kBoolFallback, kIntFallback,
         kFloatFallback, kDoubleFallback, ""},
        // Quotes and statement breaks must reach the file as data, in the key and the value.
        {"it's'); DROP TABLE data;--",
         [](S& s, K& k) { s.setStringForKey(k, "x'); DROP TABLE data;--"); }, kBoolFallback,
         kIntFallback, kFloatFallback, kDoubleFallback, "x'); DROP TABLE data;--"},
        {std::string("nul\0key", 7),
         [](S& s, K& k) { s.setStringForKey(k, std::string("a\0b \xc3\xa9", 6)); }, kBoolFallback,
         kIntFallback, kFloatFallback, kDoubleFallback, std::string("a\0b \xc3\xa9", 6)},
    };
    return cases;
}

// NaN is unequal to itself, so two NaNs need their own check. Infinities pass through ==, and a
// float argument widens to double without loss.
bool sameNumber(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// Makes no writes, so it can run at each stage of the test. Stage and key go into the trace, which
// tells the three rounds apart.
void expectReadings(UserDefaults& store, const char* stage) {
    for (const TypeCase& c : typeCases()) {
        SCOPED_TRACE(std::string(stage) + ": " + c.key);
        EXPECT_EQ(store.hasKey(c.key), static_cast<bool>(c.write));
        EXPECT_EQ(store.getBoolForKey(c.key, kBoolFallback), c.asBool);
        EXPECT_EQ(store.getIntegerForKey(c.key, kIntFallback), c.asInt);
        float f = store.getFloatForKey(c.key, kFloatFallback);
        EXPECT_TRUE(sameNumber(f, c.asFloat)) << f;
        double d = store.getDoubleForKey(c.key, kDoubleFallback);
        EXPECT_TRUE(sameNumber(d, c.asDouble)) << d;
        EXPECT_EQ(store.getStringForKey(c.key, kStringFallback), c.asString);
    }
}

}  // namespace

// Every type and every cross-type reading, seen the same while pending, after a flush and
// after the file was closed and opened again.
TEST_F(StoreTest, TypesAndFallbacks) {
    {
        UserDefaults store;
        ASSERT_TRUE(store.open(path()));
        // Without a fallback argument, a key that was never written reads as false, 0 or an empty
        // string.
        EXPECT_FALSE(store.getBoolForKey("LEVEL_1_PASSED"));
        EXPECT_EQ(store.getIntegerForKey("LevelIndexCarIn"), 0);
        EXPECT_EQ(store.getFloatForKey("f"), 0.0f);
        EXPECT_EQ(store.getDoubleForKey("d"), 0.0);
        EXPECT_EQ(store.getStringForKey("s"), "");

        // The missing case has no function, and calling an empty std::function throws.
        for (const TypeCase& c : typeCases())
            if (c.write) c.write(store, c.key);
        expectReadings(store, "pending");
        ASSERT_TRUE(store.flush());
        expectReadings(store, "flushed");
    }
    UserDefaults reopened;
    ASSERT_TRUE(reopened.open(path()));
    expectReadings(reopened, "reopened");
    EXPECT_TRUE(logs_.empty());
}

TEST_F(StoreTest, PersistsAcrossCloseAndOpen) {
    UserDefaults store;
    ASSERT_TRUE(store.open(path()));
    store.setBoolForKey("LEVEL_2_PASSED", true);
    store.setIntegerForKey("F_GAME_COIN", 120);
    store.setIntegerForKey("CAKE_PICTURE", 3);
    // Flushed as an int and later overwritten by a string, so the saved entry must change its type
    // as well as its value.
    store.setIntegerForKey("retyped", 5);
    ASSERT_TRUE(store.flush());
    store.setStringForKey("retyped", "five");
    store.removeKey("CAKE_PICTURE");
    store.setIntegerForKey("F_GAME_COIN", 130);
    // No flush: closing saves what is pending.
    store.close();
    EXPECT_FALSE(store.isOpen());

    ASSERT_TRUE(store.open(path()));
    // The keys are expected in byte order, capitals before small letters, and not in the order of
    // writing.
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"F_GAME_COIN", "LEVEL_2_PASSED", "retyped"}));
    EXPECT_TRUE(store.getBoolForKey("LEVEL_2_PASSED"));
    EXPECT_EQ(store.getIntegerForKey("F_GAME_COIN"), 130);
    EXPECT_FALSE(store.hasKey("CAKE_PICTURE"));
    EXPECT_EQ(store.getStringForKey("retyped"), "five");
    EXPECT_EQ(store.getIntegerForKey("retyped", -1), -1);

    // A write and a removal of the same key before one flush leave it removed.
    store.setIntegerForKey("brief", 1);
    store.removeKey("brief");
    // Removing an unknown key is no error: the flush still succeeds and the three older keys stay.
    store.removeKey("never-written");
    ASSERT_TRUE(store.flush());
    store.close();
    ASSERT_TRUE(store.open(path()));
    EXPECT_FALSE(store.hasKey("brief"));
    EXPECT_EQ(store.keys().size(), 3u);
    EXPECT_TRUE(logs_.empty());
}

TEST_F(StoreTest, FirstUseOpensTheDefaultPath) {
    UserDefaults& store = UserDefaults::instance();
    // The instance is shared by the whole process and may still be open from earlier use. Once
    // closed, it opens the default path at its next use, here the write below.
    store.close();
    EXPECT_FALSE(store.isOpen());
    store.setIntegerForKey("LevelIndexCarIn", 12);
    EXPECT_TRUE(store.isOpen());
    EXPECT_EQ(store.path(), path("UserDefault.sqlite"));
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(std::filesystem::is_regular_file(path("UserDefault.sqlite")));

    // A second store reads the file while the first still has it open; it sees the value because
    // the first has flushed.
    UserDefaults other;
    ASSERT_TRUE(other.openDefault());
    EXPECT_EQ(other.getIntegerForKey("LevelIndexCarIn"), 12);
    other.close();
    // Closed here because the instance outlives the test, while the fixture deletes the folder.
    store.close();
    EXPECT_TRUE(logs_.empty());
}

TEST_F(StoreTest, ZeroLengthFileIsANewStore) {
    // SQLite treats a file of no bytes as an empty database, so this must not count as damage.
    writeFile(path(), "");
    UserDefaults store;
    ASSERT_TRUE(store.open(path()));
    EXPECT_TRUE(store.keys().empty());
    store.setBoolForKey("LEVEL_1_MINI", true);
    ASSERT_TRUE(store.flush());
    store.close();
    ASSERT_TRUE(store.open(path()));
    EXPECT_TRUE(store.getBoolForKey("LEVEL_1_MINI"));
    EXPECT_TRUE(damagedFiles().empty());
    EXPECT_TRUE(logs_.empty());
}

// A store that cannot have its file still serves the session from memory, says so once, and
// never claims a flush reached the disk.
TEST_F(StoreTest, UnopenableFileLeavesAWorkingMemoryStore) {
    writeFile(path("plain-file"), "not a folder");
    // The path leads through a plain file, so neither the store's file nor a folder for it can be
    // created.
    const std::string impossible = path("plain-file") + "/UserDefault.sqlite";
    UserDefaults store;
    EXPECT_FALSE(store.open(impossible));
    EXPECT_FALSE(store.isOpen());
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find(impossible), std::string::npos) << logs_[0];

    store.setIntegerForKey("F_GAME_COIN", 40);
    store.setBoolForKey("LEVEL_1_PASSED", true);
    EXPECT_EQ(store.getIntegerForKey("F_GAME_COIN"), 40);
    EXPECT_TRUE(store.getBoolForKey("LEVEL_1_PASSED"));
    EXPECT_EQ(store.keys().size(), 2u);
    EXPECT_FALSE(store.flush());
    // Still the failed path: use does not wander off to the default file.
    EXPECT_EQ(store.path(), impossible);
    EXPECT_FALSE(std::filesystem::exists(path("UserDefault.sqlite")));
    EXPECT_EQ(logs_.size(), 1u);

    // Opening another path drops what was held in memory; the coin count is not carried into the
    // new file.
    ASSERT_TRUE(store.open(path()));
    EXPECT_TRUE(store.isOpen());
    EXPECT_FALSE(store.hasKey("F_GAME_COIN"));
}
