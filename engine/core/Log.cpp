/*
 * Formats log lines and sends them through emit(), which hands each to the installed sink or else
 * prints it to stderr. The mutex guards the sink and keeps lines from different threads apart,
 * while the missing-resource count and the threshold are atomics usable without it.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::mutex g_mutex;
LogSink g_sink;
std::atomic<int> g_missing{0};
std::atomic<int> g_threshold{static_cast<int>(LogLevel::Info)};

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

// The sink runs with the mutex held, so it must not log or call setLogSink itself. It receives
// every level; the threshold filters only the stderr output.
void emit(LogLevel level, const std::string& line) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_sink) {
        g_sink(level, line);
        return;
    }
    if (static_cast<int>(level) < g_threshold.load()) return;
    std::fprintf(stderr, "[engine %s] %s\n", levelName(level), line.c_str());
}
}  // namespace

void logMessage(LogLevel level, const char* fmt, ...) {
    // Longer messages are cut to 1023 characters plus the terminator.
    char buffer[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    emit(level, buffer);
}

void logMissingResource(const char* what, const std::string& name, const std::string& where) {
    // Counted before emitting, so the total does not depend on sink or threshold.
    g_missing.fetch_add(1);
    std::string line = std::string("missing ") + what + ": " + name;
    if (!where.empty()) line += " (" + where + ")";
    emit(LogLevel::Warning, line);
}

void logUnusableResource(const char* what, const std::string& name, const std::string& path,
                         const std::string& reason) {
    g_missing.fetch_add(1);
    std::string line = std::string("unusable ") + what + ": " + name;
    // The path is left out when it would only repeat the name.
    if (!path.empty() && path != name) line += " (" + path + ")";
    emit(LogLevel::Warning, line + ": " + reason);
}

void setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_sink = std::move(sink);
}

int missingResourceCount() {
    return g_missing.load();
}
void resetMissingResourceCount() {
    g_missing.store(0);
}
void setLogThreshold(LogLevel level) {
    g_threshold.store(static_cast<int>(level));
}

}  // namespace engine
