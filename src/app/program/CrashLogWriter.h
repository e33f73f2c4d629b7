#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

namespace krv {

// Writes the crash log from inside a signal handler. Everything that needs
// memory, Qt or the locale is done beforehand in prepare(); write() then uses
// only async-signal-safe calls on fixed buffers, so it works even when the
// crash happened inside malloc or left the heap broken.
class CrashLogWriter {
public:
    // Frames that may repeat before the walk is taken as endless recursion.
    static constexpr int maxRecursion = 1000;

    // Remembers the folder the log goes to, the application name and the
    // fixed header lines, and loads what the stack walk needs. Not signal-safe.
    static bool prepare(const QString& folder, const QString& applicationName);
    static bool isPrepared();

    // Writes the crash log of the calling thread and a short notice with the
    // reason on standard error. Returns the log's full path, or null when the
    // file could not be written. Async-signal-safe after prepare().
    static const char* write(const char* reason);

    // "<application>-crash-yyyy-MM-dd-hhmmss.log" for the given local time in
    // seconds since the epoch; the length written, 0 when it does not fit.
    static std::size_t crashFileName(char* out, std::size_t capacity, const char* applicationName,
                                     std::int64_t localSeconds);
};

}  // namespace krv
