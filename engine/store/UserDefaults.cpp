#include "engine/store/UserDefaults.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Marks a file as ours in the SQLite header, so another program's database is never mistaken
// for a store that merely lacks its table.
constexpr int kApplicationId = 0x55444631;
constexpr int kSchemaVersion = 1;
constexpr const char* kCreateTable =
    "CREATE TABLE data(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";
// Companion files SQLite keeps beside the database; they travel with it when it is set aside,
// or a fresh store could replay a damaged file's log.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

// Owns one prepared statement for the duration of a query.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        prepareRc_ = sqlite3_prepare_v2(db, sql, -1, &st_, nullptr);
    }
    ~Statement() { sqlite3_finalize(st_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // SQLITE_ROW while rows come, SQLITE_DONE at the end, an error code otherwise (also when
    // the statement could not be prepared).
    int step() {
        return st_ ? sqlite3_step(st_) : prepareRc_ != SQLITE_OK ? prepareRc_ : SQLITE_DONE;
    }
    sqlite3_stmt* get() const { return st_; }
    std::string text(int column) const {
        const unsigned char* p = sqlite3_column_text(st_, column);
        return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(st_, column))
                 : std::string();
    }

private:
    sqlite3_stmt* st_ = nullptr;
    int prepareRc_ = SQLITE_OK;
};

// Failures of the moment (a full disk, a lock, an I/O error) leave the file alone and are tried
// again later; any other failure on a file that is there means it cannot serve as a store
// ("unsupported file format", a schema it cannot read, corruption, not a database, and "out
// of memory", which is what SQLite reports for a damaged record claiming a huge size). Setting
// a file aside keeps it whole, so a wrong guess loses nothing.
bool isDamage(int rc) {
    switch (rc & 0xff) {
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_INTERRUPT:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return false;
        default:
            return true;
    }
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes a creation or rename in the folder survive a power cut, not only a killed process.
void syncFolderOf(const std::string& path) {
    int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Renames the file (and its companions) to the first free "<path>.damaged-<n>".
bool setAside(const std::string& path, std::string& aside, std::string& error) {
    for (int n = 1; n < 10000; ++n) {
        std::string candidate = path + ".damaged-" + std::to_string(n);
        bool taken = exists(candidate);
        for (const char* suffix : kSidecars) taken = taken || exists(candidate + suffix);
        if (taken) continue;
        // Companions first: a kill in between must not leave a damaged file's log beside a
        // fresh store.
        for (const char* suffix : kSidecars)
            if (exists(path + suffix))
                ::rename((path + suffix).c_str(), (candidate + suffix).c_str());
        if (::rename(path.c_str(), candidate.c_str()) != 0) {
            error = std::strerror(errno);
            return false;
        }
        syncFolderOf(path);
        aside = candidate;
        return true;
    }
    error = "no free name to move it to";
    return false;
}

std::optional<double> parseNumber(const std::string& s) {
    if (s == "true") return 1.0;
    if (s == "false") return 0.0;
    if (s.empty()) return std::nullopt;
    double d = 0;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, d);
    if (ec != std::errc() || p != end) return std::nullopt;
    return d;
}

template <typename T>
std::string shortestText(T v) {
    char buffer[64];
    auto [p, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, p) : std::string();
}

}  // namespace

bool UserDefaults::Value::operator==(const Value& o) const {
    return kind == o.kind && number == o.number && text == o.text;
}

UserDefaults::~UserDefaults() {
    close();
}

UserDefaults& UserDefaults::instance() {
    static UserDefaults store;
    return store;
}

std::string UserDefaults::defaultPath() {
    return FileUtils::instance().getWritablePath() + "UserDefault.sqlite";
}

bool UserDefaults::openDefault() {
    return open(defaultPath());
}

bool UserDefaults::open(const std::string& path) {
    close();
    path_ = path;
    return attach(false);
}

bool UserDefaults::attach(bool retry) {
    const std::string& path = path_;
    std::string reason;
    Outcome outcome = openFile(path, reason);
    if (outcome == Outcome::Damaged) {
        std::string aside, error;
        if (!setAside(path, aside, error)) {
            if (!retry)
                ENGINE_ERROR(
                    "store %s is damaged (%s) and cannot be moved aside (%s); keeping "
                    "changes in memory and trying again on each save",
                    path.c_str(), reason.c_str(), error.c_str());
            state_ = State::Memory;
            return false;
        }
        std::string damage = reason;
        outcome = openFile(path, reason);
        if (outcome == Outcome::Ok) {
            ENGINE_WARN("store %s was damaged (%s); moved it to %s and started empty", path.c_str(),
                        damage.c_str(), aside.c_str());
            state_ = State::File;
            return true;
        }
        ENGINE_ERROR(
            "store %s was damaged (%s) and moved to %s, but a new one cannot be made "
            "(%s); keeping changes in memory and trying again on each save",
            path.c_str(), damage.c_str(), aside.c_str(), reason.c_str());
        state_ = State::Memory;
        return false;
    }
    if (outcome == Outcome::Failed) {
        if (!retry)
            ENGINE_ERROR(
                "cannot open store %s (%s); keeping changes in memory and trying again on "
                "each save",
                path.c_str(), reason.c_str());
        state_ = State::Memory;
        return false;
    }
    state_ = State::File;
    return true;
}

bool UserDefaults::retryFile() {
    std::map<std::string, Value> held = std::move(values_);
    values_.clear();
    if (!attach(true)) {
        values_ = std::move(held);
        return false;
    }
    // What the file holds, under what this session wrote meanwhile.
    for (const auto& [key, value] : pending_) {
        if (value)
            values_[key] = *value;
        else
            values_.erase(key);
    }
    ENGINE_LOG("store %s opened at last; saving the %zu changes kept in memory", path_.c_str(),
               pending_.size());
    return true;
}

UserDefaults::Outcome UserDefaults::openFile(const std::string& path, std::string& reason) {
    struct stat st;
    bool present = ::stat(path.c_str(), &st) == 0;
    if (present && !S_ISREG(st.st_mode)) {
        reason = S_ISDIR(st.st_mode) ? "a folder stands in its place" : "not a regular file";
        return Outcome::Damaged;
    }
    // Nothing of an empty or absent file can be lost; failing to make it is of the moment.
    bool fresh = !present || st.st_size == 0;
    int rc =
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        closeDatabase();
        return Outcome::Failed;
    }
    // Another process (a tool) may hold the file for a moment; waiting beats failing.
    sqlite3_busy_timeout(db_, 1000);
    Outcome outcome = checkAndLoad(reason);
    if (outcome != Outcome::Ok) {
        closeDatabase();
        values_.clear();
    }
    if (outcome == Outcome::Damaged && fresh && !exists(path + "-wal")) outcome = Outcome::Failed;
    return outcome;
}

UserDefaults::Outcome UserDefaults::checkAndLoad(std::string& reason) {
    auto failure = [&](int rc) {
        reason = sqlite3_errmsg(db_);
        return isDamage(rc) ? Outcome::Damaged : Outcome::Failed;
    };

    {
        Statement check(db_, "PRAGMA integrity_check(1)");
        int rc = check.step();
        if (rc != SQLITE_ROW) return failure(rc);
        std::string first = check.text(0);
        if (first != "ok") {
            // The report spans lines; the log gets one.
            for (char& c : first)
                if (c == '\n') c = ' ';
            reason = "integrity check: " + first;
            return Outcome::Damaged;
        }
    }

    int applicationId = 0, schemaVersion = 0, objects = 0;
    for (auto [sql, out] : {std::pair<const char*, int*>{"PRAGMA application_id", &applicationId},
                            {"PRAGMA user_version", &schemaVersion},
                            {"SELECT count(*) FROM sqlite_master", &objects}}) {
        Statement q(db_, sql);
        int rc = q.step();
        if (rc != SQLITE_ROW) return failure(rc);
        *out = sqlite3_column_int(q.get(), 0);
    }
    bool fresh = applicationId == 0 && schemaVersion == 0 && objects == 0;
    if (!fresh) {
        if (applicationId != kApplicationId) {
            reason = "another program's database";
            return Outcome::Damaged;
        }
        if (schemaVersion != kSchemaVersion) {
            reason = "unknown store version " + std::to_string(schemaVersion);
            return Outcome::Damaged;
        }
        // The table must have exactly our columns: name, declared type, not-null, key.
        struct Column {
            const char* name;
            const char* type;
            int notNull;
            int key;
        };
        constexpr Column kColumns[] = {
            {"key", "TEXT", 1, 1}, {"kind", "INTEGER", 1, 0}, {"value", "", 0, 0}};
        Statement info(db_, "PRAGMA table_info(data)");
        size_t seen = 0;
        int rc;
        while ((rc = info.step()) == SQLITE_ROW) {
            bool same = seen < std::size(kColumns) && info.text(1) == kColumns[seen].name &&
                        info.text(2) == kColumns[seen].type &&
                        sqlite3_column_int(info.get(), 3) == kColumns[seen].notNull &&
                        sqlite3_column_int(info.get(), 5) == kColumns[seen].key;
            if (!same) {
                reason = "its table has another shape";
                return Outcome::Damaged;
            }
            ++seen;
        }
        if (rc != SQLITE_DONE) return failure(rc);
        if (seen != std::size(kColumns)) {
            reason = seen == 0 ? "its table is missing" : "its table has another shape";
            return Outcome::Damaged;
        }
    }

    // WAL with synchronous=FULL: a commit appends to the log and syncs it once, and the next
    // open replays or ignores the log's tail, so a process killed at any moment leaves either
    // the state before or after the last commit and the file always opens. FULL (not NORMAL)
    // keeps the last commits through a power cut too. The rollback journal would give the same
    // guarantee with two or three syncs a commit; the game commits after every write.
    {
        Statement mode(db_, "PRAGMA journal_mode=WAL");
        int rc = mode.step();
        if (rc != SQLITE_ROW) return failure(rc);
    }
    if (int rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        rc != SQLITE_OK)
        return failure(rc);

    if (fresh) {
        std::string init = std::string("BEGIN IMMEDIATE; ") + kCreateTable +
                           "; PRAGMA application_id=" + std::to_string(kApplicationId) +
                           "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; COMMIT";
        if (int rc = sqlite3_exec(db_, init.c_str(), nullptr, nullptr, nullptr); rc != SQLITE_OK) {
            Outcome outcome = failure(rc);
            if (!sqlite3_get_autocommit(db_))
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return outcome;
        }
        syncFolderOf(path_);
    }

    Statement rows(db_, "SELECT key, kind, value FROM data");
    int rc;
    int unknown = 0;
    while ((rc = rows.step()) == SQLITE_ROW) {
        sqlite3_stmt* st = rows.get();
        int kind = sqlite3_column_int(st, 1);
        bool null = sqlite3_column_type(st, 2) == SQLITE_NULL;
        Value v;
        v.kind = static_cast<Kind>(kind);
        switch (v.kind) {
            case Kind::Bool:
                v.number = sqlite3_column_int64(st, 2) != 0 ? 1 : 0;
                break;
            case Kind::Integer: {
                sqlite3_int64 i = sqlite3_column_int64(st, 2);
                v.number = static_cast<double>(i < INT_MIN ? INT_MIN : i > INT_MAX ? INT_MAX : i);
                break;
            }
            case Kind::Float:
                v.number = null ? NAN : static_cast<float>(sqlite3_column_double(st, 2));
                break;
            case Kind::Double:
                v.number = null ? NAN : sqlite3_column_double(st, 2);
                break;
            case Kind::String:
                v.text = rows.text(2);
                break;
            default:
                ++unknown;
                continue;
        }
        values_[rows.text(0)] = std::move(v);
    }
    if (rc != SQLITE_DONE) return failure(rc);
    if (unknown > 0)
        ENGINE_WARN("store %s: skipped %d values of an unknown kind", path_.c_str(), unknown);
    // A file SQLite opens read-only (a write version it does not know, no write permission)
    // would fail every flush on every launch.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        reason = "it can only be read";
        return Outcome::Damaged;
    }
    if (!prepareStatements()) return failure(sqlite3_errcode(db_));
    return Outcome::Ok;
}

bool UserDefaults::prepareStatements() {
    return sqlite3_prepare_v2(db_,
                              "INSERT OR REPLACE INTO data(key, kind, value) VALUES(?1, ?2, ?3)",
                              -1, &upsert_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "DELETE FROM data WHERE key = ?1", -1, &erase_, nullptr) ==
               SQLITE_OK;
}

void UserDefaults::closeDatabase() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    upsert_ = erase_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void UserDefaults::close() {
    if (state_ != State::Closed && !flush() && !pending_.empty())
        ENGINE_ERROR("store %s closed with %zu changes not saved", path_.c_str(), pending_.size());
    closeDatabase();
    values_.clear();
    pending_.clear();
    flushFailing_ = false;
    state_ = State::Closed;
}

void UserDefaults::ensureOpen() {
    if (state_ == State::Closed) openDefault();
}

bool UserDefaults::writeRow(const std::string& key, const std::optional<Value>& value) {
    sqlite3_stmt* st = value ? upsert_ : erase_;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value) {
        sqlite3_bind_int(st, 2, static_cast<int>(value->kind));
        switch (value->kind) {
            case Kind::Bool:
            case Kind::Integer:
                sqlite3_bind_int64(st, 3, static_cast<sqlite3_int64>(value->number));
                break;
            case Kind::Float:
            case Kind::Double:
                // SQLite cannot hold NaN; NULL stands for it.
                if (std::isnan(value->number))
                    sqlite3_bind_null(st, 3);
                else
                    sqlite3_bind_double(st, 3, value->number);
                break;
            case Kind::String:
                sqlite3_bind_text(st, 3, value->text.data(), static_cast<int>(value->text.size()),
                                  SQLITE_STATIC);
                break;
        }
    }
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc == SQLITE_DONE;
}

bool UserDefaults::flush() {
    ensureOpen();
    if (state_ == State::Memory && !retryFile()) return false;
    if (state_ != State::File) return false;
    if (pending_.empty()) return true;
    bool ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it)
        ok = writeRow(it->first, it->second);
    ok = ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        // Logged once per run of failures, not on every write the game flushes.
        if (!flushFailing_)
            ENGINE_ERROR("store %s: cannot save %zu changes (%s); they stay pending", path_.c_str(),
                         pending_.size(), sqlite3_errmsg(db_));
        flushFailing_ = true;
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    flushFailing_ = false;
    pending_.clear();
    return true;
}

const UserDefaults::Value* UserDefaults::find(const std::string& key) {
    ensureOpen();
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void UserDefaults::put(const std::string& key, Value value) {
    ensureOpen();
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;  // already stored or pending
    values_[key] = value;
    pending_[key] = std::move(value);
}

std::optional<double> UserDefaults::numberOf(const Value& v) {
    if (v.kind == Kind::String) return parseNumber(v.text);
    return v.number;
}

std::string UserDefaults::textOf(const Value& v) {
    switch (v.kind) {
        case Kind::Bool:
            return v.number != 0 ? "true" : "false";
        case Kind::Integer:
            return std::to_string(static_cast<long long>(v.number));
        case Kind::Float:
            return shortestText(static_cast<float>(v.number));
        case Kind::Double:
            return shortestText(v.number);
        case Kind::String:
            return v.text;
    }
    return "";
}

bool UserDefaults::getBoolForKey(const std::string& key, bool fallback) {
    const Value* v = find(key);
    if (!v) return fallback;
    std::optional<double> n = numberOf(*v);
    if (!n || std::isnan(*n)) return fallback;
    return *n != 0;
}

int UserDefaults::getIntegerForKey(const std::string& key, int fallback) {
    const Value* v = find(key);
    if (!v) return fallback;
    std::optional<double> n = numberOf(*v);
    if (!n || std::isnan(*n)) return fallback;
    if (*n >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (*n <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(*n);
}

float UserDefaults::getFloatForKey(const std::string& key, float fallback) {
    const Value* v = find(key);
    if (!v) return fallback;
    std::optional<double> n = numberOf(*v);
    return n ? static_cast<float>(*n) : fallback;
}

double UserDefaults::getDoubleForKey(const std::string& key, double fallback) {
    const Value* v = find(key);
    if (!v) return fallback;
    std::optional<double> n = numberOf(*v);
    return n ? *n : fallback;
}

std::string UserDefaults::getStringForKey(const std::string& key, const std::string& fallback) {
    const Value* v = find(key);
    return v ? textOf(*v) : fallback;
}

void UserDefaults::setBoolForKey(const std::string& key, bool v) {
    put(key, {Kind::Bool, v ? 1.0 : 0.0, {}});
}

void UserDefaults::setIntegerForKey(const std::string& key, int v) {
    put(key, {Kind::Integer, static_cast<double>(v), {}});
}

void UserDefaults::setFloatForKey(const std::string& key, float v) {
    put(key, {Kind::Float, static_cast<double>(v), {}});
}

void UserDefaults::setDoubleForKey(const std::string& key, double v) {
    put(key, {Kind::Double, v, {}});
}

void UserDefaults::setStringForKey(const std::string& key, const std::string& v) {
    put(key, {Kind::String, 0, v});
}

bool UserDefaults::hasKey(const std::string& key) {
    return find(key) != nullptr;
}

void UserDefaults::removeKey(const std::string& key) {
    ensureOpen();
    if (values_.erase(key)) pending_[key] = std::nullopt;
}

std::vector<std::string> UserDefaults::keys() {
    ensureOpen();
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (const auto& entry : values_) out.push_back(entry.first);
    return out;
}

}  // namespace engine
