#pragma once

#include <QString>

#include <cstdint>
#include <string>

namespace krv {

// What start-up, logging and crash handling need from the operating system,
// kept in one place so the rest of the program stays platform-neutral.
class PlatformServices {
public:
    // The platform's debug channel. Here: the given descriptor, written in one
    // call so lines from different threads do not interleave.
    static void writeDebugOutput(const std::string& text, int fileDescriptor = 2);

    // True when a debugger traces the process (crash handlers stay out of its way).
    static bool isDebuggerAttached();

    // Physical memory in bytes; 0 when the system does not tell.
    static std::uint64_t totalPhysicalMemory();
    static std::uint64_t availablePhysicalMemory();

    // Name of the operating system as the feedback form reports it.
    static QString osName();

    // The user's login name; empty when unknown.
    static QString userName();

    // Per-user folder for application data such as crash logs (XDG data home).
    static QString localAppDataFolder();

    // Keeps the OpenGL drivers loaded so far until the process ends. The window
    // system otherwise unloads them while the application object goes, before
    // the leak check at exit, which then cannot tell their blocks from ours.
    static void keepGraphicsDriversLoaded();
};

}  // namespace krv
