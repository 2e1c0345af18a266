#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "engine/store/UserDefaults.h"
#include "tests/engine/store/StoreFixture.h"

using engine::UserDefaults;

namespace {

constexpr int kRounds = 200;
constexpr int kKeys = 8;

std::string keyFor(long long value) {
    return "GAME_" + std::to_string(value % kKeys) + "_HIGHSCORE";
}

// The child: writes increasing values, each to one of the keys plus "last" in the same flush,
// and reports a value only once its flush returned true. Runs until killed.
[[noreturn]] void runWriter(const std::string& file, long long first, int report) {
    UserDefaults store;
    if (!store.open(file)) ::_exit(2);
    for (long long v = first;; ++v) {
        store.setIntegerForKey(keyFor(v), static_cast<int>(v));
        store.setStringForKey("last", std::to_string(v));
        if (!store.flush()) ::_exit(3);
        if (::write(report, &v, sizeof v) != static_cast<ssize_t>(sizeof v)) ::_exit(4);
    }
}

void spinMicroseconds(int us) {
    auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(us);
    while (std::chrono::steady_clock::now() < end) {
    }
}

bool readReport(int fd, long long& value) {
    return ::read(fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value);
}

}  // namespace

// A writer killed at random moments (while opening, creating the file, writing or committing)
// loses no value it reported as flushed, leaves each flush whole, and the file always opens.
TEST_F(StoreTest, KilledWriterLosesNoFlushedValue) {
    const char* seedText = std::getenv("STORE_KILL_SEED");
    unsigned seed = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10))
                             : std::random_device{}();
    SCOPED_TRACE("STORE_KILL_SEED=" + std::to_string(seed));
    std::mt19937 rng(seed);
    const std::string file = path();

    std::array<long long, kKeys> expected;  // -1: the key must be absent
    long long last = 0;                     // the value of "last" in the file; 0: none
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Every fifth round starts without a file, so kills also land while it is created.
        bool fresh = round % 5 == 0;
        if (fresh) {
            for (const char* suffix : {"", "-wal", "-shm", "-journal"})
                std::filesystem::remove(file + suffix);
            expected.fill(-1);
            last = 0;
        }
        int reportsBeforeKill = std::uniform_int_distribution<int>(0, 8)(rng);
        if (fresh && rng() % 2) reportsBeforeKill = 0;
        int spin = std::uniform_int_distribution<int>(0, 1500)(rng);

        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            runWriter(file, last + 1, pipeFds[1]);
        }
        ::close(pipeFds[1]);

        long long reported = last;
        bool ended = false;
        for (int i = 0; i < reportsBeforeKill && !ended; ++i) {
            long long v;
            ended = !readReport(pipeFds[0], v);
            if (!ended) {
                ASSERT_EQ(v, reported + 1);
                reported = v;
                expected[v % kKeys] = v;
            }
        }
        spinMicroseconds(spin);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself, status " << status;
        // Whatever the writer reported before it died counts as flushed.
        for (long long v; readReport(pipeFds[0], v);) {
            ASSERT_EQ(v, reported + 1);
            reported = v;
            expected[v % kKeys] = v;
        }
        ::close(pipeFds[0]);

        UserDefaults store;
        ASSERT_TRUE(store.open(file));
        // The value after the last report may have been committed before the kill.
        long long stored = std::atoll(store.getStringForKey("last", "0").c_str());
        ASSERT_TRUE(stored == reported || stored == reported + 1)
            << "stored " << stored << ", reported " << reported;
        if (stored == reported + 1) expected[stored % kKeys] = stored;
        for (int k = 0; k < kKeys; ++k) {
            std::string key = keyFor(k);
            if (expected[k] < 0)
                EXPECT_FALSE(store.hasKey(key)) << key;
            else
                EXPECT_EQ(store.getIntegerForKey(key, -1), expected[k]) << key;
        }
        last = stored;
        store.close();
        ASSERT_TRUE(damagedFiles().empty());
        ASSERT_TRUE(logs_.empty()) << logs_[0];
    }
}
