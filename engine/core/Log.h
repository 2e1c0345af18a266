#pragma once

#include <cstdarg>
#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

// One reporting path for every failure: a formatted line to the current sink (stderr by
// default). Lines about missing resources are counted, so tests can assert on them.
void logMessage(LogLevel level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// "missing picture: name (looked in ...)": the resource is not in any resource folder.
void logMissingResource(const char* what, const std::string& name, const std::string& where = "");
// A resource that was found but cannot be used (unreadable, damaged, refused): named with the
// path tried and the reason, and counted with the missing ones, since the game is as short of
// it either way.
void logUnusableResource(const char* what, const std::string& name, const std::string& path,
                         const std::string& reason);

using LogSink = std::function<void(LogLevel, const std::string&)>;
// Replaces the sink; an empty sink restores stderr. Main thread only.
void setLogSink(LogSink sink);
int missingResourceCount();
void resetMissingResourceCount();
void setLogThreshold(LogLevel level);

}  // namespace engine

#define ENGINE_LOG(...) ::engine::logMessage(::engine::LogLevel::Info, __VA_ARGS__)
#define ENGINE_WARN(...) ::engine::logMessage(::engine::LogLevel::Warning, __VA_ARGS__)
#define ENGINE_ERROR(...) ::engine::logMessage(::engine::LogLevel::Error, __VA_ARGS__)
