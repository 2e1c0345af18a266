/*
 * Gives the store files that are damaged, foreign or impossible to create, and checks that it
 * still opens or at least serves from memory. The case table builds each bad file through small
 * helpers: raw bytes, plain SQL, or a real store that is then cut or overwritten. The table's test
 * opens each one, looks at the set-aside copy and the log, writes a key, and opens the file once
 * more to see that the key was saved. The log list is shared within a test, so it is emptied
 * before a part that counts lines anew.
 */
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>

#include "engine/store/UserDefaults.h"
#include "tests/engine/store/StoreFixture.h"

using engine::UserDefaults;

namespace {

void sql(const std::string& file, const char* statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// The same size and seed give the same bytes, so a test can rebuild what it wrote instead of
// keeping a copy.
std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

// A real store of several pages, closed so that everything sits in the main file.
void makeStore(const std::string& file) {
    UserDefaults store;
    ASSERT_TRUE(store.open(file));
    // The values alone are 300 * 200 = 60,000 bytes; keys and page overhead have to bring the file
    // over the 65,536 checked below. That leaves more than 8 pages of 4096 bytes after halving,
    // and a third page to overwrite.
    for (int i = 0; i < 300; ++i)
        store.setStringForKey("key" + std::to_string(i), std::string(200, 'a' + i % 26));
    ASSERT_TRUE(store.flush());
    store.close();
    ASSERT_GT(std::filesystem::file_size(file), 16u * 4096u);
}

struct DamageCase {
    const char* what;
    std::function<void(const std::string& file)> make;
};

const DamageCase kDamageCases[] = {
    {"random bytes", [](const std::string& f) { writeFile(f, randomBytes(8192, 7)); }},
    {"text shorter than a header", [](const std::string& f) { writeFile(f, "SQLite format 3\n"); }},
    {"truncated to half",
     [](const std::string& f) {
         makeStore(f);
         ASSERT_EQ(::truncate(f.c_str(), std::filesystem::file_size(f) / 2), 0);
     }},
    {"truncated inside the header",
     [](const std::string& f) {
         makeStore(f);
         // An SQLite header has 100 bytes, so this leaves a valid beginning but no complete
         // header.
         ASSERT_EQ(::truncate(f.c_str(), 60), 0);
     }},
    {"a page overwritten",
     [](const std::string& f) {
         makeStore(f);
         std::string bytes = readFile(f);
         // Bytes 8192 to 12287. The header stays as it was, so a look at the start of the file
         // does not reveal this damage.
         bytes.replace(2 * 4096, 4096, randomBytes(4096, 11));
         writeFile(f, bytes);
     }},
    {"another program's database",
     [](const std::string& f) {
         // A healthy database that SQLite itself opens without complaint; the store has to notice
         // that it is not its own.
         sql(f,
             "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores "
             "VALUES('ann', 3);");
     }},
    {"a database with a table named like ours",
     [](const std::string& f) { sql(f, "CREATE TABLE data(key TEXT PRIMARY KEY, value);"); }},
    {"our mark but the table in another shape",
     [](const std::string& f) {
         sql(f,
             "PRAGMA application_id=1430537777; PRAGMA user_version=1; CREATE TABLE "
             "data(key TEXT PRIMARY KEY NOT NULL, value TEXT);");
     }},
    {"our mark but no table",
     [](const std::string& f) {
         sql(f,
             "PRAGMA application_id=1430537777; PRAGMA user_version=1; CREATE TABLE "
             "other(x);");
     }},
    {"a record claiming a huge size (SQLite says out of memory)",
     [](const std::string& f) {
         writeFile(f, readFile(CAREKIDS_SOURCE_DIR "/tests/fuzz/corpus/store/found_huge_record"));
         // A missing corpus file would read as empty and produce a zero-length file, which the
         // store takes for a new one. The size check keeps the case from testing that instead.
         ASSERT_GT(std::filesystem::file_size(f), 1000u);
     }},
    {"a folder in its place",
     [](const std::string& f) {
         std::filesystem::create_directory(f);
         writeFile(f + "/inside", "kept");
     }},
};

}  // namespace

// Each damaged or foreign file is set aside intact with one log line; the store starts empty
// and keeps what is written next.
TEST_F(StoreTest, DamagedFileIsSetAsideAndTheStoreStartsEmpty) {
    for (const DamageCase& c : kDamageCases) {
        SCOPED_TRACE(c.what);
        // Numbered by position in the table, so the third case uses case-2 and no case meets the
        // files of another.
        std::string file = path(std::string("case-") + std::to_string(&c - kDamageCases));
        c.make(file);
        bool folder = std::filesystem::is_directory(file);
        std::string before = folder ? "" : readFile(file);
        logs_.clear();

        UserDefaults store;
        ASSERT_TRUE(store.open(file));
        EXPECT_TRUE(store.isOpen());
        ASSERT_EQ(logs_.size(), 1u);
        const std::string aside = file + ".damaged-1";
        EXPECT_NE(logs_[0].find(aside), std::string::npos) << logs_[0];
        EXPECT_EQ(logs_[0].find('\n'), std::string::npos) << logs_[0];
        if (folder)
            EXPECT_EQ(readFile(aside + "/inside"), "kept");
        else
            EXPECT_EQ(readFile(aside), before);

        EXPECT_TRUE(store.keys().empty());
        EXPECT_EQ(store.getIntegerForKey("key1"), 0);
        store.setIntegerForKey("F_GAME_COIN", 9);
        EXPECT_TRUE(store.flush());
        store.close();

        // The replacement must pass as a proper store: a second set-aside would add a log line and
        // lose the coin count.
        ASSERT_TRUE(store.open(file));
        EXPECT_EQ(store.getIntegerForKey("F_GAME_COIN"), 9);
        EXPECT_EQ(store.keys().size(), 1u);
        EXPECT_EQ(logs_.size(), 1u);
    }
}

TEST_F(StoreTest, SetAsideNeverOverwritesAnEarlierOne) {
    writeFile(path(), randomBytes(4096, 1));
    UserDefaults store;
    ASSERT_TRUE(store.open(path()));
    store.close();
    // The name ending in 1 is taken by now, so this second bad file has to get 2.
    writeFile(path(), randomBytes(4096, 2));
    ASSERT_TRUE(store.open(path()));
    EXPECT_EQ(readFile(path() + ".damaged-1"), randomBytes(4096, 1));
    EXPECT_EQ(readFile(path() + ".damaged-2"), randomBytes(4096, 2));
    EXPECT_EQ(logs_.size(), 2u);
}

// Every byte of the file header, changed: whatever the change does (nothing, "unsupported file
// format", a write version that makes the file read-only, corruption), the store opens backed
// by a file, and a key flushed then survives a restart.
TEST_F(StoreTest, AnyDamagedHeaderByteLeavesAStoreThatSaves) {
    struct Change {
        int offset;
        int value;  // < 0: the byte's bits flipped
    };
    std::vector<Change> changes;
    for (int offset = 0; offset < 100; ++offset) changes.push_back({offset, -1});
    for (int offset : {18, 19}) changes.push_back({offset, 3});  // versions SQLite does not know
    changes.push_back({47, 5});                                  // schema format 5
    for (const Change& c : changes) {
        SCOPED_TRACE("header byte " + std::to_string(c.offset) + " = " + std::to_string(c.value));
        // Offset and value are both in the name because bytes 18, 19 and 47 are each tried twice:
        // h18--1 and h18-3 are different files.
        std::string file = path("h" + std::to_string(c.offset) + "-" + std::to_string(c.value));
        {
            // This store ends with its block, before the test edits the file directly.
            UserDefaults store;
            ASSERT_TRUE(store.open(file));
            store.setIntegerForKey("LevelIndexCarIn", 3);
            ASSERT_TRUE(store.flush());
        }
        std::string bytes = readFile(file);
        ASSERT_GE(bytes.size(), 100u);
        // Flipping all bits always gives a different byte: the leading S of the header, 0x53,
        // becomes 0xAC.
        bytes[c.offset] = static_cast<char>(c.value < 0 ? ~bytes[c.offset] : c.value);
        writeFile(file, bytes);
        logs_.clear();

        UserDefaults store;
        EXPECT_TRUE(store.open(file));
        EXPECT_TRUE(store.isOpen());
        EXPECT_LE(logs_.size(), 1u);
        bool setAside = std::filesystem::exists(file + ".damaged-1");
        // Either the file is moved with one log line or it is kept with none, and a kept file must
        // still hold the old value.
        EXPECT_EQ(setAside, logs_.size() == 1u);
        if (!setAside) {
            EXPECT_EQ(store.getIntegerForKey("LevelIndexCarIn"), 3);
        }
        store.setBoolForKey("LEVEL_1_PASSED", true);
        EXPECT_TRUE(store.flush());
        store.close();
        ASSERT_TRUE(store.open(file));
        EXPECT_TRUE(store.getBoolForKey("LEVEL_1_PASSED"));
        // Nothing is pending here, yet flush still has to return true for a store that has its
        // file.
        EXPECT_TRUE(store.flush());
    }
}

// A store that could not have its file at start keeps trying on each save, writes everything
// it holds once the file can be made, and says at exit what it could not save.
TEST_F(StoreTest, AStoreInMemoryTriesItsFileOnEachSave) {
    const std::string folder = path("later");
    const std::string file = folder + "/UserDefault.sqlite";
    UserDefaults store;
    EXPECT_FALSE(store.open(file));
    store.setIntegerForKey("F_GAME_COIN", 12);
    store.setBoolForKey("LEVEL_1_MINI", true);
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(logs_.size(), 1u) << "retries that fail say nothing more";

    std::filesystem::create_directory(folder);
    // This key has lived only in memory so far; its removal must keep it out of the file written
    // next.
    store.removeKey("LEVEL_1_MINI");
    store.setBoolForKey("LEVEL_2_PASSED", true);
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(store.isOpen());
    EXPECT_EQ(store.getIntegerForKey("F_GAME_COIN"), 12);
    store.close();
    ASSERT_TRUE(store.open(file));
    EXPECT_EQ(store.getIntegerForKey("F_GAME_COIN"), 12);
    EXPECT_TRUE(store.getBoolForKey("LEVEL_2_PASSED"));
    EXPECT_FALSE(store.hasKey("LEVEL_1_MINI"));
    store.close();

    logs_.clear();
    std::filesystem::remove_all(folder);
    // A plain file now takes the folder's name, so the store's file cannot be made and no save can
    // succeed.
    writeFile(folder, "a file where the folder was");
    EXPECT_FALSE(store.open(file));
    store.setIntegerForKey("F_GAME_COIN", 13);
    store.setIntegerForKey("GAME_JUMP_HIGHSCORE", 40);
    store.close();
    // The first line comes from the failed open, the second from the close, which counts the two
    // keys set above.
    ASSERT_EQ(logs_.size(), 2u);
    EXPECT_NE(logs_[1].find("2 changes not saved"), std::string::npos) << logs_[1];
}
