#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The persistent user-default store: string keys holding booleans, numbers and strings, kept in
// one SQLite file. Reads are answered from memory; writes go to memory at once (so reads see
// them) and reach the file on flush(), all pending writes in one durable transaction.
//
// Reading a key with another type than it was written with:
//  - bool:    a number is true when != 0; a string reads "true"/"false", or as the number it
//             spells in full ("0", "2.5"); NaN and any other string give the fallback.
//  - integer: a bool is 0/1; a float or double is truncated toward zero and clamped to the int
//             range; a string reads as the number it spells in full (then the same rules), or
//             "true"/"false" as 1/0; NaN and any other string give the fallback.
//  - float, double: a bool is 0/1, an integer its value; a string as for integer.
//  - string:  a bool is "true"/"false"; a number its shortest decimal text that reads back the
//             same value ("0.1", "42", "nan", "inf").
// A missing key always gives the fallback.
//
// If the file cannot be opened (no such folder, no permission, a full disk), the store still
// works in memory: reads and writes behave as usual, isOpen() is false, and each flush() tries
// the file again, writing everything held once it opens (until then flush() returns false).
// Any file that cannot serve read-write with our schema (damaged, foreign, a format or write
// version SQLite does not know) is renamed to "<name>.damaged-<n>" beside it and the store
// starts empty. Each of these logs one line; closing with changes not saved says how many.
// Every use of a closed store opens the default path first.
//
// Main thread only.
class UserDefaults {
public:
    UserDefaults() = default;
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;
    // Flushes what is pending.
    ~UserDefaults();

    static UserDefaults& instance();

    // Opens the store file, creating it when missing; closes (and flushes) the current one
    // first. True when the store is backed by the file (possibly a new one, after a damaged
    // file was set aside); false when it fell back to memory.
    bool open(const std::string& path);
    // FileUtils::instance().getWritablePath() + "UserDefault.sqlite".
    bool openDefault();
    static std::string defaultPath();
    // Flushes what is pending and forgets every value; the next use opens the default path.
    void close();
    // True while the store is backed by its file.
    bool isOpen() const { return state_ == State::File; }
    // The path last opened (empty when never opened).
    const std::string& path() const { return path_; }

    bool getBoolForKey(const std::string& key, bool fallback = false);
    int getIntegerForKey(const std::string& key, int fallback = 0);
    float getFloatForKey(const std::string& key, float fallback = 0);
    double getDoubleForKey(const std::string& key, double fallback = 0);
    std::string getStringForKey(const std::string& key, const std::string& fallback = "");

    void setBoolForKey(const std::string& key, bool v);
    void setIntegerForKey(const std::string& key, int v);
    void setFloatForKey(const std::string& key, float v);
    void setDoubleForKey(const std::string& key, double v);
    void setStringForKey(const std::string& key, const std::string& v);

    bool hasKey(const std::string& key);
    void removeKey(const std::string& key);

    // Commits every pending write in one durable transaction. True when everything set so far
    // is on disk; false when the commit failed (the writes stay pending and the next flush
    // tries again) or the store lives in memory only.
    bool flush();
    // Every key, sorted, including writes not flushed yet.
    std::vector<std::string> keys();

private:
    enum class Kind { Bool = 0, Integer = 1, Float = 2, Double = 3, String = 4 };
    struct Value {
        Kind kind = Kind::Integer;
        double number = 0;  // bool and integer values are held exactly
        std::string text;
        bool operator==(const Value& o) const;
    };
    enum class State { Closed, File, Memory };
    enum class Outcome { Ok, Damaged, Failed };

    void ensureOpen();
    const Value* find(const std::string& key);
    void put(const std::string& key, Value value);

    // Opens path_, setting a damaged file aside; on a retry only what changes is logged.
    bool attach(bool retry);
    // A store living in memory tries its file again, keeping what was written meanwhile.
    bool retryFile();
    Outcome openFile(const std::string& path, std::string& reason);
    Outcome checkAndLoad(std::string& reason);
    bool prepareStatements();
    bool writeRow(const std::string& key, const std::optional<Value>& value);
    void closeDatabase();

    static std::optional<double> numberOf(const Value& v);
    static std::string textOf(const Value& v);

    State state_ = State::Closed;
    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    std::map<std::string, Value> values_;
    // Writes since the last successful flush; an empty optional is a removal.
    std::map<std::string, std::optional<Value>> pending_;
    bool flushFailing_ = false;
};

}  // namespace engine
